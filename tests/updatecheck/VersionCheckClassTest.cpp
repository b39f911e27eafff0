/*
 * Tests VersionCheckClass against a LoopbackServer. The Check helper fills in a product at version
 * 902 and spies on CallUpdateAvailable and CallError. Its run() calls CallCheckForUpdate and polls
 * until either signal has fired, then waits a little longer so a second outcome would show. The
 * cases cover the exact request, the version comparison, parse failures that keep earlier results,
 * text decoding, refused connections, timeouts, abort, the site taken from the environment and the
 * error texts.
 */
#include "platform/net/SocketErrorCodes.h"
#include "resources/Locales.h"
#include "support/CaseName.h"
#include "support/EnvironmentVariable.h"
#include "support/LoopbackServer.h"
#include "support/VersionsFileSample.h"
#include "updatecheck/VersionCheckClass.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::LoopbackServer;
using testsupport::versionsFile;

namespace {

constexpr int kWaitMs = 20000;

// A check of the English-German edition against a loopback server.
struct Check {
    // The environment test passes port 0 and then clears siteHost, so the site must come from
    // DICTIONARY_SITE.
    explicit Check(quint16 port)
    {
        check.siteHost = QStringLiteral("127.0.0.1");
        check.sitePort = port;
        check.productName = QStringLiteral("English-German Dictionary");
        check.productVersion = QStringLiteral("902");
        check.productTag = QString::fromLatin1(testsupport::productTag());
        check.productLocalization = QStringLiteral("english");
    }

    void run()
    {
        check.CallCheckForUpdate();
        // Polls in 20 ms steps until an outcome arrives or kWaitMs runs out; the 100 ms after the
        // loop lets any second outcome arrive before the spies are counted.
        for (int waited = 0; available.isEmpty() && errors.isEmpty() && waited < kWaitMs; waited += 20)
            QTest::qWait(20);
        QTest::qWait(100);
    }

    int outcomes() const { return static_cast<int>(available.size() + errors.size()); }
    // 999 stands for no error signalled, so a comparison with a real code fails instead of reading
    // an empty spy.
    int error() const { return errors.isEmpty() ? 999 : errors.at(0).at(0).toInt(); }

    VersionCheckClass check;
    QSignalSpy available{&check, &VersionCheckClass::CallUpdateAvailable};
    QSignalSpy errors{&check, &VersionCheckClass::CallError};
};

TEST(VersionCheckClass, SendsTheRequestAndReportsAnUpdate)
{
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(versionsFile("903"))}});
    Check c(server.port());
    c.run();
    // A bare HTTP/1.1 GET with only a Host and a User-Agent of name/version (localization), ended
    // by an empty line.
    EXPECT_EQ(server.lastRequest(), QByteArray("GET /version_checking/versions.txt HTTP/1.1\r\n"
                                               "Host: 127.0.0.1\r\n"
                                               "User-Agent: English-German Dictionary/902 (english)\r\n"
                                               "\r\n"));
    ASSERT_EQ(c.outcomes(), 1);
    ASSERT_EQ(c.available.size(), 1);
    EXPECT_EQ(c.check.updateVersion, QStringLiteral("903"));
    EXPECT_EQ(c.check.updateURL, QStringLiteral("https://dictionary.example.org/download"));
    EXPECT_EQ(c.check.updateTitle, QStringLiteral("Version 9.0.3"));
    EXPECT_EQ(c.check.updateText, QStringLiteral("Faster lookups."));
    // No timeout was set here, and after the run the timeout reads 45000.
    EXPECT_EQ(c.check.siteTimeout, 45000);
}

struct OutcomeCase {
    const char *name;
    QByteArray lastversion;
    bool available;
    int code; // when not available
};

void PrintTo(const OutcomeCase &c, std::ostream *os)
{
    *os << c.name;
}

class VersionCheckOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(VersionCheckOutcome, ComparesTheVersionWithTheRunningOne)
{
    const OutcomeCase &c = GetParam();
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(versionsFile(c.lastversion))}});
    Check check(server.port());
    check.run();
    ASSERT_EQ(check.outcomes(), 1);
    EXPECT_EQ(check.available.size(), c.available ? 1 : 0);
    if (!c.available) {
        EXPECT_EQ(check.error(), c.code);
    }
}

// Versions compare as numbers: 1000 is newer than 902 although it sorts first as text, a trailing
// line break is ignored, and a dotted version is a version file error.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckOutcome,
    testing::Values(OutcomeCase{"Newer", "903", true, 0},
                    OutcomeCase{"NewerWithMoreDigits", "1000", true, 0},
                    OutcomeCase{"Same", "902", false, VersionCheckClass::kNoUpdate},
                    OutcomeCase{"SameBeforeALineBreak", "902\n", false, VersionCheckClass::kNoUpdate},
                    OutcomeCase{"Older", "901", false, VersionCheckClass::kNoUpdate},
                    OutcomeCase{"NotANumber", "9.0.3", false, VersionCheckClass::kVersionFileError}),
    testsupport::CaseName());

