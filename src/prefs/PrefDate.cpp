#include "prefs/PrefDate.h"

#include <QTimeZone>
#include <cmath>

QDateTime PrefDate::epoch()
{
    return QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
}

PrefDate PrefDate::now()
{
    return fromDateTime(QDateTime::currentDateTimeUtc());
}

PrefDate PrefDate::fromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return PrefDate();
    const qint64 ms = dateTime.toMSecsSinceEpoch() - epoch().toMSecsSinceEpoch();
    return PrefDate(static_cast<double>(ms) / 1000.0);
}

QDateTime PrefDate::toDateTime() const
{
    // Qt's range is far beyond any real date; anything outside +-1e14
    // seconds (about three million years) is refused rather than overflowed.
    if (!std::isfinite(totalSeconds_) || std::fabs(totalSeconds_) > 1e14)
        return QDateTime();
    const auto ms = static_cast<qint64>(std::llround(totalSeconds_ * 1000.0));
    return epoch().addMSecs(ms);
}
