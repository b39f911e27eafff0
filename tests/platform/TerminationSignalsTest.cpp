#include "platform/core/TerminationSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <csignal>
#include <iterator>

#include <gtest/gtest.h>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Runs the event loop until `done` holds or 5 s have passed.
template <class Done>
void processEventsUntil(Done done)
{
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// A TERM, HUP or INT signal killed the program at once. While the signals
// are caught, each is reported from the event loop instead, and the process
// goes on.
TEST(TerminationSignals, EachEndSignalIsReportedFromTheEventLoopAndTheProcessGoesOn)
{
    platform::TerminationSignals caught;
    caught.report();
    QList<int> received;
    QObject::connect(&caught, &platform::TerminationSignals::received, [&received](int s) { received << s; });
    for (const int signalNumber : kEndSignals) {
        SCOPED_TRACE(signalNumber);
        received.clear();
        ASSERT_EQ(::raise(signalNumber), 0);
        // Nothing is reported from inside the signal handler.
        EXPECT_TRUE(received.isEmpty());
        processEventsUntil([&] { return !received.isEmpty(); });
        EXPECT_EQ(received, QList<int>{signalNumber});
    }
}

// The program catches the signals before its application object exists: a
// signal that comes before the reports start is reported once they do.
TEST(TerminationSignals, ASignalCaughtBeforeTheReportsStartIsReportedThen)
{
    platform::TerminationSignals caught;
    QList<int> received;
    QObject::connect(&caught, &platform::TerminationSignals::received, [&received](int s) { received << s; });
    ASSERT_EQ(::raise(SIGTERM), 0);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(received.isEmpty());
    caught.report();
    processEventsUntil([&] { return !received.isEmpty(); });
    EXPECT_EQ(received, QList<int>{SIGTERM});
}

namespace {
extern "C" void otherHandler(int) {}
} // namespace

// The catcher's end gave the signals their default action, whatever
// handled them before it: now a handler or an ignored signal that was in
// place is put back.
TEST(TerminationSignals, TheHandlersInPlaceBeforeAreBackOnceTheCatcherGoes)
{
    struct Case {
        int signalNumber;
        void (*before)(int);
    };
    const Case cases[] = {{SIGTERM, otherHandler}, {SIGHUP, SIG_IGN}, {SIGINT, SIG_DFL}};
    struct sigaction kept[std::size(cases)];
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        struct sigaction before {};
        before.sa_handler = cases[k].before;
        sigemptyset(&before.sa_mask);
        ASSERT_EQ(::sigaction(cases[k].signalNumber, &before, &kept[k]), 0);
    }
    { platform::TerminationSignals caught; }
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].signalNumber);
        struct sigaction now {};
        ASSERT_EQ(::sigaction(cases[k].signalNumber, &kept[k], &now), 0);
        EXPECT_EQ(now.sa_handler, cases[k].before);
    }
}

// The end of the program ran inside the socket notifier's own activation,
// which went on reporting what it had read to an object the end had
// deleted. Each report is now a call of its own: a receiver may delete the
// catcher with reports still to come, and nothing more is reported.
TEST(TerminationSignals, AReceiverMayDeleteTheCatcherWithReportsStillToCome)
{
    auto *caught = new platform::TerminationSignals;
    caught->report();
    int received = 0;
    QObject::connect(caught, &platform::TerminationSignals::received, [&] {
        ++received;
        delete caught;
    });
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(::raise(SIGINT), 0);
    processEventsUntil([&] { return received > 0; });
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(received, 1);
}
