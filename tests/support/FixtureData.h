#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A data directory of the program's own for one test: the database key
// setting, and the fixture dictionary when asked for. Installed as the
// program's data directory for the object's lifetime.
class FixtureData {
public:
    explicit FixtureData(bool withDictionary = true);
    ~FixtureData();
    FixtureData(const FixtureData &) = delete;
    FixtureData &operator=(const FixtureData &) = delete;

    // Puts the fixture dictionary in place as database_01.vdb; false when it
    // could not be copied.
    bool addDictionary();

    QString path() const { return dir_.path(); }
    QString filePath(const QString &name) const { return dir_.filePath(name); }
    QString dictionaryPath() const { return dir_.filePath(QStringLiteral("database_01.vdb")); }

private:
    QTemporaryDir dir_;
};

} // namespace testsupport
