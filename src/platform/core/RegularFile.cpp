/*
 * Opens files by name relative to a folder descriptor or AT_FDCWD, accepts them only when what was
 * opened is a regular file, and reads them under a cap. openRegularFileAt opens, checks the kind
 * on the open descriptor and hands it to a QFile; readRegularFileAt reads through that QFile in
 * chunks. The public functions only choose the folder and name: a plain path, a HeldFolder's
 * descriptor with its nameAt, or the same read reduced to an optional.
 */
#include "platform/core/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

RegularFileBytes::Status openRegularFileAt(QFile &file, int folder, const QByteArray &name, QString *error)
{
    using Status = RegularFileBytes::Status;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer. The kind is then checked on what was opened, not on the name.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        *error = systemError(e);
        // ENOTDIR means a part of the path is no folder, which counts as nothing being there;
        // every other errno is a ReadError.
        return e == ENOENT || e == ENOTDIR ? Status::Missing : Status::ReadError;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        *error = systemError(errno);
        ::close(fd);
        return Status::ReadError;
    }
    // Checked on the descriptor, so a file swapped in under the name after the open cannot pass.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder, not a file")
                                     : QStringLiteral("it is not a regular file");
        return Status::NotRegularFile;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // With AutoCloseHandle the QFile closes the descriptor from here on; only a failed open leaves
    // closing it to this code.
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        ::close(fd);
        return Status::ReadError;
    }
    // Cleared so that error is empty whenever the status is Ok.
    error->clear();
    return Status::Ok;
}

// The whole of the file of that name relative to the folder (a descriptor,
// or AT_FDCWD), up to maxBytes.
RegularFileBytes readRegularFileAt(int folder, const QByteArray &name, qint64 maxBytes)
{
    RegularFileBytes result;
    QFile file;
    result.status = openRegularFileAt(file, folder, name, &result.error);
    if (!result.ok())
        return result;
    // Read in chunks up to one byte past the cap: the size the file claims
    // is not trusted.
    constexpr qint64 kChunk = 64 * 1024;
    for (;;) {
        // The cap plus one: with maxBytes 100 and 100 bytes read, room is 1; a 101st byte makes
        // the file TooLarge, none means it fits.
        const qint64 room = maxBytes + 1 - result.bytes.size();
        if (room <= 0)
            break;
        const qsizetype at = result.bytes.size();
        const qint64 want = std::min(kChunk, room);
        // Grown by the chunk before the read and shrunk to what arrived after it.
        result.bytes.resize(at + want);
        const qint64 got = file.read(result.bytes.data() + at, want);
        if (got < 0) {
            result.status = RegularFileBytes::Status::ReadError;
            result.error = file.errorString();
            result.bytes.clear();
            return result;
        }
        result.bytes.resize(at + got);
        // A read of 0 bytes is the end of the file.
        if (got == 0)
            break;
    }
    if (result.bytes.size() > maxBytes) {
        result.status = RegularFileBytes::Status::TooLarge;
        result.error = QStringLiteral("it is larger than %1 bytes, too large for this file").arg(maxBytes);
        // The bytes read are dropped, so a refused file yields no bytes.
        result.bytes.clear();
    }
    return result;
}

} // namespace

RegularFileBytes::Status openRegularFile(QFile &file, const QString &path, QString *error)
{
    return openRegularFileAt(file, AT_FDCWD, QFile::encodeName(path), error);
}

RegularFileBytes readRegularFile(const QString &path, qint64 maxBytes)
{
    return readRegularFileAt(AT_FDCWD, QFile::encodeName(path), maxBytes);
}

RegularFileBytes readRegularFile(const HeldFolder &folder, const QString &name, qint64 maxBytes)
{
    return readRegularFileAt(folder.descriptor(), folder.nameAt(name), maxBytes);
}

std::optional<QByteArray> regularFileContents(const QString &path, qint64 maxBytes)
{
    RegularFileBytes file = readRegularFile(path, maxBytes);
    if (!file.ok())
        return std::nullopt;
    return std::move(file.bytes);
}

} // namespace platform
