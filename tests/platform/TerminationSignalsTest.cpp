#include "platform/core/TerminationSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <csignal>

#include <gtest/gtest.h>

// A TERM, HUP or INT signal killed the program at once. While the signals
// are caught, each is reported from the event loop instead, and the process
// goes on; once the catcher is gone, each has its default action again.
TEST(TerminationSignals, EachEndSignalIsReportedFromTheEventLoopAndTheProcessGoesOn)
{
    {
        platform::TerminationSignals caught;
        ASSERT_TRUE(caught.isActive());
        QList<int> received;
        QObject::connect(&caught, &platform::TerminationSignals::received, [&received](int s) { received << s; });
        for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
            SCOPED_TRACE(signalNumber);
            received.clear();
            ASSERT_EQ(::raise(signalNumber), 0);
            // Nothing is reported from inside the signal handler.
            EXPECT_TRUE(received.isEmpty());
            const QDeadlineTimer deadline(5000);
            while (received.isEmpty() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_EQ(received, QList<int>{signalNumber});
        }
    }
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signalNumber, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signalNumber;
    }
}
