#include "updatecheck/Cron.h"

Cron::Cron(int periodMs, QObject *parent) : QTimer(parent)
{
    setInterval(periodMs);
    connect(this, &QTimer::timeout, this, [this] {
        ++ticks_;
        if (mode_ == ModeSingle)
            setMode(ModeOff);
        emit Action();
    });
}

void Cron::setMode(int mode)
{
    mode_ = mode;
    if (mode == ModeOff) {
        stop();
        return;
    }
    setSingleShot(mode == ModeSingle);
    start();
}
