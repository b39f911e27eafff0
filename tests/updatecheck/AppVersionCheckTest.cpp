#include "UpdateCheckFixture.h"

#include "support/LoopbackServer.h"
#include "support/VersionsFileSample.h"
#include "updatecheck/BgVersionCheck.h"
#include "updatecheck/MenuVersionChecker.h"
#include "updatecheck/VersionCheckResultsWD.h"

#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using testsupport::LoopbackServer;
using testsupport::versionsFile;

namespace {

// This limit is far above every time-out the tests set, so a check that hangs makes the test fail
// instead of blocking it.
constexpr int kWaitMs = 20000;

// An application check of either kind against a loopback server (or a
// given port), with the application's flag.
struct AppCheck : updtest::UpdateCheckTest {
    // The check gets a pointer to this flag. The test sets it before each start, and it must be
    // clear once the outcome has been handled.
    bool inProgress = false;
    // The QPointer turns null when the check deletes itself, which is how expectEnded sees that
    // the check was let go.
    QPointer<AppVersionCheck> check;

    // Check is MenuVersionChecker or BgVersionCheck. A non-null system replaces the fixture's
    // system services, so a test can record into its own object.
    template <class Check>
    AppVersionCheck *make(quint16 port = 0, platform::SystemServices *system = nullptr)
    {
        WindowServices s = windowServices();
        if (system)
            s.system = system;
        auto *made = new Check(s, &inProgress);
        made->siteHost = QStringLiteral("127.0.0.1");
        made->sitePort = port;
        check = made;
        return made;
    }

    // Starts the check as the application does and waits for its end.
    void run(AppVersionCheck *started, int timeoutMs = 0)
    {
        started->siteTimeout = timeoutMs;
        inProgress = true;
        // The wait ends when the flag clears or when a modal run is recorded, because an open
        // update window keeps the flag set.
        started->CallCheckForUpdate();
        (void)QTest::qWaitFor([this] { return !inProgress || !services.modalRuns.isEmpty(); }, kWaitMs);
    }

    // The check's outcome was handled and the check let go.
    void expectEnded(const char *what)
    {
        // Waiting 1 ms lets events already queued run before the state is checked.
        QTest::qWait(1);
        EXPECT_FALSE(inProgress) << what;
        EXPECT_TRUE(check.isNull()) << what << ": the check deletes itself after its outcome";
        EXPECT_FALSE(settings.lastUpdateCheck().isNever()) << what;
        // The stored time must be less than a minute old, so it comes from this check.
        EXPECT_LT(settings.lastUpdateCheck().toDateTime().secsTo(QDateTime::currentDateTimeUtc()), 60) << what;
    }

    // This deletes a check that a failed test left alive and closes any update window still open.
    // Deleting a null QPointer's data does nothing.
    void TearDown() override
    {
        delete check.data();
        if (VersionCheckResultsWD *window = openUpdateWindow())
            delete window;
    }
};

const platform::MessageRequest kUpToDate{
    QStringLiteral("Your software is up to date."),
    QStringLiteral("There is no update available. You have the latest version of ") + AppTypeConst().ApplicationName
        + QStringLiteral("."),
    platform::AlertType::Note, QString()};

// Builds the message for a failed check, using the given explanation.
platform::MessageRequest error(const char *explanation)
{
    return {QStringLiteral("Un error occurred."), QString::fromLatin1(explanation), platform::AlertType::Note, QString()};
}

// The framework's message dialog with its question icon.
const platform::MessageRequest kNotConnected{
    QStringLiteral("You are not connected to the Internet."),
    QStringLiteral("This operation cannot be accomplished because your computer isn’t connected to the Internet."),
    platform::DialogIcon::Question, QString()};

// Compares all four fields. The code is only a label for failures.
void expectMessage(const platform::MessageRequest &shown, const platform::MessageRequest &expected, int code)
{
    EXPECT_EQ(shown.message, expected.message) << code;
    EXPECT_EQ(shown.explanation, expected.explanation) << code;
    EXPECT_EQ(shown.icon, expected.icon) << code;
    EXPECT_EQ(shown.defaultButton, expected.defaultButton) << code;
}

// Every outcome code of a manual check beeps once and shows its message
// after the flag was cleared; a background check shows nothing and stays
// silent. Both store the time of the check.
TEST_F(AppCheck, ManualFailuresBeepAndSayWhatHappenedBackgroundOnesAreSilent)
{
    struct Case {
        int code;
        platform::MessageRequest message;
    };
    // Code 0 is up to date and 1 is a version file error. Codes 5 and 98 show their number in the
    // text. Codes 99, -1, -2, 101, 103 and 110 all show the not-connected message.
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
    // The check reports the code, as its exchange would.
    const auto report = [this](AppVersionCheck *reporting, int code) {
        services.messages.clear();
        services.beeps = 0;
        // Removing the stored time lets expectEnded prove that this check stored it again.
        store.removeValue(QString::fromLatin1(PrefKeys::kLastUpdateCheck));
        inProgress = true;
        // Emitting CallError stands in for the exchange with a server, so no server is needed.
        emit reporting->CallError(code);
    };
    for (const Case &c : cases) {
        // A new check is made each time, because each one deletes itself after its outcome.
        report(make<MenuVersionChecker>(), c.code);
        ASSERT_EQ(services.messages.size(), 1) << c.code;
        expectMessage(services.messages[0], c.message, c.code);
        EXPECT_EQ(services.beeps, 1) << c.code;
        expectEnded("manual");

        report(make<BgVersionCheck>(), c.code);
        EXPECT_TRUE(services.messages.isEmpty()) << c.code;
        EXPECT_EQ(services.beeps, 0) << c.code;
        expectEnded("background");
    }
    EXPECT_TRUE(services.modalRuns.isEmpty());
}

TEST_F(AppCheck, ManualChecksAgainstAServer)
{
    struct Case {
        const char *name;
        bool listening;
        QList<LoopbackServer::Chunk> reply;
        platform::MessageRequest message;
    };
    // With a silent server, the server accepts the connection but sends nothing, so the time-out
    // is reached. With nothing listening, the connection is refused. Both show the not-connected
    // message.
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
        LoopbackServer server;
        server.setReply(c.reply);
        // The 300 ms time-out keeps the case of the silent server short.
        run(make<MenuVersionChecker>(c.listening ? server.port() : LoopbackServer::closedPort()), 300);
        ASSERT_EQ(services.messages.size(), 1) << c.name;
        expectMessage(services.messages[0], c.message, 0);
        EXPECT_EQ(services.beeps, 1) << c.name;
        expectEnded(c.name);
    }
}

