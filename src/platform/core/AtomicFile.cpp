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

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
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
    const QString folder = info.absolutePath();
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());

    // The permission bits of a file that is there (not of a link's target).
    struct stat old {};
    const bool keepMode = ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);
    const bool ownOnly = access == FileAccess::Private;
    const mode_t keptMode = old.st_mode & (ownOnly ? 0700 : 07777);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(folder + QLatin1String("/.") + info.fileName() + kMarker + randomSuffix());
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    keepMode || ownOnly ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return QStringLiteral("cannot create a file in %1: %2").arg(folder, systemError(errno));
    }
    if (fd < 0)
        return QStringLiteral("cannot create a file in %1").arg(folder);
    // The lock tells removeStaleTemporaryFiles that a writer is alive; a
    // second descriptor holds it until the rename is done.
    const int lockFd = ::dup(fd);
    if (lockFd >= 0)
        ::flock(lockFd, LOCK_EX);

    const auto fail = [&](const QString &step, int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        if (lockFd >= 0)
            ::close(lockFd);
        return QStringLiteral("cannot %1 %2: %3").arg(step, path, systemError(error));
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
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(QStringLiteral("replace"), errno);
    if (lockFd >= 0)
        ::close(lockFd);
    syncFolder(folder);
    return QString();
}

int removeStaleTemporaryFiles(const QString &folder)
{
    const QByteArray folderName = QFile::encodeName(folder);
    DIR *dir = ::opendir(folderName.constData());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!isTemporaryFileName(name))
            continue;
        const QByteArray path = folderName + '/' + entry->d_name;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Only our own regular file, not locked by a living writer, and
        // still the file of that name once the lock is held.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &named) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
            && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

} // namespace platform
