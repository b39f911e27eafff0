/*
 * Drives the update-check timer. setMode stops it or starts it as single-shot or repeating, and
 * every timeout runs tick, which counts, emits Action and may start the background check.
 */
#include "updatecheck/Cron.h"

#include "updatecheck/UpdateChecker.h"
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
    // A single-shot timer marks itself off before Action, so mode() already reads ModeOff for its
    // handlers.
    if (mode_ == ModeSingle)
        setMode(ModeOff);
    emit Action();
    if (checker_
        && updateschedule::isBackgroundCheckDue(QDateTime::currentDateTimeUtc(), checker_->lastCheck(),
                                                checker_->isRunning()))
        checker_->start(UpdateChecker::Origin::Schedule);
}
