#pragma once

#include <QDateTime>

// A date as the preferences file keeps it: seconds since 1904-01-01
// 00:00:00 UTC. A count of 0 means "never" (the last update check).
class PrefDate {
public:
    PrefDate() = default;
    explicit PrefDate(double totalSeconds) : totalSeconds_(totalSeconds) {}

    static PrefDate now();
    static PrefDate fromDateTime(const QDateTime &dateTime);
    static QDateTime epoch(); // 1904-01-01 00:00:00 UTC

    double totalSeconds() const { return totalSeconds_; }
    bool isNever() const { return totalSeconds_ == 0.0; }

    // The date in UTC; an invalid QDateTime for counts out of Qt's range.
    QDateTime toDateTime() const;

    friend bool operator==(const PrefDate &, const PrefDate &) = default;

private:
    double totalSeconds_ = 0.0;
};
