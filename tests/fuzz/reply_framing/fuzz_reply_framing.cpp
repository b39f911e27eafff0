// Feeds arbitrary bytes to the reply framing, whole and as a first read
// followed by the rest. A complete body is the reply's tail and within the
// cap; a reply once judged invalid stays invalid as more bytes arrive; a
// complete reply was not already complete or invalid on its first part
// with another body.
#include "platform/net/ReplyFraming.h"

#include <cstddef>
#include <cstdint>

using platform::frameReply;
using platform::ReplyFrame;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView reply(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ReplyFrame whole = frameReply(reply);
    if (whole.status == ReplyFrame::Complete) {
        if (whole.body.isEmpty() || whole.body.size() > platform::kReplyCap || !reply.endsWith(whole.body))
            __builtin_trap();
    } else if (!whole.body.isEmpty()) {
        __builtin_trap();
    }
    if (size == 0)
        return 0;
    const qsizetype split = data[0] % reply.size();
    const ReplyFrame first = frameReply(reply.first(split));
    if (first.status == ReplyFrame::Invalid && whole.status != ReplyFrame::Invalid)
        __builtin_trap();
    if (first.status == ReplyFrame::Complete && whole.status == ReplyFrame::Complete)
        __builtin_trap(); // the body cannot be exactly complete at two lengths
    return 0;
}
