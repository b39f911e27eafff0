#include "platform/net/ReplyFraming.h"

#include <optional>

namespace platform {

namespace {

constexpr QByteArrayView kLineEnd("\r\n");
constexpr QByteArrayView kHeaderEnd("\r\n\r\n");
constexpr QByteArrayView kLengthName("content-length:");

// The value of a Content-Length line: decimal digits with optional blanks
// around them, from 1 to kReplyCap. Anything else has no value.
std::optional<qsizetype> lengthValue(QByteArrayView value)
{
    value = value.trimmed();
    if (value.isEmpty() || value.size() > 6)
        return std::nullopt;
    qsizetype length = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        length = length * 10 + (c - '0');
    }
    if (length < 1 || length > kReplyCap)
        return std::nullopt;
    return length;
}

// The length named by the first Content-Length line of the header; the
// status line is not a header line.
std::optional<qsizetype> contentLength(QByteArrayView header)
{
    qsizetype lineStart = header.indexOf(kLineEnd);
    while (lineStart >= 0) {
        lineStart += kLineEnd.size();
        qsizetype lineEnd = header.indexOf(kLineEnd, lineStart);
        if (lineEnd < 0)
            lineEnd = header.size();
        const QByteArrayView line = header.sliced(lineStart, lineEnd - lineStart);
        if (line.size() >= kLengthName.size()
            && line.first(kLengthName.size()).compare(kLengthName, Qt::CaseInsensitive) == 0)
            return lengthValue(line.sliced(kLengthName.size()));
        lineStart = lineEnd < header.size() ? lineEnd : -1;
    }
    return std::nullopt;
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

} // namespace platform
