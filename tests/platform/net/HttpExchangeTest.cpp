/*
 * Drives HttpExchange against a LoopbackServer on the local host. Each test starts one GET with a
 * fixed request, lets the Qt event loop run, and counts the replied and failed signals. The cases
 * check that the body is framed by Content-Length across split reads. Bad framing, silence, slow
 * feeds and socket errors must end in one failed signal with its netcode. Abort, a second start,
 * and handlers that restart, nest a loop or delete the exchange must still yield at most one
 * outcome and close the connection.
 */
#include "platform/net/HttpExchange.h"
#include "platform/net/SocketErrorCodes.h"
#include "support/CaseName.h"
#include "support/LoopbackServer.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using platform::HttpExchange;
using testsupport::LoopbackServer;
namespace netcode = platform::netcode;

namespace {

// A deadline that no case here reaches by waiting: an outcome that comes
// at all within the spy's wait came from the reply or the socket.
constexpr int kFarDeadlineMs = 60000;
// Upper bound for every polling loop here, in 50 ms steps, so a hung exchange fails the test
// instead of hanging it.
constexpr int kWaitMs = 20000;
// A deadline that the cases meant to run out of time do reach.
constexpr int kShortDeadlineMs = 400;

// Built once and shared by all cases; TheRequestBytesAreTheFourLines pins its exact bytes.
const QByteArray kRequest = platform::httpGetRequest(QStringLiteral("version_checking/versions.txt"),
                                                     QStringLiteral("127.0.0.1"), QStringLiteral("T/1 (x)"));
const QByteArray kBody = "<egdictionary><english><senditem>s</senditem></english></egdictionary>";

// Runs one exchange against the server and collects its outcomes.
struct Exchange {
    explicit Exchange(int deadlineMs)
    {
        // The deadline is set here, before any start.
        exchange.setDeadlineMs(deadlineMs);
    }

    bool start(quint16 port, const QString &host = QStringLiteral("127.0.0.1"))
    {
        return exchange.start(host, port, kRequest);
    }

    // Waits for the first outcome, then a while longer for any other.
    void finish(int settleMs = 300)
    {
        // Polls until either spy holds a signal or kWaitMs passes. The settle wait after it gives
        // a second, unwanted outcome time to appear, so tests can assert exactly one.
        for (int waited = 0; replied.isEmpty() && failed.isEmpty() && waited < kWaitMs; waited += 50)
            QTest::qWait(50);
        QTest::qWait(settleMs);
    }

    HttpExchange exchange;
    // The spies connect at construction, before start, so no early signal is missed. They are
    // declared after exchange so that it exists when they attach.
    QSignalSpy replied{&exchange, &HttpExchange::replied};
    QSignalSpy failed{&exchange, &HttpExchange::failed};
};

TEST(HttpExchange, SendsTheRequestAndReportsTheBody)
{
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(kBody)}});
    Exchange run(kFarDeadlineMs);
    ASSERT_TRUE(run.start(server.port()));
    EXPECT_TRUE(run.exchange.isRunning());
    run.finish();
    EXPECT_EQ(server.lastRequest(), kRequest);
    ASSERT_EQ(run.replied.size(), 1);
    EXPECT_EQ(run.failed.size(), 0);
    EXPECT_EQ(run.replied.at(0).at(0).toByteArray(), kBody);
    EXPECT_FALSE(run.exchange.isRunning());
    EXPECT_TRUE(run.exchange.hasConnected());
}

TEST(HttpExchange, TheRequestBytesAreTheFourLines)
{
    EXPECT_EQ(kRequest, QByteArray("GET /version_checking/versions.txt HTTP/1.1\r\n"
                                   "Host: 127.0.0.1\r\n"
                                   "User-Agent: T/1 (x)\r\n"
                                   "\r\n"));
}

// Each chunk is sent in turn, a later one after the delay in ms given with it. closeAfter makes
// the server close after the last chunk. When replies is false, one failed signal with kNoReply is
// expected.
struct ChunksCase {
    const char *name;
    QList<LoopbackServer::Chunk> chunks;
    bool closeAfter;
    int deadlineMs;
    bool replies; // else fails with kNoReply
};

// Google Test uses this to print the parameter, so failures name the case instead of dumping its
// bytes.
void PrintTo(const ChunksCase &c, std::ostream *os)
{
    *os << c.name;
}

class HttpExchangeChunks : public testing::TestWithParam<ChunksCase> {};

