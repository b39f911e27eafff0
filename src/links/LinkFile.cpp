#include "links/LinkFile.h"

#include "platform/core/MacRoman.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace links {

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool isRegularFile(const struct stat &info)
{
    return S_ISREG(info.st_mode);
}

} // namespace

LinkFile LinkFile::parse(QByteArrayView bytes)
{
    bytes = bytes.first(std::min(bytes.size(), kMaxFileBytes));
    std::array<QString, 3> lines;
    qsizetype pos = 0;
    for (QString &line : lines) {
        if (pos >= bytes.size())
            break;
        qsizetype end = pos;
        while (end < bytes.size() && !isLineEnd(bytes[end]))
            ++end;
        line = macroman::toUnicode(bytes.sliced(pos, std::min(end - pos, kMaxLineLength)));
        pos = end;
        if (pos < bytes.size()) {
            const bool crlf = bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n';
            pos += crlf ? 2 : 1;
        }
    }
    return LinkFile{lines[0], lines[1], lines[2]};
}

std::optional<LinkFile> LinkFile::read(const QString &path)
{
    const std::optional<QByteArray> head = readHead(path, kMaxFileBytes);
    if (!head)
        return std::nullopt;
    return parse(*head);
}

std::optional<QByteArray> LinkFile::readHead(const QString &path, qsizetype maxBytes)
{
    if (path.isEmpty() || maxBytes < 0)
        return std::nullopt;
    const QByteArray native = QFile::encodeName(path);
    // Only a regular file is opened at all: opening a FIFO waits for a
    // writer, and a device may never end.
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || !isRegularFile(info))
        return std::nullopt;
    // The path may have been replaced since; O_NONBLOCK keeps the open from
    // waiting, and the open file itself is checked again.
    const FileDescriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !isRegularFile(info))
        return std::nullopt;

    QByteArray bytes(maxBytes, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, static_cast<size_t>(maxBytes - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

} // namespace links
