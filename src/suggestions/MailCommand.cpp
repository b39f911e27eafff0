#include "suggestions/MailCommand.h"

#include <QList>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Runs in the child between fork and exec, so it makes system calls only.
// Every descriptor above standard error is closed when `mail` starts: the
// program's own (its sockets, its files) are none of `mail`'s business.
// Those that QProcess needs until the exec close with it as before.
void closeOtherDescriptorsOnExec()
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // A kernel older than 5.11: one descriptor at a time.
    rlimit limit{};
    const rlim_t last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < (1U << 20) ? limit.rlim_cur
                                                                                               : (1U << 20);
    for (int fd = 3; static_cast<rlim_t>(fd) < last; ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

// The `mail` commands that were left to end on their own, each having read
// its whole message: each is deleted, and so reaped, when it ends. Those
// still running when the program ends run on to their end: deleting a
// QProcess would kill its process, so theirs are never deleted, and the
// process, no longer the child of a running program, is reaped by the
// system. The list holds each of them until it is deleted, and is itself
// never destroyed: what runs on stays reachable to the program's end, as
// it is no leak.
QList<QProcess *> &leftToEnd()
{
    static auto *const processes = new QList<QProcess *>;
    return *processes;
}

void leaveToEndOnItsOwn(QProcess *process)
{
    process->setParent(nullptr);
    leftToEnd().append(process);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QObject::destroyed, process, [process] { leftToEnd().removeOne(process); });
}

} // namespace

MailCommand::MailCommand(QObject *parent) : QObject(parent)
{
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, &MailCommand::timedOut);
}

MailCommand::~MailCommand()
{
    giveUp();
}

QStringList MailCommand::arguments(const QString &subject, const QString &address)
{
    return {QStringLiteral("-s"), subject, QStringLiteral("--"), address};
}

// The body goes to `mail` unchanged. A line that begins with "~" is not
// taken as a command: bsd-mailx (and GNU mailutils' mail) read such
// escapes only while their standard input is a terminal, and here it is a
// pipe. For the same reason a line of a single "." does not end the text.
QByteArray MailCommand::input(const QString &body)
{
    return body.toUtf8() + '\n';
}

bool MailCommand::start(const QString &subject, const QString &address, const QString &body)
{
    if (running_)
        return false;
    running_ = true;
    timeout_.start(timeoutMs_);
    // Started from the event loop, so that even a `mail` that cannot start
    // is reported after start() has returned.
    const quint64 serial = ++serial_;
    QTimer::singleShot(0, this, [this, serial, args = arguments(subject, address), bytes = input(body)] {
        if (serial == serial_)
            launch(serial, args, bytes);
    });
    return true;
}

void MailCommand::launch(quint64 serial, const QStringList &args, const QByteArray &bytes)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("mail"));
    if (program.isEmpty()) {
        finish(Result::Missing, 0);
        return;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        finish(Result::NoPipe, errno);
        return;
    }
    pipeReadFd_ = pipeFds[0];
    inputFd_ = pipeFds[1];
    ::fcntl(inputFd_, F_SETFL, ::fcntl(inputFd_, F_GETFL) | O_NONBLOCK);
    process_ = new QProcess(this);
    process_->setProgram(program);
    process_->setArguments(args);
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int stdinFd = pipeReadFd_;
    process_->setChildProcessModifier([stdinFd] {
        ::dup2(stdinFd, STDIN_FILENO);
        closeOtherDescriptorsOnExec();
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(Result::Missing, 0);
    });
    connect(process_, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) { processFinished(exitCode, status); });
    process_->start(QIODevice::ReadOnly);
    if (serial != serial_)
        return; // it could not start and has been reported
    unwritten_ = bytes;
    writeInput();
}

