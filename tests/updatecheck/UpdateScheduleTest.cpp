#include "support/CaseName.h"
#include "updatecheck/Cron.h"
#include "updatecheck/UpdateSchedule.h"

#include <QTest>

#include <gtest/gtest.h>

using updateschedule::isBackgroundCheckDue;

namespace {

const QDateTime kNow = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

struct ScheduleCase {
    const char *name;
    std::optional<QDateTime> lastCheck;
    bool inProgress;
    bool due;
};

void PrintTo(const ScheduleCase &c, std::ostream *os)
{
    *os << c.name;
}

class UpdateSchedule : public testing::TestWithParam<ScheduleCase> {};

TEST_P(UpdateSchedule, StartsOnceADayHasPassed)
{
    const ScheduleCase &c = GetParam();
    EXPECT_EQ(isBackgroundCheckDue(kNow, c.lastCheck, c.inProgress), c.due);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateSchedule,
    testing::Values(ScheduleCase{"ExactlyADay", kNow.addSecs(-86400), false, false},
                    ScheduleCase{"ADayAndASecond", kNow.addSecs(-86401), false, true},
                    ScheduleCase{"ADayAndAMoment", kNow.addMSecs(-86400001), false, true},
                    ScheduleCase{"AnHourAgo", kNow.addSecs(-3600), false, false},
                    ScheduleCase{"CheckInProgress", kNow.addSecs(-86401 * 3), true, false},
                    ScheduleCase{"NeverStored", std::nullopt, false, true},
                    ScheduleCase{"NeverStoredWhileAnotherRuns", std::nullopt, true, false},
                    ScheduleCase{"Invalid", QDateTime(), false, true},
                    ScheduleCase{"TheFirstLaunchsDate", QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC),
                                 false, true},
                    ScheduleCase{"InTheFuture", kNow.addSecs(3600), false, false},
                    ScheduleCase{"FarInTheFuture", kNow.addDays(400), false, false}),
    testsupport::CaseName());

// A Cron of a short period and a background check that records its starts.
struct Schedule {
    explicit Schedule(std::optional<QDateTime> last) : lastCheck(std::move(last))
    {
        cron.setBackgroundCheck({[this] { return lastCheck; }, &inProgress, [this] {
                                     flagSetAtStart = inProgress;
                                     ++starts;
                                 }});
    }

    void waitTicks(int count)
    {
        const int target = cron.ticks() + count;
        for (int waited = 0; cron.ticks() < target && waited < 10000; waited += 10)
            QTest::qWait(10);
    }

    Cron cron{5};
    std::optional<QDateTime> lastCheck;
    bool inProgress = false;
    bool flagSetAtStart = false;
    int starts = 0;
};

TEST(Cron, ADueTickSetsTheFlagThenStartsOneCheck)
{
    Schedule s(QDateTime::currentDateTimeUtc().addDays(-2));
    s.cron.setMode(Cron::ModeMultiple);
    s.waitTicks(5);
    EXPECT_EQ(s.starts, 1);
    EXPECT_TRUE(s.flagSetAtStart);
    EXPECT_TRUE(s.inProgress);

    // The check ends: it stored its date and cleared the flag.
    s.lastCheck = QDateTime::currentDateTimeUtc();
    s.inProgress = false;
    s.waitTicks(5);
    EXPECT_EQ(s.starts, 1);
}

TEST(Cron, NoTickStartsACheckWhileAnotherRuns)
{
    Schedule s(std::nullopt);
    s.inProgress = true;
    s.cron.setMode(Cron::ModeMultiple);
    s.waitTicks(5);
    EXPECT_EQ(s.starts, 0);
}

TEST(Cron, ModeOffTicksNever)
{
    Schedule s(std::nullopt);
    s.cron.setMode(Cron::ModeMultiple);
    s.waitTicks(1);
    s.cron.setMode(Cron::ModeOff);
    const int ticks = s.cron.ticks();
    EXPECT_FALSE(s.cron.isActive());
    QTest::qWait(60);
    EXPECT_EQ(s.cron.ticks(), ticks);
    EXPECT_EQ(s.starts, 1);
}

} // namespace