TEST_P(HttpExchangeChunks, FramesTheReplyAcrossReads)
{
    const ChunksCase &c = GetParam();
    LoopbackServer server;
    server.setReply(c.chunks, c.closeAfter);
    Exchange run(c.deadlineMs);
    ASSERT_TRUE(run.start(server.port()));
    run.finish();
    if (c.replies) {
        ASSERT_EQ(run.replied.size(), 1);
        EXPECT_EQ(run.replied.at(0).at(0).toByteArray(), kBody);
        EXPECT_EQ(run.failed.size(), 0);
    } else {
        EXPECT_EQ(run.replied.size(), 0);
        ASSERT_EQ(run.failed.size(), 1);
        EXPECT_EQ(run.failed.at(0).at(0).toInt(), netcode::kNoReply);
    }
}

// kInLength falls 10 bytes into the header name, so the first read ends with "Content-Le". The
// body is the reply's tail, so kBodyStart is the reply size minus the body size.
const QByteArray kReply = LoopbackServer::okReply(kBody);
const qsizetype kInLength = kReply.indexOf("Content-Length") + 10;
const qsizetype kBodyStart = kReply.size() - kBody.size();

// Builds a 200 reply whose only header is the given line, for cases with a wrong, zero or missing
// length.
QByteArray withLength(const QByteArray &lengthLine, const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\n" + lengthLine + "\r\n\r\n" + body;
}

// A reply one byte longer than its length fails, as do a zero length and no length. A 70000-byte
// body fails even with a matching length. A reply one byte short fails at once when the server
// closes, but only at the 400 ms deadline when it does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpExchangeChunks,
    testing::Values(
        ChunksCase{"OneChunk", {{kReply}}, false, kFarDeadlineMs, true},
        ChunksCase{"LengthHeaderSplitOverTwoReads",
                   {{kReply.first(kInLength)}, {kReply.sliced(kInLength), 60}}, false, kFarDeadlineMs, true},
        ChunksCase{"BodyInThreeChunks",
                   {{kReply.first(kBodyStart + 5)},
                    {kReply.sliced(kBodyStart + 5, 20), 60},
                    {kReply.sliced(kBodyStart + 25), 60}},
                   false, kFarDeadlineMs, true},
        ChunksCase{"ClosedRightAfterTheReply", {{kReply}}, true, kFarDeadlineMs, true},
        ChunksCase{"OneByteLong", {{kReply + "x"}}, false, kFarDeadlineMs, false},
        ChunksCase{"LengthZero", {{withLength("Content-Length: 0", {})}}, false, kFarDeadlineMs, false},
        ChunksCase{"NoLength", {{withLength("Connection: close", kBody)}}, false, kFarDeadlineMs, false},
        ChunksCase{"OverTheCap", {{withLength("Content-Length: 70000", QByteArray(70000, 'a'))}}, false,
                   kFarDeadlineMs, false},
        ChunksCase{"ClosedOneByteShort", {{kReply.chopped(1)}}, true, kFarDeadlineMs, false},
        // Nothing ends these but the deadline.
        ChunksCase{"OneByteShort", {{kReply.chopped(1)}}, false, kShortDeadlineMs, false},
        ChunksCase{"SilentServer", {}, false, kShortDeadlineMs, false}),
    testsupport::CaseName());

TEST(HttpExchange, ADripFeedEndsAtTheDeadline)
{
    LoopbackServer server;
    // A byte every 50 ms: each read comes well inside the deadline, so only
    // a deadline for the whole exchange can end it.
    server.setDripFeed("HTTP/1.1 200 OK\r\nX-Slow: ", 50);
    // An 800 ms deadline. The status line is dripped a byte at a time, so no chunk ever completes
    // the headers.
    Exchange run(kShortDeadlineMs * 2);
    ASSERT_TRUE(run.start(server.port()));
    run.finish();
    EXPECT_EQ(run.replied.size(), 0);
    ASSERT_EQ(run.failed.size(), 1);
    EXPECT_EQ(run.failed.at(0).at(0).toInt(), netcode::kNoReply);
    // Failing at the deadline must also drop the connection, which the server counts.
    EXPECT_GE(server.disconnections(), 1);
}

// refusedPort selects a closed loopback port; otherwise port 80 on the given host is used.
struct ErrorCase {
    const char *name;
    QString host;
    bool refusedPort;
    int code;
};

void PrintTo(const ErrorCase &c, std::ostream *os)
{
    *os << c.name;
}

class HttpExchangeErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(HttpExchangeErrors, MapsSocketFailuresToTheirCodes)
{
    const ErrorCase &c = GetParam();
    Exchange run(kFarDeadlineMs);
    // The .invalid name is reserved so that lookups fail, which makes host resolution itself the
    // failure.
    ASSERT_TRUE(run.start(c.refusedPort ? LoopbackServer::closedPort() : quint16{80}, c.host));
    run.finish();
    EXPECT_EQ(run.replied.size(), 0);
    ASSERT_EQ(run.failed.size(), 1);
    EXPECT_EQ(run.failed.at(0).at(0).toInt(), c.code);
    // Neither failure ever reaches a connected socket.
    EXPECT_FALSE(run.exchange.hasConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpExchangeErrors,
    testing::Values(ErrorCase{"HostNotFound", QStringLiteral("no-such-host.invalid"), false, netcode::kHostNotFound},
                    ErrorCase{"Refused", QStringLiteral("127.0.0.1"), true, netcode::kRefused}),
    testsupport::CaseName());

// The handler of each outcome runs a nested event loop for longer than the
// deadline while the server goes on sending and then closes; exactly one
// outcome arrives all the same.
struct NestedCase {
    const char *name;
    QList<LoopbackServer::Chunk> chunks;
    bool refused;
};

void PrintTo(const NestedCase &c, std::ostream *os)
{
    *os << c.name;
}

class HttpExchangeOneOutcome : public testing::TestWithParam<NestedCase> {};

TEST_P(HttpExchangeOneOutcome, EvenWhenTheHandlerRunsANestedLoop)
{
    const NestedCase &c = GetParam();
    LoopbackServer server;
    server.setReply(c.chunks, true);
    HttpExchange exchange;
    exchange.setDeadlineMs(kShortDeadlineMs);
    int outcomes = 0;
    bool runningInHandler = true;
    // Counts outcomes and records isRunning at signal time. It then spins a nested loop for three
    // deadlines (1200 ms), in which the deadline timer, further server bytes and the close could
    // all fire if the exchange were still listening.
    auto nestedLoop = [&] {
        ++outcomes;
        runningInHandler = exchange.isRunning();
        QEventLoop loop;
        QTimer::singleShot(kShortDeadlineMs * 3, &loop, &QEventLoop::quit);
        loop.exec();
    };
    QObject::connect(&exchange, &HttpExchange::replied, nestedLoop);
    QObject::connect(&exchange, &HttpExchange::failed, nestedLoop);
    ASSERT_TRUE(exchange.start(QStringLiteral("127.0.0.1"), c.refused ? LoopbackServer::closedPort() : server.port(),
                               kRequest));
    for (int waited = 0; outcomes == 0 && waited < kWaitMs; waited += 50)
        QTest::qWait(50);
    QTest::qWait(kShortDeadlineMs * 2);
    EXPECT_EQ(outcomes, 1);
    // The exchange must already count as finished when its outcome is emitted.
    EXPECT_FALSE(runningInHandler);
}

// In Replied, extra bytes follow 50 ms after a full reply. In DeadlinePassed, the status line
// comes first and the reply only after 800 ms, past the 400 ms deadline.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpExchangeOneOutcome,
    testing::Values(NestedCase{"Replied", {{kReply}, {"more bytes after the reply", 50}}, false},
                    NestedCase{"DeadlinePassed", {{"HTTP/1.1 200 OK\r\n"}, {kReply, kShortDeadlineMs * 2}}, false},
                    NestedCase{"Refused", {}, true}),
    testsupport::CaseName());

TEST(HttpExchange, AbortLeavesNoOutcome)
{
    LoopbackServer server;
    server.setReply({{kReply, kShortDeadlineMs}});
    Exchange run(kShortDeadlineMs);
    ASSERT_TRUE(run.start(server.port()));
    // Aborts at 100 ms, before the reply due at 400 ms and before the deadline. The wait after it
    // shows neither outcome arrives later.
    QTest::qWait(kShortDeadlineMs / 4);
    run.exchange.abort();
    EXPECT_FALSE(run.exchange.isRunning());
    QTest::qWait(kShortDeadlineMs * 3);
    EXPECT_EQ(run.replied.size(), 0);
    EXPECT_EQ(run.failed.size(), 0);
}

TEST(HttpExchange, AbortBeforeTheConnectionIsMadeLeavesNoOutcome)
{
    Exchange run(kShortDeadlineMs);
    ASSERT_TRUE(run.start(LoopbackServer::closedPort()));
    // Aborts right after start, before the refused connection can be reported.
    run.exchange.abort();
    QTest::qWait(kShortDeadlineMs * 2);
    EXPECT_EQ(run.failed.size(), 0);
}

