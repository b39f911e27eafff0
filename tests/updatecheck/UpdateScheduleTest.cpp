/*
 * Tests when a background update check is due and how Cron starts one. isBackgroundCheckDue is run
 * over a table of last-check times against a fixed now: a check is due once more than a day has
 * passed or no valid time is stored, and not while another check runs. The Schedule helper builds
 * a checker over settings of its own and points it at a server that never answers, so a started
 * check stays running. A Cron is then driven through setMode and waitTicks.
 */
#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"
#include "resources/AppTypeConst.h"
#include "support/CaseName.h"
#include "support/LoopbackServer.h"
#include "updatecheck/Cron.h"
#include "updatecheck/UpdateChecker.h"
#include "updatecheck/UpdateSchedule.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using updateschedule::isBackgroundCheckDue;

namespace {

// A fixed now, so every case's last check is an exact offset from it.
const QDateTime kNow = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

struct ScheduleCase {
    const char *name;
    std::optional<QDateTime> lastCheck;
    bool inProgress;
    bool due;
};

// Names each parameterised case after its name field in gtest's output.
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

// Exactly 86400 seconds is not yet due, while one millisecond more is. A missing or invalid time
// is due, and a time after now counts as not due, whether it is an hour ahead or 400 days.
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

// A Cron of a short period over the application's checker, whose checks
// go to a server that never answers: a check that starts runs on.
struct Schedule {
    // Stores last only when one is given; with none, no check time is stored, and the first due
    // tick starts a check.
    explicit Schedule(std::optional<QDateTime> last)
    {
        settings.attach(&store);
        if (last)
            settings.setLastUpdateCheck(PrefDate::fromDateTime(*last));
        checker.check().siteHost = QStringLiteral("127.0.0.1");
        checker.check().sitePort = server.port();
        // The cron starts its scheduled checks on this checker.
        cron.setBackgroundCheck(&checker);
    }

    void waitTicks(int count)
    {
        // Polls every 10 ms, for up to 10 s, until count more ticks have passed; on timeout it
        // returns without failing and leaves the assertions to catch it.
        const int target = cron.ticks() + count;
        for (int waited = 0; cron.ticks() < target && waited < 10000; waited += 10)
            QTest::qWait(10);
    }

    QTemporaryDir dir;
    TarvexPrefs store{dir.filePath(QStringLiteral("Preferences_02")), QString::fromLatin1(PrefKeys::kVersionName)};
    Settings settings{[] { return QList<QRect>{QRect(0, 0, 1280, 1024)}; }};
    AppTypeConst edition;
    testsupport::LoopbackServer server;
    UpdateChecker checker{settings, edition};
    QSignalSpy starts{&checker, &UpdateChecker::started};
    Cron cron{5};
};

TEST(Cron, ADueTickStartsOneCheckOfTheSchedule)
{
    // Two days ago is past due, so a tick starts a check; the server never answers, so later ticks
    // find it still running.
    Schedule s(QDateTime::currentDateTimeUtc().addDays(-2));
    s.cron.setMode(Cron::ModeMultiple);
    s.waitTicks(5);
    ASSERT_EQ(s.starts.size(), 1);
    EXPECT_EQ(s.starts.at(0).at(0).value<UpdateChecker::Origin>(), UpdateChecker::Origin::Schedule);
    EXPECT_TRUE(s.checker.isRunning());

    // The check ends: its time is stored, so the next is a day away.
    s.checker.abort();
    // The test stores the current time itself, so the next scheduled check is a day away and
    // further ticks start nothing.
    s.settings.setLastUpdateCheck(PrefDate::now());
    s.waitTicks(5);
    EXPECT_EQ(s.starts.size(), 1);
}

TEST(Cron, NoTickStartsACheckWhileAnotherRuns)
{
    Schedule s(std::nullopt);
    // The menu check runs first, so every due tick finds a check in progress and starts none: one
    // start in all.
    ASSERT_TRUE(s.checker.start(UpdateChecker::Origin::Menu));
    s.cron.setMode(Cron::ModeMultiple);
    s.waitTicks(5);
    EXPECT_EQ(s.starts.size(), 1);
    EXPECT_EQ(s.checker.origin(), UpdateChecker::Origin::Menu);
}

TEST(Cron, ModeOffTicksNever)
{
    Schedule s(std::nullopt);
    s.cron.setMode(Cron::ModeMultiple);
    s.waitTicks(1);
    // One tick has already started a check; mode off stops the timer, and 60 ms more show the tick
    // count stays put.
    s.cron.setMode(Cron::ModeOff);
    const int ticks = s.cron.ticks();
    EXPECT_FALSE(s.cron.isActive());
    QTest::qWait(60);
    EXPECT_EQ(s.cron.ticks(), ticks);
    EXPECT_EQ(s.starts.size(), 1);
}

} // namespace
