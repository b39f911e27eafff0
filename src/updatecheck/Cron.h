#pragma once

#include <QDateTime>
#include <QTimer>

#include <functional>
#include <optional>

// The update-check timer. Mode 0 is off, 1 fires once, 2 repeats. With a
// background check set, each tick that finds the check due (see
// updateschedule::isBackgroundCheckDue) sets the shared in-progress flag
// and then starts the check, so that no other check can begin in between.
class Cron : public QTimer {
    Q_OBJECT
public:
    enum Mode { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    // What the daily background check needs from its owner.
    struct BackgroundCheck {
        // The moment the last check ended (LastUpdateCheck); none when no
        // date is stored.
        std::function<std::optional<QDateTime>()> lastCheck;
        // The flag that every update check shares: set while one runs.
        bool *checkInProgress = nullptr;
        // Starts one background check; its outcome clears the flag.
        std::function<void()> startCheck;
    };

    explicit Cron(int periodMs, QObject *parent = nullptr);

    int mode() const { return mode_; }
    void setMode(int mode);

    int ticks() const { return ticks_; }

    void setBackgroundCheck(BackgroundCheck check) { background_ = std::move(check); }

signals:
    void Action();

private:
    void tick();

    BackgroundCheck background_;
    int mode_ = ModeOff;
    int ticks_ = 0;
};
