/*
 * Keeps a folder either as an open descriptor plus the path it was opened at, or (byPath) as a
 * path alone with no descriptor, and answers the *at calls and path questions for both kinds.
 * Moves hand the descriptor over and leave the source holding nothing, so one object closes each
 * descriptor, and duplicate is the one way to get a second. path() asks the system where the
 * folder is only when it has left its path and still exists.
 */
#include "platform/core/HeldFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

HeldFolder HeldFolder::open(const QString &path, int *error)
{
    // O_DIRECTORY makes the open fail on anything but a folder, so only a folder is ever held.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (error)
        *error = fd < 0 ? errno : 0;
    return fd < 0 ? HeldFolder() : HeldFolder(fd, path);
}

HeldFolder HeldFolder::byPath(const QString &path)
{
    HeldFolder folder(-1, path);
    // fd_ stays -1, so isHeld() is false and descriptor() gives AT_FDCWD.
    folder.byPath_ = true;
    return folder;
}

HeldFolder::HeldFolder(HeldFolder &&other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), byPath_(other.byPath_)
{
    // The source must give up the descriptor, or both destructors would close it.
    other.fd_ = -1;
    other.byPath_ = false;
}

HeldFolder &HeldFolder::operator=(HeldFolder &&other) noexcept
{
    if (this != &other) {
        // The descriptor held until now is closed first, so assigning over a held folder does not
        // leak it.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        byPath_ = other.byPath_;
        other.fd_ = -1;
        other.byPath_ = false;
    }
    return *this;
}

HeldFolder::~HeldFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

HeldFolder HeldFolder::duplicate() const
{
    if (byPath_)
        return byPath(path_);
    if (fd_ < 0)
        return HeldFolder();
    // A failed fcntl gives -1, and so an object that holds nothing.
    return HeldFolder(::fcntl(fd_, F_DUPFD_CLOEXEC, 0), path_);
}

int HeldFolder::descriptor() const
{
    return byPath_ ? AT_FDCWD : fd_;
}

QByteArray HeldFolder::nameAt(const QString &name) const
{
    return byPath_ ? QFile::encodeName(path_ + QLatin1Char('/') + name) : QFile::encodeName(name);
}

QString HeldFolder::path() const
{
    if (fd_ < 0 || isInPlace())
        return path_;
    // The system keeps the folder's present path with its descriptor.
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd_);
    char target[4096];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    // A target that fills the whole buffer may be cut off, and a removed folder has no place to
    // report, so both fall back to the opened path.
    if (length <= 0 || size_t(length) >= sizeof target || isGone())
        return path_;
    return QFile::decodeName(QByteArray(target, length));
}

QString HeldFolder::filePath(const QString &name) const
{
    return path() + QLatin1Char('/') + name;
}

bool HeldFolder::isGone() const
{
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_nlink == 0;
}

bool HeldFolder::isInPlace() const
{
    if (byPath_)
        return true;
    struct stat held {};
    struct stat there {};
    // stat follows a link at the path; the same device and inode mean the opened folder is what
    // stands there.
    return fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::stat(QFile::encodeName(path_).constData(), &there) == 0
        && held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

} // namespace platform
