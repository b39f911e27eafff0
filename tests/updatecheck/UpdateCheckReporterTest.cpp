#include "UpdateCheckFixture.h"
#include "UpdateWindowControls.h"

#include "support/LoopbackServer.h"
#include "support/VersionsFileSample.h"
#include "updatecheck/UpdateCheckReporter.h"
#include "updatecheck/UpdateChecker.h"
#include "updatecheck/VersionCheckResultsWD.h"

#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using testsupport::LoopbackServer;
using testsupport::versionsFile;

namespace {

// Upper bound for each wait on a check: a check that never ends makes the wait give up after 20
// seconds instead of hanging, and the assertions after it then fail.
constexpr int kWaitMs = 20000;

using Origin = UpdateChecker::Origin;

// The application's checker against a loopback server (or a given port),
// with what the user is shown of its outcomes.
struct Reporting : updtest::UpdateCheckTest {
    // Declared before reporter, so it is built first and destroyed last; the reporter is handed
    // this checker.
    UpdateChecker checker{settings, edition};
    // Replaced whole by report(), which destroys the previous reporter when the new one is
    // assigned.
    std::unique_ptr<UpdateCheckReporter> reporter;
    // The services whose modal runs end a run's wait.
    testsupport::RecordingServices *watched = &services;

    void SetUp() override
    {
        // Attaches the settings to the temporary store before the reporter is built over them.
        UpdateCheckTest::SetUp();
        // Every test starts with a reporter over the fixture's recording services; a test that
        // needs others calls report() again and moves watched with it.
        report(windowServices());
    }

    void report(const WindowServices &with) { reporter = std::make_unique<UpdateCheckReporter>(with, checker); }

    // Starts a check and waits for its outcome.
    void run(Origin origin, quint16 port, int timeoutMs = 0)
    {
        // The request parameters are set before start(), so every run goes to the loopback server
        // on the given port.
        checker.check().siteHost = QStringLiteral("127.0.0.1");
        checker.check().sitePort = port;
        checker.check().siteTimeout = timeoutMs;
        // start() returns false while a check already runs; asserting it stops the test instead of
        // waiting on a check that never began.
        ASSERT_TRUE(checker.start(origin));
        (void)QTest::qWaitFor([this] { return !checker.isRunning() || !watched->modalRuns.isEmpty(); }, kWaitMs);
    }

    // The check has ended, and its time was stored.
    void expectEnded(const char *what)
    {
        // One millisecond of event processing lets signals queued at the check's end be delivered
        // before its state is read.
        QTest::qWait(1);
        EXPECT_FALSE(checker.isRunning()) << what;
        EXPECT_FALSE(settings.lastUpdateCheck().isNever()) << what;
        // The stored time must lie within the last 60 seconds, so it was written by this run; the
        // server test also removes the stored value before each case.
        EXPECT_LT(settings.lastUpdateCheck().toDateTime().secsTo(QDateTime::currentDateTimeUtc()), 60) << what;
    }

