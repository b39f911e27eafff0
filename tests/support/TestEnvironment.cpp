/*
 * Points both XDG homes at subfolders of a fresh temporary folder and remembers what they were, so
 * that the destructor can put them back.
 */
#include "support/TestEnvironment.h"

#include <QDir>

namespace testsupport {

TestEnvironment::TestEnvironment()
{
    // Whether each variable was set is kept apart from its value, so that an unset variable is
    // unset again rather than set to empty.
    hadConfig_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    hadData_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    oldData_ = qgetenv("XDG_DATA_HOME");
    QDir(dir_.path()).mkpath(QStringLiteral("config"));
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
}

TestEnvironment::~TestEnvironment()
{
    if (hadConfig_)
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    else
        qunsetenv("XDG_CONFIG_HOME");
    if (hadData_)
        qputenv("XDG_DATA_HOME", oldData_);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString TestEnvironment::configHome() const
{
    return dir_.path() + QStringLiteral("/config");
}

QString TestEnvironment::dataHome() const
{
    return dir_.path() + QStringLiteral("/data");
}

} // namespace testsupport
