/*
 * Splits a link file's bytes into its caption, address and tooltip. read() gets at most
 * kMaxFileBytes from a regular file through readHead(), and parse() cuts those bytes into up to
 * three lines decoded from MacRoman. readHead() keeps reading until the buffer is full or the file
 * ends, so a short read does not cut the head early.
 */
#include "links/LinkFile.h"

#include "platform/core/MacRoman.h"
#include "platform/core/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <array>

namespace links {

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

LinkFile LinkFile::parse(QByteArrayView bytes)
{
    // Bytes past kMaxFileBytes are dropped here too, so a caller passing a larger buffer gets the
    // same three lines as read().
    bytes = bytes.first(std::min(bytes.size(), kMaxFileBytes));
    std::array<QString, 3> lines;
    qsizetype pos = 0;
    for (QString &line : lines) {
        if (pos >= bytes.size())
            break;
        qsizetype end = pos;
        while (end < bytes.size() && !isLineEnd(bytes[end]))
            ++end;
        // Only the decoded slice is cut to kMaxLineLength. The scan above still runs to the real
        // line end, so the next line starts in the right place.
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
    // Only a regular file is opened at all: opening a FIFO waits for a
    // writer, and a device may never end.
    QFile file;
    QString error;
    if (platform::openRegularFile(file, path, &error) != platform::RegularFileBytes::Status::Ok)
        return std::nullopt;
    // The buffer is allocated at full size and shrunk to what was read. A failing read gives
    // nothing, never a partial head.
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < maxBytes) {
        const qint64 n = file.read(bytes.data() + got, maxBytes - got);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

} // namespace links
