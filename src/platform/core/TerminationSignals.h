#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// The signals with which a desktop or a terminal asks a program to end:
// TERM (the session ends, `kill`), HUP (the terminal that started it
// closed) and INT (Ctrl+C in that terminal). While an instance lives, each
// of them is caught and reported through `received`, on the thread that
// made the instance, from its event loop: the handler only writes the
// signal's number into a socket pair that the loop watches, so the program
// ends in its own order instead of at once. One instance at a time; its
// end gives the signals back their default action.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Whether the signals are caught (the socket pair could be made).
    bool isActive() const { return notifier_ != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier *notifier_ = nullptr;
};

} // namespace platform