TEST(HttpExchange, ASecondStartWhileOneRunsStartsNothing)
{
    LoopbackServer server;
    // The 100 ms delay keeps the first exchange running when the second start is tried; only one
    // request may reach the server.
    server.setReply({{kReply, 100}});
    Exchange run(kFarDeadlineMs);
    ASSERT_TRUE(run.start(server.port()));
    EXPECT_FALSE(run.start(server.port()));
    run.finish();
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(run.replied.size(), 1);
}

TEST(HttpExchange, TheOutcomeHandlerCanStartTheNextExchange)
{
    LoopbackServer server;
    server.setReply({{kReply}});
    HttpExchange exchange;
    exchange.setDeadlineMs(kFarDeadlineMs);
    int replies = 0;
    QObject::connect(&exchange, &HttpExchange::replied, [&] {
        // Restarts from inside the first replied handler, which works because the exchange is no
        // longer running when it signals.
        if (++replies == 1) {
            EXPECT_TRUE(exchange.start(QStringLiteral("127.0.0.1"), server.port(), kRequest));
        }
    });
    ASSERT_TRUE(exchange.start(QStringLiteral("127.0.0.1"), server.port(), kRequest));
    for (int waited = 0; replies < 2 && waited < kWaitMs; waited += 50)
        QTest::qWait(50);
    EXPECT_EQ(replies, 2);
    EXPECT_EQ(server.requests(), 2);
}

// The outcome's handler deletes the exchange at once, while the socket that
// reported it is still inside its own signal; the program goes on and the
// server sees the connection end.
struct DeleteCase {
    const char *name;
    QList<LoopbackServer::Chunk> chunks;
    bool closeAfter;
    bool refused;
    int deadlineMs;
    bool replies;
};

void PrintTo(const DeleteCase &c, std::ostream *os)
{
    *os << c.name;
}

class HttpExchangeDeletedByHandler : public testing::TestWithParam<DeleteCase> {};

TEST_P(HttpExchangeDeletedByHandler, LeavesNothingBehind)
{
    const DeleteCase &c = GetParam();
    LoopbackServer server;
    server.setReply(c.chunks, c.closeAfter);
    // Owned by raw pointer, because each handler deletes it while the socket that reported the
    // outcome is still inside its own signal.
    auto *exchange = new HttpExchange;
    exchange->setDeadlineMs(c.deadlineMs);
    int replies = 0;
    int failures = 0;
    QObject::connect(exchange, &HttpExchange::replied, [&] {
        ++replies;
        delete exchange;
    });
    QObject::connect(exchange, &HttpExchange::failed, [&] {
        ++failures;
        delete exchange;
    });
    ASSERT_TRUE(exchange->start(QStringLiteral("127.0.0.1"), c.refused ? LoopbackServer::closedPort() : server.port(),
                                kRequest));
    for (int waited = 0; replies + failures == 0 && waited < kWaitMs; waited += 50)
        QTest::qWait(50);
    QTest::qWait(300);
    // Exactly one handler ran, so deleting the exchange stopped every later signal.
    EXPECT_EQ(replies, c.replies ? 1 : 0);
    EXPECT_EQ(failures, c.replies ? 0 : 1);
    // A refused connection never reached the server, so only the other cases count a
    // disconnection.
    if (!c.refused) {
        EXPECT_EQ(server.disconnections(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpExchangeDeletedByHandler,
    testing::Values(DeleteCase{"Replied", {{kReply}}, false, false, kFarDeadlineMs, true},
                    DeleteCase{"ClosedOneByteShort", {{kReply.chopped(1)}}, true, false, kFarDeadlineMs, false},
                    DeleteCase{"Refused", {}, false, true, kFarDeadlineMs, false},
                    DeleteCase{"DeadlinePassed", {}, false, false, kShortDeadlineMs, false}),
    testsupport::CaseName());

TEST(HttpExchange, TheSocketIsClosedOnceTheOutcomeIsReported)
{
    LoopbackServer server;
    // The server accepts but sends nothing, so the 400 ms deadline ends the exchange, and the
    // server must then see the connection close.
    server.setReply({});
    Exchange run(kShortDeadlineMs);
    ASSERT_TRUE(run.start(server.port()));
    run.finish();
    ASSERT_EQ(run.failed.size(), 1);
    EXPECT_EQ(server.disconnections(), 1);
}

} // namespace
