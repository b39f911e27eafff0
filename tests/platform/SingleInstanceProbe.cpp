// One launch of the single-instance hand-over, for the tests that start
// several at once: "single_instance_probe NAME WANTED LOCK" (the socket
// NAME, the lock file LOCK). A launch that does not run prints
// "handed-over", "refused", "ending", "unanswered", "blocked" or
// "read-only" and says its problem on standard error. The running copy
// prints "running" at once and stays until WANTED messages have come or its
// standard input closes (a minute at most, against a hang); it then ends
// the line with the number of messages it received: "running N". Whatever
// comes on its standard input begins its quit: it stops listening. A launch waits up to 30 s
// for a copy that holds the lock but is still starting.
#include "platform/gui/SingleInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    platform::SingleInstance::Place place;
    place.serverName = QString::fromLocal8Bit(argv[1]);
    place.lockFile = QString::fromLocal8Bit(argv[3]);
    platform::SingleInstance single(place);
    const int wanted = QByteArray(argv[2]).toInt();
    int received = 0;
    QObject::connect(&single, &platform::SingleInstance::messageReceived, [&received, wanted] {
        if (++received >= wanted)
            QCoreApplication::quit();
    });
    using Role = platform::SingleInstance::Role;
    const char *ended = nullptr; // what a launch that does not run says
    switch (single.start(QStringLiteral("reopen"), 30000)) {
    case Role::HandedOver: ended = "handed-over"; break;
    case Role::Refused: ended = "refused"; break;
    case Role::Ending: ended = "ending"; break;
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
    // The tests watch for this word to know which launch runs.
    std::fputs("running", stdout);
    std::fflush(stdout);
    if (received < wanted) {
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&input, &single] {
            char buffer[256];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got > 0)
                single.stopListening();
            if (got == 0 || (got < 0 && errno != EINTR)) {
                input.setEnabled(false);
                QCoreApplication::quit();
            }
        });
        QTimer::singleShot(60000, &app, &QCoreApplication::quit);
        app.exec();
    }
    std::printf(" %d\n", received);
    return 0;
}
