#include "platform/net/ReplyFraming.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {

constexpr QByteArrayView kLineEnd("\r\n");
constexpr QByteArrayView kHeaderEnd("\r\n\r\n");
constexpr QByteArrayView kLengthName("content-length:");

constexpr QByteArrayView kEncodingName("transfer-encoding:");
constexpr QByteArrayView kChunked("chunked");

// A number of at most `digits` digits in the base, with optional blanks
// around it, up to kReplyCap. Anything else has no value.
std::optional<qsizetype> numberValue(QByteArrayView value, int base, qsizetype digits)
{
    value = value.trimmed();
    if (value.isEmpty() || value.size() > digits)
        return std::nullopt;
    qsizetype number = 0;
    for (const char c : value) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        number = number * base + digit;
    }
    if (number > kReplyCap)
        return std::nullopt;
    return number;
}

// The value of a Content-Length line: decimal digits with optional blanks
// around them, from 0 to kReplyCap.
std::optional<qsizetype> lengthValue(QByteArrayView value)
{
    return numberValue(value, 10, 6);
}

// The value of the first header line of that name (given in lower case
// with its colon), in any case of letters; the status line is not a header
// line.
std::optional<QByteArrayView> headerValue(QByteArrayView header, QByteArrayView name)
{
    qsizetype lineStart = header.indexOf(kLineEnd);
    while (lineStart >= 0) {
        lineStart += kLineEnd.size();
        qsizetype lineEnd = header.indexOf(kLineEnd, lineStart);
        if (lineEnd < 0)
            lineEnd = header.size();
        const QByteArrayView line = header.sliced(lineStart, lineEnd - lineStart);
        if (line.size() >= name.size() && line.first(name.size()).compare(name, Qt::CaseInsensitive) == 0)
            return line.sliced(name.size());
        lineStart = lineEnd < header.size() ? lineEnd : -1;
    }
    return std::nullopt;
}

// The length named by the first Content-Length line of the header, from 1
// to kReplyCap.
std::optional<qsizetype> contentLength(QByteArrayView header)
{
    const std::optional<QByteArrayView> value = headerValue(header, kLengthName);
    const std::optional<qsizetype> length = value ? lengthValue(*value) : std::nullopt;
    if (!length || *length < 1)
        return std::nullopt;
    return length;
}

// Whether the reply's last transfer coding is chunked.
bool isChunked(QByteArrayView header)
{
    const std::optional<QByteArrayView> codings = headerValue(header, kEncodingName);
    if (!codings)
        return false;
    const QByteArrayView value = codings->trimmed();
    return value.size() >= kChunked.size()
        && value.last(kChunked.size()).compare(kChunked, Qt::CaseInsensitive) == 0;
}

// Joins the chunks of a chunked body: each a size line (hexadecimal, an
// extension after ";" ignored), its data and CR LF, up to the chunk of size
// 0; trailers after it are not read.
ReplyFrame joinChunks(QByteArrayView chunks)
{
    ReplyFrame frame;
    qsizetype at = 0;
    for (;;) {
        const qsizetype lineEnd = chunks.indexOf(kLineEnd, at);
        if (lineEnd < 0)
            return frame;
        QByteArrayView sizeLine = chunks.sliced(at, lineEnd - at);
        if (const qsizetype extension = sizeLine.indexOf(';'); extension >= 0)
            sizeLine = sizeLine.first(extension);
        const std::optional<qsizetype> size = numberValue(sizeLine, 16, 8);
        if (!size)
            return {ReplyFrame::Invalid, {}};
        at = lineEnd + kLineEnd.size();
        if (*size == 0) {
            frame.status = ReplyFrame::Complete;
            return frame;
        }
        const qsizetype arrived = std::min(*size, chunks.size() - at);
        frame.body += chunks.sliced(at, arrived);
        if (arrived < *size)
            return frame;
        at += *size;
        const QByteArrayView end = chunks.sliced(at).first(std::min(kLineEnd.size(), chunks.size() - at));
        if (!kLineEnd.startsWith(end))
            return {ReplyFrame::Invalid, {}};
        if (end.size() < kLineEnd.size())
            return frame;
        at += kLineEnd.size();
    }
}

} // namespace

ReplyFrame frameReply(QByteArrayView reply)
{
    if (reply.size() > kReplyCap)
        return {ReplyFrame::Invalid, {}};
    const qsizetype headerEnd = reply.indexOf(kHeaderEnd);
    if (headerEnd < 0)
        return {};
    const std::optional<qsizetype> length = contentLength(reply.first(headerEnd));
    if (!length)
        return {ReplyFrame::Invalid, {}};
    const QByteArrayView body = reply.sliced(headerEnd + kHeaderEnd.size());
    if (body.size() < *length)
        return {};
    if (body.size() > *length)
        return {ReplyFrame::Invalid, {}};
    return {ReplyFrame::Complete, body.toByteArray()};
}

ReplyFrame frameAnyReply(QByteArrayView reply, bool closed)
{
    const qsizetype headerEnd = reply.indexOf(kHeaderEnd);
    if (headerEnd < 0)
        return {};
    const QByteArrayView header = reply.first(headerEnd);
    const QByteArrayView body = reply.sliced(headerEnd + kHeaderEnd.size());
    if (isChunked(header))
        return joinChunks(body);
    if (const std::optional<QByteArrayView> value = headerValue(header, kLengthName)) {
        const std::optional<qsizetype> length = lengthValue(*value);
        if (!length)
            return {ReplyFrame::Invalid, {}};
        const QByteArrayView arrived = body.first(std::min(*length, body.size()));
        return {arrived.size() == *length ? ReplyFrame::Complete : ReplyFrame::Incomplete, arrived.toByteArray()};
    }
    return {closed ? ReplyFrame::Complete : ReplyFrame::Incomplete, body.toByteArray()};
}

} // namespace platform
