#pragma once

#include <QTimer>

// The update-check timer. Mode 0 is off, 1 fires once, 2 repeats; each tick
// emits Action. Nothing starts a check from its ticks yet.
class Cron : public QTimer {
    Q_OBJECT
public:
    enum Mode { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    explicit Cron(int periodMs, QObject *parent = nullptr);

    int mode() const { return mode_; }
    void setMode(int mode);

    int ticks() const { return ticks_; }

signals:
    void Action();

private:
    int mode_ = ModeOff;
    int ticks_ = 0;
};
