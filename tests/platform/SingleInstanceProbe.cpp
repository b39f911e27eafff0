// One launch of the single-instance hand-over, for the tests that start
// several at once: "single_instance_probe NAME WANTED LOCK" (the socket
// NAME, the lock file LOCK) prints "handed-over", "refused", "unanswered",
// "blocked", "read-only", or "running N" where N is the number of messages the running
// instance received before WANTED of them had come or two seconds passed.
// A launch that does not run says its problem on standard error.
#include "platform/gui/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    platform::SingleInstance::Place place;
    place.serverName = QString::fromLocal8Bit(argv[1]);
    place.lockFile = QString::fromLocal8Bit(argv[3]);
    platform::SingleInstance single(place);
    int received = 0;
    QObject::connect(&single, &platform::SingleInstance::messageReceived, [&received] { ++received; });
    using Role = platform::SingleInstance::Role;
    const char *ended = nullptr; // what a launch that does not run says
    switch (single.start(QStringLiteral("reopen"))) {
    case Role::HandedOver: ended = "handed-over"; break;
    case Role::Refused: ended = "refused"; break;
    case Role::Unanswered: ended = "unanswered"; break;
    case Role::Blocked: ended = "blocked"; break;
    case Role::ReadOnly: ended = "read-only"; break;
    case Role::Running: break;
    }
    if (ended) {
        std::fputs(qPrintable(single.problem() + QLatin1Char('\n')), stderr);
        std::puts(ended);
        return 0;
    }
    const int wanted = QByteArray(argv[2]).toInt();
    QElapsedTimer timer;
    timer.start();
    while (received < wanted && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::printf("running %d\n", received);
    return 0;
}
