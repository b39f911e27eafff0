/*
 * Decides whether a tick of the schedule should start the background check.
 */
#include "updatecheck/UpdateSchedule.h"

namespace updateschedule {

bool isBackgroundCheckDue(const QDateTime &now, const std::optional<QDateTime> &lastCheck,
                          bool checkInProgress)
{
    if (checkInProgress)
        return false;
    if (!lastCheck || !lastCheck->isValid())
        return true;
    // Exactly one day after the last check is not yet due; one millisecond more is.
    return lastCheck->msecsTo(now) > kCheckIntervalMs;
}

} // namespace updateschedule
