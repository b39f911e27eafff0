#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QProcess;
class QSocketNotifier;

// Hands one message to the system's `mail` command: started directly with
// an argument vector (never through a shell), the body on its standard
// input, and no descriptor of the program's but standard input, output and
// error. Each start() that returns true ends in exactly one finished(),
// unless abort() comes first.
//
// The standard input is a pipe of this object's own, whose reading end it
// keeps open too: what the pipe still holds is what `mail` has not read. A
// message that fits into the pipe is thus never taken for one that `mail`
// has read.
//
// A `mail` that ends with 0 has sent the message only when it has read it
// all: one that leaves any of it unread has not.
//
// A `mail` that has read the whole message is never stopped: it may still
// be handing the message on. One that has not ended in time, or whose
// command object goes first, is left to end on its own and reaped when it
// does; one still running when the program ends runs on to its end (it
// holds no descriptor of the program's but its standard error). A `mail`
// that has not read the whole message cannot send it and is stopped when
// its time is up or its command object goes.
//
// `mail` is looked up on PATH when the message is started. The package to
// install on Debian is bsd-mailx (with a mail transport such as exim4 or
// postfix to deliver).
class MailCommand : public QObject {
    Q_OBJECT
public:
    enum class Result {
        Sent,     // `mail` read the whole message and exited with 0
        Missing,  // no `mail` on PATH, or it could not be started
        NoPipe,   // no pipe to `mail` could be made; it was not started
        Failed,   // `mail` exited with another status
        EndedBySignal, // `mail` was ended by a signal
        Unread,   // `mail` exited with 0 without reading the whole message
        TimedOut, // `mail` had not read the whole message when its time was up and was killed
        Unconfirmed // `mail` read the whole message but did not end in time
    };

    static constexpr int kDefaultTimeoutMs = 30000;

    explicit MailCommand(QObject *parent = nullptr);
    // Gives the command under way up (giveUp()).
    ~MailCommand() override;

    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    // The arguments: -s <subject> -- <address>. The "--" ends the options,
    // so no address can be taken for one.
    static QStringList arguments(const QString &subject, const QString &address);

    // The standard input: the body as UTF-8, followed by one LF.
    static QByteArray input(const QString &body);

    // Starts `mail`; returns at once. False, and nothing starts, while a
    // message is under way.
    bool start(const QString &subject, const QString &address, const QString &body);

    bool isRunning() const { return running_; }
    // Whether the `mail` under way has read the whole message: it may send
    // it, whatever becomes of this object or the program.
    bool hasReadTheMessage() const;

    // Ends the command under way, if any; no finished() follows.
    void abort();
    // Gives the command under way up, if any, as its owner goes: a `mail`
    // that has read the whole message is left to run to its end, also past
    // the program's (true); any other is stopped (false). No finished()
    // follows.
    bool giveUp();

signals:
    // code: `mail`'s exit status when Failed, the signal's number when
    // EndedBySignal, the system's error number when NoPipe, else 0.
    void finished(MailCommand::Result result, int code);

private:
    void launch(quint64 serial, const QStringList &args, const QByteArray &bytes);
    void writeInput();
    void dropInputReady();
    qint64 unreadInput() const;
    void closeInput();
    void timedOut();
    void leaveToEnd();
    void processFinished(int exitCode, int exitStatus);
    void release();
    void finish(Result result, int exitCode);

    QProcess *process_ = nullptr;
    QTimer timeout_;
    quint64 serial_ = 0;
    QByteArray unwritten_;   // what has not gone into the pipe yet
    int inputFd_ = -1;       // the pipe's writing end, until the message is in
    int pipeReadFd_ = -1;    // the pipe's reading end, kept to see what `mail` has not read
    QSocketNotifier *inputReady_ = nullptr;
    int timeoutMs_ = kDefaultTimeoutMs;
    bool running_ = false;
};
