#include "platform/core/DataDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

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

namespace {
QString userName(uid_t uid)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("uid %1").arg(uid);
}

// Whether a user may make something in the folder: one of the user's own,
// or the system's shared folder open to all with the sticky bit.
bool mayMakeIn(const struct stat &st, uid_t uid)
{
    constexpr mode_t sharedByAll = S_ISVTX | S_IWOTH | S_IXOTH;
    return st.st_uid == uid || (st.st_uid == 0 && (st.st_mode & sharedByAll) == sharedByAll);
}
} // namespace

std::optional<AnotherUsersFolder> anotherUsersFolderOnTheWay(const QStringList &folders, uid_t uid)
{
    for (const QString &path : folders) {
        if (path.isEmpty())
            continue;
        // The folder, or the nearest one above it that is there.
        QString at = QDir::cleanPath(QDir(path).absolutePath());
        struct stat st {};
        while (::lstat(QFile::encodeName(at).constData(), &st) != 0 && !QFileInfo(at).isRoot())
            at = QFileInfo(at).path();
        if (::stat(QFile::encodeName(at).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (!mayMakeIn(st, uid))
            return AnotherUsersFolder{at, st.st_uid, userName(st.st_uid)};
    }
    return std::nullopt;
}

} // namespace platform
