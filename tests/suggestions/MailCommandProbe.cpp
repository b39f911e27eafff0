// One hand-over to `mail` (found on PATH) in a program that ends while
// `mail` still runs, for the tests of what the program's end does to it:
// "mail_command_probe under-way" ends once `mail` has read the whole
// message, the command still under way; "mail_command_probe time-up" ends
// once the command's time (2 s) is up with `mail` still running. Prints
// "ending" as the program ends, "failed" when it got no further.
#include "suggestions/MailCommand.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const bool timeUp = std::strcmp(argv[1], "time-up") == 0;
    auto mail = std::make_unique<MailCommand>();
    mail->setTimeoutMs(2000);
    std::optional<MailCommand::Result> result;
    QObject::connect(mail.get(), &MailCommand::finished, [&result](MailCommand::Result r) { result = r; });
    mail->start(QStringLiteral("subject"), QStringLiteral("someone@example.org"), QStringLiteral("the message"));
    const QDeadlineTimer deadline(20000);
    const auto ready = [&] {
        return timeUp ? result.has_value() : mail->hasReadTheMessage();
    };
    while (!ready() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool reached = timeUp ? result == MailCommand::Result::Unconfirmed : mail->hasReadTheMessage();
    std::puts(reached ? "ending" : "failed");
    // The command goes before the application object, as in the program.
    mail.reset();
    return reached ? 0 : 1;
}
