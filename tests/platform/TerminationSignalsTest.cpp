#include "platform/core/TerminationSignals.h"
#include "support/NoFreeDescriptor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <array>
#include <csignal>
#include <iterator>

#include <gtest/gtest.h>

#include <memory>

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

namespace {

// Gives the end signals the actions named, in the order of kEndSignals,
// for the lifetime of the object, and puts back the ones before after.
class EndSignalActions {
public:
    explicit EndSignalActions(const std::array<void (*)(int), std::size(kEndSignals)> &actions)
    {
        for (std::size_t k = 0; k < std::size(kEndSignals); ++k) {
            struct sigaction action {};
            action.sa_handler = actions[k];
            sigemptyset(&action.sa_mask);
            ::sigaction(kEndSignals[k], &action, &kept_[k]);
        }
    }
    ~EndSignalActions()
    {
        for (std::size_t k = 0; k < std::size(kEndSignals); ++k)
            ::sigaction(kEndSignals[k], &kept_[k], nullptr);
    }

private:
    struct sigaction kept_[std::size(kEndSignals)] {};
};

void (*currentHandler(int signalNumber))(int)
{
    struct sigaction now {};
    ::sigaction(signalNumber, nullptr, &now);
    return now.sa_handler;
}

} // namespace

// `nohup` launches the program with HUP ignored, and a shell without job
// control its background jobs with INT ignored: the catcher caught them
// anyway, so the terminal's hang-up or a script's INT ended the program.
// A signal ignored when the catcher is made now stays ignored (and nothing
// is reported for it); the others are caught as before.
TEST(TerminationSignals, ASignalIgnoredAtTheLaunchStaysIgnored)
{
    const EndSignalActions launch({SIG_DFL, SIG_IGN, SIG_IGN});
    {
        platform::TerminationSignals caught;
        caught.report();
        QList<int> received;
        QObject::connect(&caught, &platform::TerminationSignals::received, [&received](int s) { received << s; });
        EXPECT_TRUE(caught.problem().isEmpty()) << caught.problem().toStdString();
        EXPECT_EQ(currentHandler(SIGHUP), SIG_IGN);
        EXPECT_EQ(currentHandler(SIGINT), SIG_IGN);
        if (currentHandler(SIGHUP) == SIG_IGN && currentHandler(SIGINT) == SIG_IGN) {
            ASSERT_EQ(::raise(SIGHUP), 0);
            ASSERT_EQ(::raise(SIGINT), 0);
        }
        ASSERT_EQ(::raise(SIGTERM), 0);
        processEventsUntil([&] { return !received.isEmpty(); });
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        EXPECT_EQ(received, QList<int>{SIGTERM});
    }
    EXPECT_EQ(currentHandler(SIGHUP), SIG_IGN);
    EXPECT_EQ(currentHandler(SIGINT), SIG_IGN);
    EXPECT_EQ(currentHandler(SIGTERM), SIG_DFL);
}

// A socket pair that could not be made left the signals to their default
// action without a word. The catcher now says what failed, and changes no
// signal's action.
TEST(TerminationSignals, WithoutItsSocketPairItSaysWhatFailedAndCatchesNothing)
{
    const EndSignalActions launch({otherHandler, SIG_IGN, SIG_DFL});
    std::unique_ptr<platform::TerminationSignals> caught;
    {
        const testsupport::NoFreeDescriptor full;
        ASSERT_TRUE(full.holds());
        caught = std::make_unique<platform::TerminationSignals>();
    }
    EXPECT_TRUE(caught->problem().startsWith(QStringLiteral("socketpair: "))) << caught->problem().toStdString();
    EXPECT_GT(caught->problem().size(), QStringLiteral("socketpair: ").size());
    caught->report();
    EXPECT_EQ(currentHandler(SIGTERM), otherHandler);
    EXPECT_EQ(currentHandler(SIGHUP), SIG_IGN);
    EXPECT_EQ(currentHandler(SIGINT), SIG_DFL);
    caught.reset();
    EXPECT_EQ(currentHandler(SIGTERM), otherHandler);
}
