/*
 * Keeps the state of the single check. start moves it from Idle to Checking and fills check_'s
 * product fields. The check's CallError and CallUpdateAvailable lead to checkFailed and
 * updateFound, and abort or updateShown bring it back to Idle. Every return to Idle emits finished
 * with the origin that start stored.
 */
#include "updatecheck/UpdateChecker.h"

#include "prefs/PrefDate.h"
#include "prefs/Settings.h"
#include "resources/AppTypeConst.h"

UpdateChecker::UpdateChecker(Settings &settings, const AppTypeConst &edition, QObject *parent)
    : QObject(parent), settings_(settings), edition_(edition)
{
    connect(&check_, &VersionCheckClass::CallError, this, &UpdateChecker::checkFailed);
    connect(&check_, &VersionCheckClass::CallUpdateAvailable, this, &UpdateChecker::updateFound);
}

bool UpdateChecker::start(Origin origin, const QString &language)
{
    // A start while Checking or ShowingUpdate is refused before any field changes, so origin_
    // still names the running check.
    if (isRunning())
        return false;
    // The state is set before started is emitted, so isRunning() is already true for its handlers.
    state_ = State::Checking;
    origin_ = origin;
    check_.productLocalization = language;
    check_.productName = edition_.ApplicationName;
    check_.productTag = edition_.versionCheckingTag;
    check_.productVersion = edition_.version;
    emit started(origin);
    check_.CallCheckForUpdate();
    return true;
}

void UpdateChecker::abort()
{
    if (state_ != State::Checking)
        return;
    check_.abort();
    state_ = State::Idle;
    emit finished(origin_);
}

void UpdateChecker::updateShown()
{
    if (state_ != State::ShowingUpdate)
        return;
    state_ = State::Idle;
    emit finished(origin_);
}

std::optional<QDateTime> UpdateChecker::lastCheck() const
{
    const PrefDate last = settings_.lastUpdateCheck();
    // A date never set gives no time, which the schedule treats as due at once.
    if (last.isNever())
        return std::nullopt;
    return last.toDateTime();
}

void UpdateChecker::checkFailed(int code)
{
    settings_.setLastUpdateCheck(PrefDate::now());
    emit failed(origin_, code);
    // A handler of failed may have ended the check (abort); a handler of
    // finished may start the next one.
    if (state_ != State::Checking)
        return;
    state_ = State::Idle;
    emit finished(origin_);
}

void UpdateChecker::updateFound()
{
    settings_.setLastUpdateCheck(PrefDate::now());
    // No finished here: the check stays running until updateShown.
    state_ = State::ShowingUpdate;
    emit updateAvailable(origin_);
}