    void TearDown() override
    {
        // A window a test left open is deleted, so the next test's openUpdateWindow() cannot find
        // it.
        if (VersionCheckResultsWD *window = openUpdateWindow())
            delete window;
    }
};

// Expected when the server's version is not newer (code 0); the explanation ends with the
// application name of a freshly built AppTypeConst.
const platform::MessageRequest kUpToDate{
    QStringLiteral("Your software is up to date."),
    QStringLiteral("There is no update available. You have the latest version of ") + AppTypeConst().ApplicationName
        + QStringLiteral("."),
    platform::AlertType::Note, QString()};

// Expected message for a failure the reporter explains in words, with the explanation verbatim,
// e.g. error("version file error.") for code 1.
platform::MessageRequest error(const char *explanation)
{
    return {QStringLiteral("An error occurred."), QString::fromLatin1(explanation), platform::AlertType::Note, QString()};
}

// The framework's message dialog with its question icon.
const platform::MessageRequest kNotConnected{
    QStringLiteral("You are not connected to the Internet."),
    QStringLiteral("This operation cannot be accomplished because your computer isn’t connected to the Internet."),
    platform::DialogIcon::Question, QString()};

// code only labels a failing expectation; the four fields of the request are compared.
void expectMessage(const platform::MessageRequest &shown, const platform::MessageRequest &expected, int code)
{
    EXPECT_EQ(shown.message, expected.message) << code;
    EXPECT_EQ(shown.explanation, expected.explanation) << code;
    EXPECT_EQ(shown.icon, expected.icon) << code;
    EXPECT_EQ(shown.defaultButton, expected.defaultButton) << code;
}

// Every outcome code of a check of the File menu beeps once and shows its
// message; the schedule's and the preferences window's failures show
// nothing here.
TEST_F(Reporting, MenuFailuresBeepAndSayWhatHappenedOthersAreSilent)
{
    struct Case {
        int code;
        platform::MessageRequest message;
    };
    // Codes 0 and 1 have texts of their own, 5 and 98 show their number in an unknown-error text,
    // and 99, -1, -2, 101, 103 and 110 all show the not-connected dialog.
    const Case cases[] = {
        {0, kUpToDate},
        {1, error("version file error.")},
        {5, error("unknown error. (5)")},
        {98, error("unknown error. (98)")},
        {99, kNotConnected},
        {-1, kNotConnected},
        {-2, kNotConnected},
        {101, kNotConnected},
        {103, kNotConnected},
        {110, kNotConnected},
    };
    for (const Case &c : cases) {
        // Each code is emitted once for all three origins; the counters are reset first so each
        // emission is judged alone.
        for (const Origin origin : {Origin::Menu, Origin::Schedule, Origin::Preferences}) {
            services.messages.clear();
            services.beeps = 0;
            // Emitting the signal directly reaches the reporter without any network check.
            emit checker.failed(origin, c.code);
            if (origin == Origin::Menu) {
                ASSERT_EQ(services.messages.size(), 1) << c.code;
                expectMessage(services.messages[0], c.message, c.code);
                EXPECT_EQ(services.beeps, 1) << c.code;
            } else {
                EXPECT_TRUE(services.messages.isEmpty()) << c.code;
                EXPECT_EQ(services.beeps, 0) << c.code;
            }
        }
    }
    // Reporting a failure, from any origin, never starts a modal run.
    EXPECT_TRUE(services.modalRuns.isEmpty());
}

TEST_F(Reporting, MenuChecksAgainstAServer)
{
    struct Case {
        const char *name;
        bool listening;
        QList<LoopbackServer::Chunk> reply;
        platform::MessageRequest message;
    };
    // A silent server and a closed port both end as not connected; the 300 ms timeout given to
    // run() keeps the silent case short.
    const Case cases[] = {
        {"same version", true, {{LoopbackServer::okReply(versionsFile("902"))}}, kUpToDate},
        {"unreadable file", true, {{LoopbackServer::okReply("<html>Not Found</html>")}},
         error("version file error.")},
        {"silent server", true, {}, kNotConnected},
        {"nothing listens", false, {}, kNotConnected},
    };
    for (const Case &c : cases) {
        services.messages.clear();
        services.beeps = 0;
        // Removing the stored time lets expectEnded() prove that this case stored a new one.
        store.removeValue(QString::fromLatin1(PrefKeys::kLastUpdateCheck));
        LoopbackServer server;
        server.setReply(c.reply);
        // closedPort() gives a port with nothing listening, for the case in which the connection
        // is refused.
        run(Origin::Menu, c.listening ? server.port() : LoopbackServer::closedPort(), 300);
        ASSERT_EQ(services.messages.size(), 1) << c.name;
        expectMessage(services.messages[0], c.message, 0);
        EXPECT_EQ(services.beeps, 1) << c.name;
        expectEnded(c.name);
    }
}

// The outcomes are reported through the services the reporter was handed,
// and through no others.
TEST_F(Reporting, ReportsGoThroughTheServicesTheReporterWasHanded)
{
    testsupport::RecordingServices handed;
    // The handed services and watched change together; otherwise run() would watch the fixture's
    // services, which see no modal run, and wait until the check itself stops.
    report(windowServices(handed));
    watched = &handed;

    // A menu failure must reach handed, not the fixture's services.
    emit checker.failed(Origin::Menu, VersionCheckClass::kNoUpdate);
    ASSERT_EQ(handed.messages.size(), 1);
    expectMessage(handed.messages[0], kUpToDate, VersionCheckClass::kNoUpdate);
    EXPECT_EQ(handed.beeps, 1);

    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(versionsFile("903"))}});
    // A scheduled check that finds version 903 opens the update window through handed's modal run.
    run(Origin::Schedule, server.port());
    EXPECT_EQ(handed.modalRuns, QStringList{"VersionCheckResultsWD"});
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_EQ(services.beeps, 0);
    EXPECT_TRUE(services.modalRuns.isEmpty());
    VersionCheckResultsWD *window = openUpdateWindow();
    ASSERT_NE(window, nullptr);
    // Closing the window is what ends the check, so expectEnded() comes after it.
    window->close();
    expectEnded("background update");
}

