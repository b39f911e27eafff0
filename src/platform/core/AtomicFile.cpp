#include "platform/core/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QLatin1StringView kMarker(".saving-");
constexpr int kSuffixLength = 6;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < kSuffixLength; ++i)
        suffix.append(QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]));
    return suffix;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// The folder's own entry synced, so that a rename in it is on disk.
void syncFolder(const HeldFolder &folder)
{
    const int fd = ::openat(folder.descriptor(), folder.nameAt(QStringLiteral(".")).constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new temporary file for the named file in the folder, open for writing;
// its name in temporary. -1 with errno set when none can be made.
int makeTemporary(const HeldFolder &folder, const QString &name, mode_t mode, QByteArray &temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder.nameAt(QLatin1Char('.') + name + kMarker + randomSuffix());
        const int fd = ::openat(folder.descriptor(), temporary.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

bool isTemporaryFileName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.saving-[A-Za-z0-9]{%1}$").arg(kSuffixLength),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(name).hasMatch();
}

QString writeFileAtomically(const QString &path, QByteArrayView bytes, FileAccess access)
{
    const QFileInfo info(path);
    return writeFileAtomically(HeldFolder::byPath(info.absolutePath()), info.fileName(), bytes, access);
}

QString writeFileAtomically(const HeldFolder &folder, const QString &name, QByteArrayView bytes, FileAccess access)
{
    const int at = folder.descriptor();
    const QByteArray target = folder.nameAt(name);

    // The permission bits of a file that is there (not of a link's target).
    struct stat old {};
    const bool keepMode = ::fstatat(at, target.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    const bool ownOnly = access == FileAccess::Private;
    const mode_t keptMode = old.st_mode & (ownOnly ? 0700 : 07777);

    QByteArray temporary;
    int fd = makeTemporary(folder, name, keepMode || ownOnly ? 0600 : 0666, temporary);
    if (fd < 0)
        return QStringLiteral("cannot create a file in %1: %2").arg(folder.path(), systemError(errno));
    // The lock tells removeStaleTemporaryFiles that a writer is alive; a
    // second descriptor holds it until the rename is done. Like the first,
    // it is closed on exec: a program another thread starts meanwhile
    // inherits neither.
    const int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lockFd >= 0)
        ::flock(lockFd, LOCK_EX);

    const auto fail = [&](const QString &step, int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlinkat(at, temporary.constData(), 0);
        if (lockFd >= 0)
            ::close(lockFd);
        return QStringLiteral("cannot %1 %2: %3").arg(step, folder.filePath(name), systemError(error));
    };
    if (keepMode && ::fchmod(fd, keptMode) != 0)
        return fail(QStringLiteral("set the permissions of"), errno);
    if (!writeAll(fd, bytes))
        return fail(QStringLiteral("write"), errno);
    if (::fsync(fd) != 0)
        return fail(QStringLiteral("write"), errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(QStringLiteral("write"), errno);
    // rename replaces a symbolic link at the target by the new file.
    if (::renameat(at, temporary.constData(), at, target.constData()) != 0)
        return fail(QStringLiteral("replace"), errno);
    if (lockFd >= 0)
        ::close(lockFd);
    syncFolder(folder);
    return QString();
}

QString tryWritingIn(const HeldFolder &folder, const QString &name, QByteArrayView bytes)
{
    QByteArray temporary;
    const int fd = makeTemporary(folder, name, 0600, temporary);
    if (fd < 0)
        return QStringLiteral("cannot create a file in %1: %2").arg(folder.path(), systemError(errno));
    const bool written = writeAll(fd, bytes);
    const int error = errno;
    ::close(fd);
    ::unlinkat(folder.descriptor(), temporary.constData(), 0);
    if (!written)
        return QStringLiteral("cannot write %1: %2").arg(folder.filePath(name), systemError(error));
    return QString();
}

int removeStaleTemporaryFiles(const QString &folder)
{
    return removeStaleTemporaryFiles(HeldFolder::byPath(folder));
}

int removeStaleTemporaryFiles(const HeldFolder &folder)
{
    const int at = folder.descriptor();
    const int listed = ::openat(at, folder.nameAt(QStringLiteral(".")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return 0;
    }
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!isTemporaryFileName(name))
            continue;
        const QByteArray path = folder.nameAt(name);
        const int fd = ::openat(at, path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Only our own regular file, not locked by a living writer, and
        // still the file of that name once the lock is held.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(at, path.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
            && ::unlinkat(at, path.constData(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

} // namespace platform
