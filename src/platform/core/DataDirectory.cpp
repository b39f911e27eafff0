#include "platform/core/DataDirectory.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

namespace {
QString &overridePath()
{
    static QString path;
    return path;
}

QString xdgFolder(const char *variable, const QString &fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules: a relative path in the variable is invalid and ignored.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackBelowHome);
}
} // namespace

QString dataDirectory()
{
    if (!overridePath().isEmpty())
        return overridePath();
    const QString fromEnv = qEnvironmentVariable("DICTIONARY_DATA_DIR");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QLatin1String(DICTIONARY_DATA_RELATIVE));
}

void setDataDirectory(const QString &path)
{
    overridePath() = path.isEmpty() ? QString() : QDir::cleanPath(path);
}

QString preferencesFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString applicationSupportFolder()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString cacheFolder()
{
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

} // namespace platform