TEST(VersionCheckClass, AnUnreadableRecordKeepsTheEarlierResults)
{
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(versionsFile("903"))}});
    Check c(server.port());
    c.run();
    ASSERT_EQ(c.available.size(), 1);

    // An HTML page and a dotted version both fail to parse, and each must leave the update's
    // version and title from the earlier successful run.
    for (const QByteArray &file : {QByteArray("<html>Not found</html>"), versionsFile("9.1")}) {
        server.setReply({{LoopbackServer::okReply(file)}});
        c.errors.clear();
        c.run();
        ASSERT_EQ(c.errors.size(), 1);
        EXPECT_EQ(c.error(), VersionCheckClass::kVersionFileError);
        EXPECT_EQ(c.check.updateVersion, QStringLiteral("903"));
        EXPECT_EQ(c.check.updateTitle, QStringLiteral("Version 9.0.3"));
    }
}

// The update's title and text in MacRoman, as a Mac writes them, or in
// UTF-8: either shows its accented letters.
TEST(VersionCheckClass, TheUpdatesTextsAreReadAsUTF8OrElseMacRoman)
{
    QByteArray file = versionsFile("903");
    // The title gets bytes that are not valid UTF-8 and the text valid UTF-8; both must read as
    // the expected accented strings.
    file.replace("Version 9.0.3", "Neue Version f\x9fr Sie");
    file.replace("Faster lookups.", "Schneller \xc3\xbc");
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(file)}});
    Check c(server.port());
    c.run();
    ASSERT_EQ(c.available.size(), 1);
    EXPECT_EQ(c.check.updateTitle, QStringLiteral("Neue Version für Sie"));
    EXPECT_EQ(c.check.updateText, QStringLiteral("Schneller ü"));
}

TEST(VersionCheckClass, ASocketFailureIsReportedWithItsCode)
{
    // Nothing listens on closedPort(), so the outcome is the socket's refused code itself.
    Check c(LoopbackServer::closedPort());
    c.run();
    ASSERT_EQ(c.outcomes(), 1);
    EXPECT_EQ(c.error(), platform::netcode::kRefused);
}

TEST(VersionCheckClass, ASilentServerEndsAtTheDeadline)
{
    LoopbackServer server;
    server.setReply({});
    Check c(server.port());
    // With a 300 ms timeout, a server that never replies ends in kNoReply.
    c.check.siteTimeout = 300;
    c.run();
    ASSERT_EQ(c.outcomes(), 1);
    EXPECT_EQ(c.error(), VersionCheckClass::kNoReply);
}

TEST(VersionCheckClass, AbortLeavesNoOutcome)
{
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(versionsFile("903")), 200}});
    Check c(server.port());
    c.check.siteTimeout = 300;
    c.check.CallCheckForUpdate();
    EXPECT_TRUE(c.check.isRunning());
    c.check.abort();
    // The 900 ms wait outlasts the 300 ms timeout, so neither a reply nor the timeout may report
    // anything after abort().
    QTest::qWait(900);
    EXPECT_EQ(c.outcomes(), 0);
}

TEST(VersionCheckClass, TheMakersSiteComesFromTheEnvironment)
{
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(versionsFile("902"))}});
    // DICTIONARY_SITE is set as host:port; with siteHost cleared, the check takes the site from it
    // and splits it into siteHost and sitePort.
    const testsupport::EnvironmentVariable site("DICTIONARY_SITE", "127.0.0.1:" + QByteArray::number(server.port()));
    Check c(0);
    c.check.siteHost.clear();
    c.run();
    EXPECT_EQ(c.check.siteHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(c.check.sitePort, server.port());
    EXPECT_EQ(c.error(), VersionCheckClass::kNoUpdate);
}

TEST(VersionCheckClass, ErrorTextsFollowTheCodes)
{
    // -1, 0, 1, 100, 101, 103 and 104 each map to a localized text of their own; a code without
    // one, such as 110, gets the unknown-error text with its number.
    EXPECT_EQ(VersionCheckClass::errorText(-1), Locales::kPrefWDErrMsg1TEXT());
    EXPECT_EQ(VersionCheckClass::errorText(0), Locales::kPrefWDErrMsg2TEXT());
    EXPECT_EQ(VersionCheckClass::errorText(1), Locales::kPrefWDErrMsg3TEXT());
    EXPECT_EQ(VersionCheckClass::errorText(100), Locales::kPrefWDErrMsg4TEXT());
    EXPECT_EQ(VersionCheckClass::errorText(101), Locales::kPrefWDErrMsg5TEXT());
    EXPECT_EQ(VersionCheckClass::errorText(103), Locales::kPrefWDErrMsg6TEXT());
    EXPECT_EQ(VersionCheckClass::errorText(104), Locales::kPrefWDErrMsg7TEXT());
    EXPECT_EQ(VersionCheckClass::errorText(110), QStringLiteral("unknown error. (110)"));
}

} // namespace