// The update window stands for the outcome, whoever started the check:
// the check runs until the window closes.
TEST_F(Reporting, ANewerVersionOpensTheUpdateWindowAndTheCheckEndsWhenItCloses)
{
    for (const Origin origin : {Origin::Menu, Origin::Schedule, Origin::Preferences}) {
        // The origin's integer value labels failures.
        const int which = static_cast<int>(origin);
        services.modalRuns.clear();
        LoopbackServer server;
        server.setReply({{LoopbackServer::okReply(versionsFile("903"))}});
        // A new spy on every pass, so its count starts at zero for each origin.
        QSignalSpy disable(reporter.get(), &UpdateCheckReporter::disableCheckingRequested);
        run(origin, server.port());
        EXPECT_EQ(services.modalRuns, QStringList{"VersionCheckResultsWD"}) << which;
        VersionCheckResultsWD *window = openUpdateWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(updatecontrols::title(window)->text(), QStringLiteral("Version 9.0.3"));
        EXPECT_EQ(updatecontrols::text(window)->toPlainText(), QStringLiteral("Faster lookups."));
        EXPECT_EQ(window->updateURL(), QStringLiteral("https://dictionary.example.org/download"));
        EXPECT_FALSE(settings.lastUpdateCheck().isNever());
        EXPECT_TRUE(services.messages.isEmpty());
        EXPECT_EQ(services.beeps, 0);

        // 50 ms of event processing show that the check does not end on its own while the window
        // is open.
        QTest::qWait(50);
        EXPECT_TRUE(checker.isRunning()) << which << ": while the update window is open";

        // From the menu the disable button is clicked: it emits disableCheckingRequested once and
        // must also close the window. The other origins close the window directly, and no disable
        // request follows.
        if (origin == Origin::Menu) {
            updatecontrols::disableButton(window)->click();
            EXPECT_EQ(disable.size(), 1);
        } else {
            window->close();
            EXPECT_EQ(disable.size(), 0);
        }
        expectEnded("update");
        EXPECT_EQ(openUpdateWindow(), nullptr);
        // One request per origin: the window came from one check, with no retry.
        EXPECT_EQ(server.requests(), 1);
    }
}

// A message that runs its own event loop: the time-out of the check falls
// due while it is open.
class ModalMessages : public testsupport::RecordingServices {
public:
    // Records the message first, then runs a nested loop for 800 ms, longer than the 200 ms
    // timeout the test gives the check, so the checker's timeout falls due while the message is
    // still shown.
    void showMessage(const platform::MessageRequest &request) override
    {
        RecordingServices::showMessage(request);
        QEventLoop loop;
        QTimer::singleShot(800, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// Exactly one outcome per check, also when the outcome's message keeps a
// nested event loop running past the check's time-out.
TEST_F(Reporting, OneOutcomeEvenWhileItsMessageIsOpen)
{
    ModalMessages modal;
    report(windowServices(modal));
    QSignalSpy failures(&checker, &UpdateChecker::failed);
    QSignalSpy updates(&checker, &UpdateChecker::updateAvailable);
    // One pass against a server whose up-to-date reply is followed by further bytes, one against a
    // closed port.
    for (const bool refused : {false, true}) {
        modal.messages.clear();
        modal.beeps = 0;
        failures.clear();
        updates.clear();
        LoopbackServer server;
        server.setReply({{LoopbackServer::okReply(versionsFile("902"))}, {"trailing bytes", 100}});
        run(Origin::Menu, refused ? LoopbackServer::closedPort() : server.port(), 200);
        // 600 ms more lets the nested loop finish and any late timeout or data arrive, so a second
        // outcome would be counted.
        QTest::qWait(600);
        // Failures and updates together must come to exactly one.
        EXPECT_EQ(failures.size() + updates.size(), 1) << refused;
        EXPECT_EQ(modal.messages.size(), 1) << refused;
        EXPECT_EQ(modal.beeps, 1) << refused;
        EXPECT_FALSE(checker.isRunning()) << refused;
    }
}

} // namespace
