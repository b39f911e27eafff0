#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"
#include "resources/AppTypeConst.h"
#include "support/LoopbackServer.h"
#include "support/VersionsFileSample.h"
#include "updatecheck/UpdateChecker.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::LoopbackServer;
using testsupport::versionsFile;
using Origin = UpdateChecker::Origin;

namespace {

constexpr int kWaitMs = 20000;

// The application's checker over settings of its own, pointed at a
// loopback server; every signal is written down in order, with whether a
// check ran when it arrived.
struct Checker : ::testing::Test {
    QTemporaryDir dir;
    TarvexPrefs store{dir.filePath(QStringLiteral("Preferences_02")), QString::fromLatin1(PrefKeys::kVersionName)};
    Settings settings{[] { return QList<QRect>{QRect(0, 0, 1280, 1024)}; }};
    AppTypeConst edition;
    LoopbackServer server;
    UpdateChecker checker{settings, edition};
    QStringList signalled;

    void SetUp() override
    {
        settings.attach(&store);
        checker.check().siteHost = QStringLiteral("127.0.0.1");
        checker.check().sitePort = server.port();
        const auto note = [this](const char *what, Origin origin, int code = 0) {
            QString line = QString::fromLatin1(what) + QLatin1Char(' ') + QString::number(static_cast<int>(origin));
            if (QLatin1String(what) == QLatin1String("failed"))
                line += QLatin1Char(' ') + QString::number(code);
            signalled << line + (checker.isRunning() ? QStringLiteral(" running") : QStringLiteral(" idle"));
        };
        QObject::connect(&checker, &UpdateChecker::started, [note](Origin o) { note("started", o); });
        QObject::connect(&checker, &UpdateChecker::finished, [note](Origin o) { note("finished", o); });
        QObject::connect(&checker, &UpdateChecker::failed, [note](Origin o, int code) { note("failed", o, code); });
        QObject::connect(&checker, &UpdateChecker::updateAvailable, [note](Origin o) { note("update", o); });
    }

