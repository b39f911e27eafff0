#pragma once

#include <QTimer>

class UpdateChecker;

// The update-check timer. Mode 0 is off, 1 fires once, 2 repeats. With a
// checker set, each tick that finds the daily check due (see
// updateschedule::isBackgroundCheckDue) starts it there.
class Cron : public QTimer {
    Q_OBJECT
public:
    enum Mode { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    explicit Cron(int periodMs, QObject *parent = nullptr);

    int mode() const { return mode_; }
    void setMode(int mode);

    int ticks() const { return ticks_; }

    // The checker outlives the timer's ticks.
    void setBackgroundCheck(UpdateChecker *checker) { checker_ = checker; }

signals:
    void Action();

private:
    void tick();

    UpdateChecker *checker_ = nullptr;
    int mode_ = ModeOff;
    int ticks_ = 0;
};
