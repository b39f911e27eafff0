#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Points $XDG_CONFIG_HOME and $XDG_DATA_HOME at fresh temporary folders for
// the lifetime of the object, and restores the previous values after.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    QString configHome() const;
    QString dataHome() const;
    QString root() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray oldConfig_;
    QByteArray oldData_;
    bool hadConfig_ = false;
    bool hadData_ = false;
};

} // namespace testsupport
