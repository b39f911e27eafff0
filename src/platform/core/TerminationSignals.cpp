#include "platform/core/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kCaught[] = {SIGTERM, SIGHUP, SIGINT};

// The socket pair: the handler writes into [0], the event loop reads [1].
int pair[2] = {-1, -1};

// Async-signal-safe: one write of one byte, errno kept for the code the
// signal interrupted. A full socket drops the byte; one pending byte is
// enough to wake the loop.
extern "C" void onSignal(int signalNumber)
{
    const int saved = errno;
    const char number = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pair[0], &number, 1);
    errno = saved;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kCaught)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    Q_ASSERT(pair[0] < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
        pair[0] = pair[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(pair[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    setHandler(onSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    setHandler(SIG_DFL);
    delete notifier_;
    ::close(pair[0]);
    ::close(pair[1]);
    pair[0] = pair[1] = -1;
}

void TerminationSignals::readPending()
{
    char numbers[16];
    for (;;) {
        const ssize_t got = ::read(pair[1], numbers, sizeof numbers);
        if (got <= 0)
            return;
        for (ssize_t k = 0; k < got; ++k)
            emit received(int(numbers[k]));
    }
}

} // namespace platform