    // Waits until the check has ended or offers an update.
    void waitForOutcome()
    {
        (void)QTest::qWaitFor(
            [this] {
                return !checker.isRunning() || signalled.last().startsWith(QLatin1String("update"));
            },
            kWaitMs);
    }
};

// Every failure is reported while its check runs and then ends the check,
// stores the time of the check and lets the next check start; the File
// menu, the schedule and the preferences window start it alike.
TEST_F(Checker, AFailureIsReportedBeforeTheCheckEnds)
{
    struct Case {
        const char *name;
        Origin origin;
        QList<LoopbackServer::Chunk> reply;
        int code;
    };
    const Case cases[] = {
        {"menu, same version", Origin::Menu, {{LoopbackServer::okReply(versionsFile("902"))}}, 0},
        {"schedule, unreadable file", Origin::Schedule, {{LoopbackServer::okReply("<html>Not Found</html>")}}, 1},
        {"preferences, silent server", Origin::Preferences, {}, -1},
    };
    for (const Case &c : cases) {
        signalled.clear();
        store.removeValue(QString::fromLatin1(PrefKeys::kLastUpdateCheck));
        server.setReply(c.reply);
        checker.check().siteTimeout = 300;
        const int origin = static_cast<int>(c.origin);
        ASSERT_TRUE(checker.start(c.origin)) << c.name;
        EXPECT_TRUE(checker.isRunning()) << c.name;
        EXPECT_EQ(checker.origin(), c.origin) << c.name;
        waitForOutcome();
        EXPECT_EQ(signalled, (QStringList{QStringLiteral("started %1 running").arg(origin),
                                          QStringLiteral("failed %1 %2 running").arg(origin).arg(c.code),
                                          QStringLiteral("finished %1 idle").arg(origin)}))
            << c.name;
        ASSERT_TRUE(checker.lastCheck()) << c.name;
        EXPECT_LT(checker.lastCheck()->secsTo(QDateTime::currentDateTimeUtc()), 60) << c.name;
    }
    EXPECT_EQ(server.requests(), 3);
}

// The product asked for is the edition's, in the language of the start:
// "english" unless the starter names another.
TEST_F(Checker, AsksForTheEditionsProductInTheLanguageOfTheStart)
{
    const QString languages[] = {QString(), QStringLiteral("German")};
    for (const QString &language : languages) {
        server.setReply({{LoopbackServer::okReply(versionsFile("902"))}});
        if (language.isEmpty())
            checker.start(Origin::Menu);
        else
            checker.start(Origin::Preferences, language);
        waitForOutcome();
        const QString expected = language.isEmpty() ? QStringLiteral("english") : language;
        EXPECT_EQ(checker.check().productLocalization, expected);
        EXPECT_EQ(checker.check().productName, edition.ApplicationName);
        EXPECT_EQ(checker.check().productTag, edition.versionCheckingTag);
        EXPECT_EQ(checker.check().productVersion, edition.version);
        EXPECT_TRUE(server.lastRequest().contains(" (" + expected.toUtf8() + ")\r\n")) << server.lastRequest().constData();
    }
}

// While a check waits for its reply no other starts, whoever asks; nothing
// is signalled for a refused start.
TEST_F(Checker, ASecondStartWhileACheckRunsIsRefused)
{
    server.setReply({{LoopbackServer::okReply(versionsFile("902")), 200}});
    ASSERT_TRUE(checker.start(Origin::Schedule));
    for (const Origin origin : {Origin::Menu, Origin::Schedule, Origin::Preferences})
        EXPECT_FALSE(checker.start(origin)) << static_cast<int>(origin);
    EXPECT_EQ(checker.origin(), Origin::Schedule);
    waitForOutcome();
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(signalled, (QStringList{"started 1 running", "failed 1 0 running", "finished 1 idle"}));
}

// An update found keeps the check running while it is shown: no other
// check starts until the update has been shown.
TEST_F(Checker, AnUpdateRunsUntilItHasBeenShown)
{
    server.setReply({{LoopbackServer::okReply(versionsFile("903"))}});
    checker.updateShown(); // nothing is shown: nothing happens
    ASSERT_TRUE(checker.start(Origin::Menu));
    waitForOutcome();
    EXPECT_EQ(signalled, (QStringList{"started 0 running", "update 0 running"}));
    EXPECT_EQ(checker.check().updateURL, QStringLiteral("https://dictionary.example.org/download"));
    EXPECT_EQ(checker.check().updateTitle, QStringLiteral("Version 9.0.3"));
    EXPECT_TRUE(checker.lastCheck());

    EXPECT_FALSE(checker.start(Origin::Schedule));
    checker.abort(); // an outcome has arrived: the update is shown on
    EXPECT_TRUE(checker.isRunning());
    checker.updateShown();
    EXPECT_FALSE(checker.isRunning());
    checker.updateShown();
    EXPECT_EQ(signalled, (QStringList{"started 0 running", "update 0 running", "finished 0 idle"}));
    EXPECT_TRUE(checker.start(Origin::Schedule));
}

// A check ended before its outcome: finished, and no outcome ever follows;
// no time of a check is stored.
TEST_F(Checker, AnAbortedCheckEndsWithoutAnOutcome)
{
    server.setReply({{LoopbackServer::okReply(versionsFile("903")), 100}});
    checker.abort(); // no check runs: nothing happens
    ASSERT_TRUE(checker.start(Origin::Preferences));
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests() == 1; }, kWaitMs));
    checker.abort();
    EXPECT_FALSE(checker.isRunning());
    QTest::qWait(300);
    EXPECT_EQ(signalled, (QStringList{"started 2 running", "finished 2 idle"}));
    EXPECT_FALSE(checker.lastCheck());
}

// A handler of finished may start the next check; a handler of the
// failure may not, as the failed check still runs.
TEST_F(Checker, TheNextCheckMayStartFromFinished)
{
    server.setReply({{LoopbackServer::okReply(versionsFile("902"))}});
    bool restarted = false;
    bool startedFromFailure = false;
    QObject::connect(&checker, &UpdateChecker::failed, &checker,
                     [&] { startedFromFailure = startedFromFailure || checker.start(Origin::Preferences); });
    QObject::connect(&checker, &UpdateChecker::finished, &checker, [&] {
        if (!restarted)
            restarted = checker.start(Origin::Schedule);
    });
    checker.start(Origin::Menu);
    ASSERT_TRUE(QTest::qWaitFor([this] { return signalled.size() >= 6; }, kWaitMs));
    EXPECT_EQ(signalled, (QStringList{"started 0 running", "failed 0 0 running", "finished 0 idle",
                                      "started 1 running", "failed 1 0 running", "finished 1 idle"}));
    EXPECT_FALSE(startedFromFailure);
}

// A handler of the failure may end the check itself: it ends once.
TEST_F(Checker, ACheckEndedFromItsFailureEndsOnce)
{
    server.setReply({{LoopbackServer::okReply(versionsFile("902"))}});
    QObject::connect(&checker, &UpdateChecker::failed, &checker, [this] { checker.abort(); });
    checker.start(Origin::Preferences);
    waitForOutcome();
    QTest::qWait(100);
    EXPECT_EQ(signalled, (QStringList{"started 2 running", "failed 2 0 running", "finished 2 idle"}));
}

} // namespace
