#include "platform/core/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kCaught[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCaughtCount = int(std::size(kCaught));

// The socket pair: the handler writes into [0], the event loop reads [1].
int pair[2] = {-1, -1};

// What each signal did before the instance caught it.
struct sigaction replaced[kCaughtCount];

bool isIgnored(const struct sigaction &action)
{
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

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

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    Q_ASSERT(pair[0] < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
        problem_ = QStringLiteral("socketpair: ") + qt_error_string(errno);
        pair[0] = pair[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int k = 0; k < kCaughtCount; ++k) {
        ::sigaction(kCaught[k], nullptr, &replaced[k]);
        // Whoever launched the program asked it not to end by this signal.
        if (!isIgnored(replaced[k]))
            ::sigaction(kCaught[k], &action, nullptr);
    }
    caught_ = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!caught_)
        return;
    for (int k = 0; k < kCaughtCount; ++k)
        ::sigaction(kCaught[k], &replaced[k], nullptr);
    delete notifier_.data();
    ::close(pair[0]);
    ::close(pair[1]);
    pair[0] = pair[1] = -1;
}

void TerminationSignals::report()
{
    Q_ASSERT(QCoreApplication::instance());
    if (!caught_ || notifier_)
        return;
    notifier_ = new QSocketNotifier(pair[1], QSocketNotifier::Read, QCoreApplication::instance());
    // A signal caught before is waiting in the socket: the notifier fires
    // at the loop's first turn.
    connect(notifier_.data(), &QSocketNotifier::activated, this, &TerminationSignals::readPending);
}

// Runs from the notifier's activation: each number read is reported in a
// call of its own, once the activation has returned.
void TerminationSignals::readPending()
{
    char numbers[16];
    for (;;) {
        const ssize_t got = ::read(pair[1], numbers, sizeof numbers);
        if (got <= 0)
            return;
        for (ssize_t k = 0; k < got; ++k) {
            const int signalNumber = numbers[k];
            QMetaObject::invokeMethod(
                this, [this, signalNumber] { emit received(signalNumber); }, Qt::QueuedConnection);
        }
    }
}

} // namespace platform
