#include "suggestions/MailCommand.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

#include <fcntl.h>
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

// The `mail` commands that were left to end on their own: each is deleted,
// and so reaped, when it ends; those still running when the program ends
// are ended then, with the application object.
class LeftToEnd : public QObject {
public:
    static void adopt(QProcess *process)
    {
        static QPointer<LeftToEnd> keeper;
        if (!keeper)
            keeper = new LeftToEnd(QCoreApplication::instance());
        process->setParent(keeper);
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    }

    ~LeftToEnd() override
    {
        for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
            process->disconnect();
            process->kill();
            process->waitForFinished(1000);
        }
    }

private:
    using QObject::QObject;
};

} // namespace

MailCommand::MailCommand(QObject *parent) : QObject(parent)
{
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, &MailCommand::timedOut);
}

MailCommand::~MailCommand()
{
    release();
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
    process_ = new QProcess(this);
    process_->setProgram(program);
    process_->setArguments(args);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setChildProcessModifier(closeOtherDescriptorsOnExec);
    inputLeft_ = bytes.size();
    connect(process_, &QProcess::bytesWritten, this, [this](qint64 written) { inputLeft_ -= written; });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(Result::Missing, 0);
    });
    connect(process_, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) { processFinished(exitCode, status); });
    process_->start(QIODevice::ReadWrite);
    if (serial != serial_)
        return; // it could not start and has been reported
    process_->write(bytes);
    process_->closeWriteChannel();
}

// Time is up. A `mail` that has the whole message on its input may still be
// handing it on: it is left to end by itself, and no one sends it again. One
// that has not taken it all cannot send it and is stopped.
void MailCommand::timedOut()
{
    if (!process_ || inputLeft_ > 0 || process_->state() == QProcess::NotRunning) {
        finish(Result::TimedOut, 0);
        return;
    }
    QProcess *process = std::exchange(process_, nullptr);
    process->disconnect(this);
    LeftToEnd::adopt(process);
    finish(Result::Unconfirmed, 0);
}

void MailCommand::processFinished(int exitCode, int exitStatus)
{
    if (exitStatus == QProcess::NormalExit && exitCode == 0)
        finish(Result::Sent, 0);
    else
        finish(Result::Failed, exitStatus == QProcess::NormalExit ? exitCode : -1);
}

void MailCommand::abort()
{
    release();
}

// Stops the time-out and lets the process go: one still running is killed.
// The process may be inside one of its own signals now, so it is deleted
// from the event loop; it stops being a child, so that deleting this object
// from the handler of finished() does not delete it at once.
void MailCommand::release()
{
    timeout_.stop();
    ++serial_;
    running_ = false;
    inputLeft_ = 0;
    if (!process_)
        return;
    QProcess *process = process_;
    process_ = nullptr;
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(1000);
    }
    process->setParent(nullptr);
    process->deleteLater();
}

void MailCommand::finish(Result result, int exitCode)
{
    release();
    emit finished(result, exitCode);
}
