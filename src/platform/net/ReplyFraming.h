#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace platform {

// The most bytes a reply may have, header and body together.
inline constexpr qsizetype kReplyCap = 64 * 1024;

// How far an HTTP reply has come, judged on all bytes received so far.
struct ReplyFrame {
    enum Status {
        Incomplete, // more bytes are needed
        Complete,   // the body holds exactly Content-Length bytes
        Invalid     // the reply can never complete (see frameReply)
    };
    Status status = Incomplete;
    QByteArray body; // the body, when Complete (frameAnyReply: so far)
};

// Frames a reply by its Content-Length. The header ends at the first empty
// line (CR LF CR LF); the length is taken from the first header line named
// "Content-Length" in any case of letters. The reply is Invalid when it is
// bigger than kReplyCap, when its header has no usable length (none, not a
// decimal number, below 1 or above kReplyCap), or when its body is longer
// than the length.
ReplyFrame frameReply(QByteArrayView reply);

// Frames a reply by whatever framing it uses: its chunks when its header
// names "Transfer-Encoding: chunked", else its Content-Length, else the
// close of the connection (closed: the server has closed it after these
// bytes). The body holds what has arrived of it so far, chunks joined, also
// while the reply is Incomplete; bytes after its end are not part of it.
// The reply is Invalid when its Content-Length is not a decimal number up to
// kReplyCap, or a chunk's size is not a hexadecimal number up to kReplyCap
// or its data is not followed by CR LF. The caller keeps the reply within
// kReplyCap.
ReplyFrame frameAnyReply(QByteArrayView reply, bool closed);

} // namespace platform
