/*
 * Tests two reply framers on the raw bytes of an HTTP reply received so far. frameReply accepts
 * only a Content-Length reply whose body matches that length exactly; frameAnyReply also takes
 * chunked and unframed replies and is told whether the server has closed the connection. Both
 * return a status of Complete, Incomplete or Invalid and the body where one is given. The chunk
 * tests call them again on a growing buffer, as a reader would after each read.
 */
#include "platform/net/ReplyFraming.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

using platform::frameAnyReply;
using platform::frameReply;
using platform::kReplyCap;
using platform::ReplyFrame;

namespace {

// Puts the given line between two others, so a length line is never first or last, and ends the
// header with the blank line.
QByteArray header(const QByteArray &lengthLine)
{
    return "HTTP/1.1 200 OK\r\nServer: test\r\n" + lengthLine + "\r\nConnection: close\r\n\r\n";
}

struct FrameCase {
    const char *name;
    QByteArray reply;
    ReplyFrame::Status status;
    QByteArray body;
};

// Lets gtest print a failing case by its name alone.
void PrintTo(const FrameCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReplyFraming : public testing::TestWithParam<FrameCase> {};

TEST_P(ReplyFraming, JudgesTheBytesReceivedSoFar)
{
    const FrameCase &c = GetParam();
    const ReplyFrame frame = frameReply(c.reply);
    EXPECT_EQ(frame.status, c.status);
    EXPECT_EQ(frame.body, c.body);
}

const QByteArray kBody = "<egdictionary>body</egdictionary>"; // 33 bytes

// In frameReply a body one byte long, a zero length and a chunked reply are all Invalid, while an
// unended header or a short body is Incomplete; only the first Content-Length line counts, its
// name matches in any case, and blanks around the value are allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyFraming,
    testing::Values(
        FrameCase{"Complete", header("Content-Length: 33") + kBody, ReplyFrame::Complete, kBody},
        FrameCase{"NameInAnyCase", header("content-LENGTH:33") + kBody, ReplyFrame::Complete, kBody},
        FrameCase{"BlanksAroundTheValue", header("Content-Length: \t33 ") + kBody, ReplyFrame::Complete, kBody},
        FrameCase{"HeaderNotEnded", "HTTP/1.1 200 OK\r\nContent-Length: 33\r\n", ReplyFrame::Incomplete, {}},
        FrameCase{"LengthLineCut", "HTTP/1.1 200 OK\r\nContent-Len", ReplyFrame::Incomplete, {}},
        FrameCase{"NoBodyYet", header("Content-Length: 33"), ReplyFrame::Incomplete, {}},
        FrameCase{"OneByteShort", header("Content-Length: 33") + kBody.chopped(1), ReplyFrame::Incomplete, {}},
        FrameCase{"OneByteLong", header("Content-Length: 33") + kBody + "x", ReplyFrame::Invalid, {}},
        FrameCase{"LengthZero", header("Content-Length: 0"), ReplyFrame::Invalid, {}},
        FrameCase{"NoLength", header("Transfer-Encoding: chunked") + "21\r\n" + kBody, ReplyFrame::Invalid, {}},
        FrameCase{"LengthOnlyInTheBody", header("X-Length-In-Body: yes") + "Content-Length: 3\r\nabc",
                  ReplyFrame::Invalid, {}},
        FrameCase{"OtherHeaderEndingInLength", header("X-Content-Length: 33") + kBody, ReplyFrame::Invalid, {}},
        FrameCase{"NegativeLength", header("Content-Length: -33") + kBody, ReplyFrame::Invalid, {}},
        FrameCase{"LengthNotANumber", header("Content-Length: 33abc") + kBody, ReplyFrame::Invalid, {}},
        FrameCase{"LengthOverTheCap", header("Content-Length: 65537"), ReplyFrame::Invalid, {}},
        FrameCase{"HugeLength", header("Content-Length: 99999999999999999999"), ReplyFrame::Invalid, {}},
        FrameCase{"FirstLengthCounts", header("Content-Length: 33\r\nContent-Length: 2") + kBody,
                  ReplyFrame::Complete, kBody}),
    testsupport::CaseName());

TEST(ReplyFramingChunks, ALengthLineSplitOverTwoReadsIsFoundInTheWholeBuffer)
{
    const QByteArray reply = header("Content-Length: 33") + kBody;
    // The split falls three bytes into "Length", so the first call sees a cut header and must say
    // Incomplete rather than Invalid; the second call gets the joined buffer, where the length
    // line is found.
    const qsizetype split = reply.indexOf("Length") + 3;
    EXPECT_EQ(frameReply(reply.first(split)).status, ReplyFrame::Incomplete);
    EXPECT_EQ(frameReply(reply).status, ReplyFrame::Complete);
}

TEST(ReplyFramingChunks, ABodyInThreeChunksCompletesWithTheLastChunk)
{
    const QByteArray head = header("Content-Length: 33");
    // The body arrives as 10, 13 and 10 bytes (10 + 13 + 10 = 33); only the third call has the
    // full declared length.
    QByteArray received = head + kBody.first(10);
    EXPECT_EQ(frameReply(received).status, ReplyFrame::Incomplete);
    received += kBody.sliced(10, 13);
    EXPECT_EQ(frameReply(received).status, ReplyFrame::Incomplete);
    received += kBody.sliced(23);
    const ReplyFrame frame = frameReply(received);
    EXPECT_EQ(frame.status, ReplyFrame::Complete);
    EXPECT_EQ(frame.body, kBody);
}

TEST(ReplyFramingChunks, TheCapHoldsForTheWholeReply)
{
    // The cap counts the header too: header plus filler totalling exactly kReplyCap is still
    // Incomplete, because the body is shorter than the declared kReplyCap bytes, and one byte more
    // makes it Invalid.
    const QByteArray lengthAtCap = header("Content-Length: " + QByteArray::number(kReplyCap));
    EXPECT_EQ(frameReply(lengthAtCap + QByteArray(kReplyCap - lengthAtCap.size(), 'a')).status,
              ReplyFrame::Incomplete);
    EXPECT_EQ(frameReply(lengthAtCap + QByteArray(kReplyCap - lengthAtCap.size() + 1, 'a')).status,
              ReplyFrame::Invalid);
    // A header that never ends is cut off at the cap as well.
    EXPECT_EQ(frameReply(QByteArray(kReplyCap + 1, 'h')).status, ReplyFrame::Invalid);

    // A body 200 bytes under the cap leaves room for the header, so the reply fits and its body
    // comes back whole.
    const QByteArray fits = QByteArray(kReplyCap - 200, 'b');
    const QByteArray reply = header("Content-Length: " + QByteArray::number(fits.size())) + fits;
    EXPECT_EQ(frameReply(reply).body, fits);
}

// A reply of any framing, judged on the bytes received so far, with the
// connection open or closed by the server after them.
struct AnyFrameCase {
    const char *name;
    QByteArray reply;
    // Whether the server closed the connection after these bytes; it decides whether a reply with
    // no framing has ended.
    bool closed;
    ReplyFrame::Status status;
    QByteArray body;   // so far
};

void PrintTo(const AnyFrameCase &c, std::ostream *os)
{
    *os << c.name;
}

class AnyReplyFraming : public testing::TestWithParam<AnyFrameCase> {};

TEST_P(AnyReplyFraming, JudgesTheBytesReceivedSoFar)
{
    const AnyFrameCase &c = GetParam();
    const ReplyFrame frame = frameAnyReply(c.reply, c.closed);
    EXPECT_EQ(frame.status, c.status);
    EXPECT_EQ(frame.body, c.body);
}

// Chunk sizes in the bytes passed here are hex, so "21" is 33, and "a" and "17" are 10 and 23.
QByteArray chunked(const QByteArray &chunks)
{
    return header("Transfer-Encoding: chunked") + chunks;
}

// Unlike frameReply, frameAnyReply accepts a zero length and drops bytes past the length. Closing
// completes only an unframed reply; a short length, a cut chunk or an unended header stays
// Incomplete. Chunked wins over a Content-Length line, counts when last of several codings in any
// case, ignores a chunk extension and ends at the zero-size chunk without a final blank line. Hex
// "10001" is the 65537 the length case rejects; "000000021" is 33 yet Invalid, so size lines have
// a digit limit too.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnyReplyFraming,
    testing::Values(
        AnyFrameCase{"LengthReached", header("Content-Length: 33") + kBody, false, ReplyFrame::Complete, kBody},
        AnyFrameCase{"LengthNotReached", header("Content-Length: 33") + kBody.first(20), false,
                     ReplyFrame::Incomplete, kBody.first(20)},
        AnyFrameCase{"LengthNotReachedClosed", header("Content-Length: 33") + kBody.first(20), true,
                     ReplyFrame::Incomplete, kBody.first(20)},
        AnyFrameCase{"BytesAfterTheLength", header("Content-Length: 4") + kBody, false, ReplyFrame::Complete,
                     kBody.first(4)},
        AnyFrameCase{"LengthZero", header("Content-Length: 0"), false, ReplyFrame::Complete, {}},
        AnyFrameCase{"LengthNotANumber", header("Content-Length: 33abc") + kBody, false, ReplyFrame::Invalid, {}},
        AnyFrameCase{"LengthOverTheCap", header("Content-Length: 65537"), false, ReplyFrame::Invalid, {}},
        AnyFrameCase{"NoFramingOpen", header("Server: x") + kBody, false, ReplyFrame::Incomplete, kBody},
        AnyFrameCase{"NoFramingClosed", header("Server: x") + kBody, true, ReplyFrame::Complete, kBody},
        AnyFrameCase{"HeaderNotEndedClosed", "HTTP/1.1 200 OK\r\nServer", true, ReplyFrame::Incomplete, {}},
        AnyFrameCase{"Chunks", chunked("a\r\n" + kBody.first(10) + "\r\n17\r\n" + kBody.sliced(10) + "\r\n0\r\n\r\n"),
                     false, ReplyFrame::Complete, kBody},
        AnyFrameCase{"ChunksBeforeTheLengthLine",
                     header("Transfer-Encoding: chunked\r\nContent-Length: 2") + "21\r\n" + kBody + "\r\n0\r\n",
                     false, ReplyFrame::Complete, kBody},
        AnyFrameCase{"ChunkedLastOfSeveralCodings",
                     header("transfer-encoding: gzip, CHUNKED") + "21;name=value\r\n" + kBody + "\r\n0\r\n", false,
                     ReplyFrame::Complete, kBody},
        AnyFrameCase{"ChunkCut", chunked("21\r\n" + kBody.first(5)), false, ReplyFrame::Incomplete, kBody.first(5)},
        AnyFrameCase{"ChunkCutClosed", chunked("21\r\n" + kBody.first(5)), true, ReplyFrame::Incomplete,
                     kBody.first(5)},
        AnyFrameCase{"SizeLineCut", chunked("21\r\n" + kBody + "\r\n1"), false, ReplyFrame::Incomplete, kBody},
        AnyFrameCase{"LineEndAfterDataCut", chunked("21\r\n" + kBody + "\r"), false, ReplyFrame::Incomplete, kBody},
        AnyFrameCase{"NoLineEndAfterData", chunked("4\r\n" + kBody), false, ReplyFrame::Invalid, {}},
        AnyFrameCase{"SizeNotANumber", chunked("zz\r\n" + kBody), false, ReplyFrame::Invalid, {}},
        AnyFrameCase{"SizeOverTheCap", chunked("10001\r\n" + kBody), false, ReplyFrame::Invalid, {}},
        AnyFrameCase{"SizeTooLong", chunked("000000021\r\n" + kBody), false, ReplyFrame::Invalid, {}}),
    testsupport::CaseName());

} // namespace