// Puts as much of the message into the pipe as it takes now, and the rest
// when it has room again; the writing end is closed once all is in, which
// ends `mail`'s input. The pipe always has a reader (this object), so a
// `mail` that is gone never makes a write fail: its end is reported by
// finished(). A write that fails otherwise leaves the rest unwritten, and
// `mail` is stopped at its time.
void MailCommand::writeInput()
{
    while (!unwritten_.isEmpty()) {
        const ssize_t written = ::write(inputFd_, unwritten_.constData(), static_cast<size_t>(unwritten_.size()));
        if (written > 0) {
            unwritten_.remove(0, written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!inputReady_) {
                inputReady_ = new QSocketNotifier(inputFd_, QSocketNotifier::Write, this);
                connect(inputReady_, &QSocketNotifier::activated, this, &MailCommand::writeInput);
            }
            inputReady_->setEnabled(true);
            return;
        }
        if (inputReady_)
            inputReady_->setEnabled(false);
        return;
    }
    dropInputReady();
    ::close(std::exchange(inputFd_, -1));
}

// The notifier may be inside its own signal now: it goes from the event loop.
void MailCommand::dropInputReady()
{
    if (QSocketNotifier *notifier = std::exchange(inputReady_, nullptr)) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
}

// How much of the message `mail` has not read: what is still to be
// written and what the pipe holds. Unknown counts as unread.
qint64 MailCommand::unreadInput() const
{
    int inPipe = 0;
    if (pipeReadFd_ < 0 || ::ioctl(pipeReadFd_, FIONREAD, &inPipe) != 0)
        return unwritten_.size() + 1;
    return unwritten_.size() + inPipe;
}

bool MailCommand::hasReadTheMessage() const
{
    return process_ && inputFd_ < 0 && unreadInput() == 0;
}

void MailCommand::closeInput()
{
    dropInputReady();
    if (inputFd_ >= 0)
        ::close(std::exchange(inputFd_, -1));
    if (pipeReadFd_ >= 0)
        ::close(std::exchange(pipeReadFd_, -1));
    unwritten_.clear();
}

// Time is up. A `mail` that has read the whole message may still be
// handing it on: it is left to end by itself, and no one sends it again.
// One that has not read it all (however much of it the pipe holds) cannot
// send it and is stopped.
void MailCommand::timedOut()
{
    if (!process_ || process_->state() == QProcess::NotRunning || unreadInput() > 0) {
        finish(Result::TimedOut, 0);
        return;
    }
    leaveToEnd();
    finish(Result::Unconfirmed, 0);
}

// A QProcess reports the number of the signal that ended its process as
// the exit code of a crash.
void MailCommand::processFinished(int exitCode, int exitStatus)
{
    if (exitStatus != QProcess::NormalExit)
        finish(Result::EndedBySignal, exitCode);
    else if (exitCode == 0)
        finish(unreadInput() > 0 ? Result::Unread : Result::Sent, 0);
    else
        finish(Result::Failed, exitCode);
}

void MailCommand::abort()
{
    release();
}

bool MailCommand::giveUp()
{
    const bool left = process_ && process_->state() != QProcess::NotRunning && hasReadTheMessage();
    if (left)
        leaveToEnd();
    release();
    return left;
}

// The `mail` under way, having read the whole message, is no longer this
// object's: it runs on by itself.
void MailCommand::leaveToEnd()
{
    QProcess *process = std::exchange(process_, nullptr);
    process->disconnect(this);
    closeInput();
    leaveToEndOnItsOwn(process);
}

// Stops the time-out and lets the process go: one still running is killed,
// before its input ends, so that it never takes a part for the whole.
// The process may be inside one of its own signals now, so it is deleted
// from the event loop; it stops being a child, so that deleting this object
// from the handler of finished() does not delete it at once.
void MailCommand::release()
{
    timeout_.stop();
    ++serial_;
    running_ = false;
    if (QProcess *process = std::exchange(process_, nullptr)) {
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(1000);
        }
        process->setParent(nullptr);
        process->deleteLater();
    }
    closeInput();
}

void MailCommand::finish(Result result, int exitCode)
{
    release();
    emit finished(result, exitCode);
}
