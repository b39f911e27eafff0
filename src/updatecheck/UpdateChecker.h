#pragma once

#include "updatecheck/VersionCheckClass.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

class AppTypeConst;
class Settings;

// The application's update check: at most one runs at a time, and this
// object owns it. The File menu, the daily schedule and the preferences
// window's Check Now start it here; whoever shows an update found tells it
// when the update window has closed.
//
// A check runs from start() until its outcome has been handled: a failure
// ends it at once (failed, then finished), an update found keeps it running
// while the update is shown (updateAvailable, and finished once
// updateShown() is called). Every outcome stores the time of the check
// (LastUpdateCheck), failures included, so that a failed check also counts
// as a check for the schedule.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    // Who started the check; each reports a failure its own way.
    enum class Origin { Menu, Schedule, Preferences };
    Q_ENUM(Origin)

    // The language whose record the File menu's and the schedule's checks
    // read.
    static QString defaultLanguage() { return QStringLiteral("english"); }

    // The settings and the edition's constants live as long as the checker.
    UpdateChecker(Settings &settings, const AppTypeConst &edition, QObject *parent = nullptr);

    // Starts a check for the edition's product that reads the record of
    // the language; returns at once. Refused (false, nothing signalled)
    // while a check runs.
    bool start(Origin origin, const QString &language = defaultLanguage());

    bool isRunning() const { return state_ != State::Idle; }
    // Who started the running check (or the last one).
    Origin origin() const { return origin_; }

    // The check object: its site properties may be set before a start
    // (empty ones take the maker's site), and after updateAvailable its
    // results describe the update.
    VersionCheckClass &check() { return check_; }
    const VersionCheckClass &check() const { return check_; }

    // Ends a check whose outcome has not arrived: no outcome follows, and
    // finished is signalled. Nothing happens otherwise.
    void abort();

    // The update found has been shown and its window has closed: the check
    // ends. Nothing happens when no update is being shown.
    void updateShown();

    // The moment the last check ended; none when no check has run.
    std::optional<QDateTime> lastCheck() const;

signals:
    void started(UpdateChecker::Origin origin);
    // The check has ended; isRunning() is false.
    void finished(UpdateChecker::Origin origin);
    // The outcome of a check that found no update to offer (code: see
    // VersionCheckClass), signalled while the check still runs; finished
    // follows once every handler has returned.
    void failed(UpdateChecker::Origin origin, int code);
    // The versions file offers a newer version (check()'s results); the
    // check runs on until updateShown().
    void updateAvailable(UpdateChecker::Origin origin);

private:
    enum class State { Idle, Checking, ShowingUpdate };

    void checkFailed(int code);
    void updateFound();

    Settings &settings_;
    const AppTypeConst &edition_;
    VersionCheckClass check_;
    State state_ = State::Idle;
    Origin origin_ = Origin::Menu;
};
