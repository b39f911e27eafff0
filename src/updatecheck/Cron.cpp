#include "updatecheck/Cron.h"

#include "updatecheck/UpdateSchedule.h"

Cron::Cron(int periodMs, QObject *parent) : QTimer(parent)
{
    setInterval(periodMs);
    connect(this, &QTimer::timeout, this, &Cron::tick);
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

void Cron::tick()
{
    ++ticks_;
    if (mode_ == ModeSingle)
        setMode(ModeOff);
    emit Action();
    if (!background_.checkInProgress || !background_.lastCheck || !background_.startCheck)
        return;
    if (!updateschedule::isBackgroundCheckDue(QDateTime::currentDateTimeUtc(), background_.lastCheck(),
                                              *background_.checkInProgress))
        return;
    *background_.checkInProgress = true;
    background_.startCheck();
}
