#include "platform/core/DataDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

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

bool makePrivateFolder(const QString &path)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    // The missing folders, from the deepest up.
    QStringList missing;
    for (QString at = folder; !QFileInfo::exists(at) && !QFileInfo(at).isSymLink(); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (QFileInfo(at).isRoot())
            break;
    }
    for (const QString &at : std::as_const(missing))
        ::mkdir(QFile::encodeName(at).constData(), 0700);
    if (!QFileInfo(folder).isDir())
        return false;
    // One that an earlier run made open to others is closed; a link, or a
    // folder of someone else's, is left as it is.
    const QByteArray native = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 077) != 0)
        ::chmod(native.constData(), st.st_mode & 07700);
    return true;
}

} // namespace platform
