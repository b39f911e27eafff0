#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QSocketNotifier;

namespace platform {

// The signals with which a desktop or a terminal asks a program to end:
// TERM (the session ends, `kill`), HUP (the terminal that started it
// closed) and INT (Ctrl+C in that terminal). From the moment an instance
// is made, each of them is caught: the handler only writes the signal's
// number into a socket pair, so the program ends in its own order instead
// of at once. A signal that was ignored when the program was launched
// (`nohup` ignores HUP; a shell without job control starts a background
// job with INT ignored) stays ignored. Made first thing in main, it
// catches the signals of the whole launch; once report() has been called,
// every signal caught, those caught before too, is reported through
// `received` from the event loop of the thread that called it. Each report
// is a call of its own, made after the socket's notification has returned,
// so that a receiver may end the program, run a modal loop or delete this
// object. One instance at a time; its end puts back the handlers it
// replaced.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Empty while the signals are caught; else what failed ("socketpair:
    // Too many open files"), and each signal keeps the action it had.
    QString problem() const { return problem_; }

    // Starts the reports; needs Qt's application object, which owns what
    // watches the socket pair (nothing is reported once it is gone).
    void report();

signals:
    void received(int signalNumber);

private:
    void readPending();

    bool caught_ = false;
    QString problem_;
    QPointer<QSocketNotifier> notifier_;
};

} // namespace platform