// Services handed over without the desktop's: the check reports through
// the installed ones.
TEST_F(AppCheck, ChecksMadeWithoutSystemServicesUseTheInstalledOnes)
{
    WindowServices without = windowServices();
    // Messages still arrive in services, which shows that the fixture's recording services are the
    // installed ones.
    without.system = nullptr;

    inProgress = true;
    check = new MenuVersionChecker(without, &inProgress);
    emit check->CallError(VersionCheckClass::kNoUpdate);
    ASSERT_EQ(services.messages.size(), 1);
    expectMessage(services.messages[0], kUpToDate, VersionCheckClass::kNoUpdate);
    expectEnded("manual");

    inProgress = true;
    check = new BgVersionCheck(without, &inProgress);
    // In the background kind, an available update opens the update window as a modal run instead
    // of showing a message.
    emit check->CallUpdateAvailable();
    EXPECT_EQ(services.modalRuns, QStringList{"VersionCheckResultsWD"});
    VersionCheckResultsWD *window = openUpdateWindow();
    ASSERT_NE(window, nullptr);
    window->close();
    expectEnded("background update");
}

// The update window stands for the outcome: the flag stays set until the
// window closes, and only then is the check let go.
TEST_F(AppCheck, ANewerVersionOpensTheUpdateWindowAndTheFlagClearsWhenItCloses)
{
    for (const bool manual : {true, false}) {
        services.modalRuns.clear();
        LoopbackServer server;
        // Version 903 is newer than 902, the version the up-to-date case serves, so an update is
        // offered.
        server.setReply({{LoopbackServer::okReply(versionsFile("903"))}});
        AppVersionCheck *started = manual ? make<MenuVersionChecker>(server.port()) : make<BgVersionCheck>(server.port());
        QSignalSpy disable(started, &AppVersionCheck::disableCheckingRequested);
        run(started);
        EXPECT_EQ(services.modalRuns, QStringList{"VersionCheckResultsWD"});
        VersionCheckResultsWD *window = openUpdateWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->UpdateLABEL->text(), QStringLiteral("Version 9.0.3"));
        EXPECT_EQ(window->UpdateTEXT->toPlainText(), QStringLiteral("Faster lookups."));
        EXPECT_EQ(window->updateURL, QStringLiteral("https://dictionary.example.org/download"));
        EXPECT_FALSE(settings.lastUpdateCheck().isNever());
        EXPECT_TRUE(services.messages.isEmpty());
        EXPECT_EQ(services.beeps, 0);

        // While the window stays open, the flag must stay set and the check must stay alive.
        QTest::qWait(50);
        EXPECT_TRUE(inProgress) << "while the update window is open";
        EXPECT_FALSE(check.isNull());

        if (manual) {
            // In the manual kind, the disable button emits disableCheckingRequested once and also
            // closes the window, as expectEnded and the null window below confirm.
            window->VersChecResWDdisableBTN->click();
            EXPECT_EQ(disable.size(), 1);
        } else {
            window->close();
        }
        expectEnded(manual ? "manual update" : "background update");
        EXPECT_EQ(openUpdateWindow(), nullptr);
        // Each check sends exactly one request.
        EXPECT_EQ(server.requests(), 1);
    }
}

// A message that runs its own event loop: the time-out of the check falls
// due while it is open.
class ModalMessages : public testsupport::RecordingServices {
public:
    // The message is recorded, then a nested loop runs for 800 ms. That is longer than the 200 ms
    // time-out in the test below.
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
TEST_F(AppCheck, OneOutcomeEvenWhileItsMessageIsOpen)
{
    ModalMessages modal;
    for (const bool refused : {false, true}) {
        modal.messages.clear();
        modal.beeps = 0;
        LoopbackServer server;
        // A valid reply is followed by a further chunk, so the exchange is still open when the
        // time-out falls due.
        server.setReply({{LoopbackServer::okReply(versionsFile("902"))}, {"trailing bytes", 100}});
        AppVersionCheck *started =
            make<MenuVersionChecker>(refused ? LoopbackServer::closedPort() : server.port(), &modal);
        QSignalSpy errors(started, &VersionCheckClass::CallError);
        QSignalSpy updates(started, &VersionCheckClass::CallUpdateAvailable);
        run(started, 200);
        // The extra 600 ms gives any late second outcome time to arrive and be counted.
        QTest::qWait(600);
        // Across the two signals, exactly one must have been emitted.
        EXPECT_EQ(errors.size() + updates.size(), 1) << refused;
        EXPECT_EQ(modal.messages.size(), 1) << refused;
        EXPECT_EQ(modal.beeps, 1) << refused;
        EXPECT_TRUE(check.isNull()) << refused;
    }
}

} // namespace
