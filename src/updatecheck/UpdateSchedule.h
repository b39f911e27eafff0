#pragma once

#include <QDateTime>

#include <optional>

namespace updateschedule {

// The daily background check waits more than this after the last check.
inline constexpr qint64 kCheckIntervalMs = 86400LL * 1000;

// Whether a tick of the schedule starts a background check: no check is
// under way and more than a day has passed since lastCheck. A missing or
// invalid lastCheck means that no check has run yet; a lastCheck in the
// future (a clock set back) waits until the clock has passed it by a day.
bool isBackgroundCheckDue(const QDateTime &now, const std::optional<QDateTime> &lastCheck,
                          bool checkInProgress);

} // namespace updateschedule
