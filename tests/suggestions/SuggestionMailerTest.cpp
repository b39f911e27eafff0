#include "resources/Locales.h"
#include "suggestions/SuggestionMailer.h"
#include "support/CaseName.h"
#include "support/EnvironmentVariable.h"
#include "support/FakeMail.h"
#include "support/LoopbackServer.h"
#include "support/NoFreeDescriptor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

using testsupport::EnvironmentVariable;
using testsupport::FakeMail;
using testsupport::LoopbackServer;
using Failure = SuggestionMailer::Failure;

namespace {

constexpr int kWaitMs = 20000;

const SuggestionEdition kEdition{QStringLiteral("eg902"), QStringLiteral("English-German Dictionary"),
                                 QStringLiteral("902"), QStringLiteral("egdictionary"), QStringLiteral("English")};

const QByteArray kVersionsFile = "<egdictionary>\n<english>\n\t<lastversion>902</lastversion>\n"
                                 "\t<senditem>\tsample\t</senditem>\n</english>\n</egdictionary>\n";

Suggestion awkwardEntry()
{
    Suggestion s;
    s.kind = Suggestion::NewEntry;
    s.book = QStringLiteral("Tom's \"Book\" $HOME");
    s.word = QStringLiteral("it's");
    s.translation = QStringLiteral("say \"hi\" \\ $PATH `id`\r~! touch /tmp/owned");
    s.keys = QStringLiteral("$(id)");
    return s;
}

// The mailer against a loopback server named by DICTIONARY_SITE.
struct Mailer {
    explicit Mailer(const LoopbackServer &server, quint16 port = 0)
        : site("DICTIONARY_SITE", "127.0.0.1:" + QByteArray::number(port ? port : server.port()))
    {
        mailer.setSuggestion(awkwardEntry());
    }

    // Waits for the first outcome, then a while longer for any other.
    void wait(int settleMs = 300)
    {
        for (int waited = 0; sent.isEmpty() && failed.isEmpty() && waited < kWaitMs; waited += 20)
            QTest::qWait(20);
        QTest::qWait(settleMs);
    }

    int outcomes() const { return static_cast<int>(sent.size() + failed.size()); }
    Failure failure() const { return failed.at(0).at(0).value<Failure>(); }

    EnvironmentVariable site;
    SuggestionMailer mailer{kEdition};
    QSignalSpy sent{&mailer, &SuggestionMailer::Sent};
    QSignalSpy failed{&mailer, &SuggestionMailer::Failed};
};

TEST(SuggestionMailer, SendsTheMailWithAnArgumentVectorAndTheBodyOnStdin)
{
    FakeMail mail(FakeMail::Succeeds);
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(kVersionsFile)}});
    Mailer m(server);
    ASSERT_TRUE(m.mailer.submit());
    m.wait();
    ASSERT_EQ(m.outcomes(), 1);
    ASSERT_EQ(m.sent.size(), 1);
    EXPECT_FALSE(m.mailer.isBusy());
    EXPECT_EQ(server.lastRequest(), suggestionmail::request(Suggestion::NewEntry, kEdition, QStringLiteral("127.0.0.1")));
    EXPECT_EQ(mail.argv(), QByteArray("-s\n"
                                      "Entry Suggestion for EG - Tom's \"Book\" $HOME\n"
                                      "--\n"
                                      "sample@dictionary.example.org\n"));
    EXPECT_EQ(mail.stdinBytes(), suggestionmail::body(awkwardEntry()).toUtf8() + '\n');
    EXPECT_TRUE(mail.stdinBytes().contains("\n~! touch /tmp/owned\n"));
    EXPECT_TRUE(mail.stdinBytes().contains("say \"hi\" \\ $PATH `id`"));
}

// A message larger than the pipe to `mail` reaches it whole, in the pieces
// the pipe takes as `mail` reads.
TEST(SuggestionMailer, AMessageLargerThanThePipeReachesMailWhole)
{
    FakeMail mail(FakeMail::Succeeds);
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(kVersionsFile)}});
    Mailer m(server);
    Suggestion large = awkwardEntry();
    large.translation = QStringLiteral("(n) house\r").repeated(40000);
    m.mailer.setSuggestion(large);
    ASSERT_TRUE(m.mailer.submit());
    m.wait();
    ASSERT_EQ(m.sent.size(), 1);
    EXPECT_EQ(m.outcomes(), 1);
    EXPECT_EQ(mail.stdinBytes(), suggestionmail::body(large).toUtf8() + '\n');
}

// A descriptor the program opened without closing it on exec (as the
// speech client's socket is) does not reach `mail`.
TEST(SuggestionMailer, MailInheritsNoDescriptorOfTheProgram)
{
    FakeMail mail(FakeMail::Succeeds);
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(kVersionsFile)}});
    QTemporaryDir dir;
    const QByteArray marker = QFile::encodeName(dir.filePath(QStringLiteral("inherited")));
    QFile(dir.filePath(QStringLiteral("inherited"))).open(QIODevice::WriteOnly);
    const int fd = ::open(marker.constData(), O_RDONLY);
    ASSERT_GE(fd, 3);
    Mailer m(server);
    m.mailer.submit();
    m.wait();
    ::close(fd);
    ASSERT_EQ(m.sent.size(), 1);
    EXPECT_TRUE(mail.descriptors().startsWith("0 -> ")) << mail.descriptors().constData();
    EXPECT_FALSE(mail.descriptors().contains(marker)) << mail.descriptors().constData();
}

TEST(SuggestionMailer, TheRecipientIsFoundWhenTheReplyComesInTwoReads)
{
    FakeMail mail(FakeMail::Succeeds);
    LoopbackServer server;
    const QByteArray reply = LoopbackServer::okReply(kVersionsFile);
    const qsizetype split = reply.indexOf("<senditem>") + 4;
    server.setReply({{reply.first(split)}, {reply.sliced(split), 80}});
    Mailer m(server);
    m.mailer.submit();
    m.wait();
    ASSERT_EQ(m.sent.size(), 1);
    EXPECT_TRUE(mail.argv().endsWith("sample@dictionary.example.org\n"));
}

// A reply's header lines after the status line, then the empty line.
QByteArray head(const QByteArray &lines)
{
    return "HTTP/1.1 200 OK\r\n" + lines + "\r\n";
}

// A chunk of a chunked body: its size in hexadecimal, its data.
QByteArray chunk(const QByteArray &data)
{
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

const QByteArray kChunkedHead = head("Transfer-Encoding: chunked\r\n");
const QByteArray kNoRecipient = "<egdictionary>\n<english>\n\t<lastversion>902</lastversion>\n</english>\n</egdictionary>\n";
const qsizetype kInTag = kVersionsFile.indexOf("<senditem>") + 4;
const QByteArray kPadding(70 * 1024, ' ');

struct FramingCase {
    const char *name;
    QList<LoopbackServer::Chunk> reply;
    bool closeAfter;
    std::optional<Failure> failure;   // none: sent
};

void PrintTo(const FramingCase &c, std::ostream *os)
{
    *os << c.name;
}

class SuggestionMailerFraming : public testing::TestWithParam<FramingCase> {};

// The recipient is taken as soon as the reply has brought it, whatever the
// reply's framing; a reply that ends without it, one that grows past the
// cap, one cut short and one that cannot be read each say so.
TEST_P(SuggestionMailerFraming, TakesTheRecipientWhateverTheFraming)
{
    const FramingCase &c = GetParam();
    FakeMail mail(FakeMail::Succeeds);
    LoopbackServer server;
    server.setReply(c.reply, c.closeAfter);
    Mailer m(server);
    m.mailer.setDeadlineMs(3000);
    ASSERT_TRUE(m.mailer.submit());
    m.wait();
    ASSERT_EQ(m.outcomes(), 1);
    if (!c.failure) {
        ASSERT_EQ(m.sent.size(), 1);
        EXPECT_TRUE(mail.argv().endsWith("sample@dictionary.example.org\n"));
        return;
    }
    ASSERT_EQ(m.failed.size(), 1);
    EXPECT_EQ(m.failure(), *c.failure);
    EXPECT_EQ(m.failed.at(0).at(1).toString(), Locales::kSuggestionNotSentTEXT());
    EXPECT_EQ(m.failed.at(0).at(2).toString(), SuggestionMailer::failureExplanation(*c.failure));
    EXPECT_NE(m.failed.at(0).at(2).toString(), Locales::kSuggestionNoAnswerTEXT()) << "the deadline is not at fault";
    EXPECT_FALSE(mail.ran());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestionMailerFraming,
    testing::Values(
        FramingCase{"NoLengthClosedAfterTheBody", {{head("Content-Type: text/plain\r\n") + kVersionsFile}}, true, {}},
        FramingCase{"ChunksSplitInTheTag",
                    {{kChunkedHead + chunk(kVersionsFile.first(kInTag))},
                     {chunk(kVersionsFile.sliced(kInTag)) + chunk({}), 50}},
                    false,
                    {}},
        FramingCase{"ChunksWithoutTheLastOne", {{kChunkedHead + chunk(kVersionsFile)}}, false, {}},
        FramingCase{"LengthNotYetReached",
                    {{head("Content-Length: " + QByteArray::number(kVersionsFile.size() + 1000) + "\r\n")
                      + kVersionsFile}},
                    false,
                    {}},
        FramingCase{"NoLengthClosedWithoutRecipient", {{head({}) + kNoRecipient}}, true, Failure::NoRecipient},
        FramingCase{"ChunksWithoutRecipient", {{kChunkedHead + chunk(kNoRecipient) + chunk({})}}, false,
                    Failure::NoRecipient},
        FramingCase{"ClosedBeforeTheLength", {{head("Content-Length: 5000\r\n") + kNoRecipient}}, true,
                    Failure::ClosedEarly},
        FramingCase{"ClosedInTheHeader", {{"HTTP/1.1 200 OK\r\nContent-"}}, true, Failure::ClosedEarly},
        FramingCase{"ClosedBeforeTheLastChunk", {{kChunkedHead + chunk(kNoRecipient)}}, true, Failure::ClosedEarly},
        FramingCase{"PastTheCap", {{head({}) + kPadding}}, false, Failure::TooLarge},
        FramingCase{"RecipientPastTheCap", {{head({}) + kPadding + kVersionsFile}}, true, Failure::TooLarge},
        FramingCase{"ChunkSizeNotANumber", {{kChunkedHead + "zz\r\n" + kVersionsFile}}, false, Failure::Unreadable},
        FramingCase{"LengthNotANumber", {{head("Content-Length: many\r\n") + kVersionsFile}}, false,
                    Failure::Unreadable}),
    testsupport::CaseName());

struct FailureCase {
    const char *name;
    FakeMail::Behaviour mail;
    QByteArray versionsFile;
    Failure failure;
    QString explanation;
    bool mailRuns;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class SuggestionMailerFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(SuggestionMailerFailure, EndsInOneClearOutcome)
{
    const FailureCase &c = GetParam();
    FakeMail mail(c.mail);
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(c.versionsFile)}});
    Mailer m(server);
    m.mailer.setMailTimeoutMs(1500);
    ASSERT_TRUE(m.mailer.submit());
    m.wait(700);
    ASSERT_EQ(m.outcomes(), 1);
    ASSERT_EQ(m.failed.size(), 1);
    EXPECT_EQ(m.failure(), c.failure);
    EXPECT_EQ(m.failed.at(0).at(1).toString(), Locales::kSuggestionNotSentTEXT());
    EXPECT_EQ(m.failed.at(0).at(2).toString(), c.explanation);
    EXPECT_EQ(mail.ran(), c.mailRuns);
    EXPECT_FALSE(m.mailer.isBusy());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestionMailerFailure,
    testing::Values(
        FailureCase{"MailMissing", FakeMail::Missing, kVersionsFile, Failure::MailMissing,
                    Locales::kSuggestionMailMissingTEXT(), false},
        FailureCase{"MailCannotStart", FakeMail::CannotStart, kVersionsFile, Failure::MailMissing,
                    Locales::kSuggestionMailMissingTEXT(), false},
        FailureCase{"MailExitsWithOne", FakeMail::Fails, kVersionsFile, Failure::MailFailed,
                    Locales::kSuggestionMailFailedTEXT() + QStringLiteral("(1)"), true},
        // Reported as an error "(-1)" before: the signal is named.
        FailureCase{"MailKilled", FakeMail::Killed, kVersionsFile, Failure::MailEndedBySignal,
                    Locales::kSuggestionMailSignalTEXT() + QStringLiteral("(9)"), true},
        FailureCase{"MailExitsWithoutReading", FakeMail::ExitsUnread, kVersionsFile, Failure::MailUnread,
                    Locales::kSuggestionMailUnreadTEXT(), true},
        FailureCase{"RecipientRefused",
                    FakeMail::Succeeds,
                    "<egdictionary><english><senditem>-X</senditem></english></egdictionary>",
                    Failure::NoRecipient,
                    Locales::kSuggestionNoRecipientTEXT(),
                    false},
        FailureCase{"RecipientIsAFolder",
                    FakeMail::Succeeds,
                    "<egdictionary><english><senditem>+X</senditem></english></egdictionary>",
                    Failure::NoRecipient,
                    Locales::kSuggestionNoRecipientTEXT(),
                    false},
        FailureCase{"NoRecipientForTheLanguage",
                    FakeMail::Succeeds,
                    "<egdictionary><german><senditem>x</senditem></german></egdictionary>",
                    Failure::NoRecipient,
                    Locales::kSuggestionNoRecipientTEXT(),
                    false}),
    testsupport::CaseName());

// The outcome's handler deletes the mailer at once, while the socket or the
// `mail` process that brought the outcome is still reporting it.
struct DeletedCase {
    const char *name;
    FakeMail::Behaviour mail;
    QByteArray versionsFile;
    bool sent;
};

void PrintTo(const DeletedCase &c, std::ostream *os)
{
    *os << c.name;
}

class SuggestionMailerDeletedByHandler : public testing::TestWithParam<DeletedCase> {};

TEST_P(SuggestionMailerDeletedByHandler, LeavesNothingBehind)
{
    const DeletedCase &c = GetParam();
    FakeMail mail(c.mail);
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(c.versionsFile)}}, true);
    EnvironmentVariable site("DICTIONARY_SITE", "127.0.0.1:" + QByteArray::number(server.port()));
    auto *mailer = new SuggestionMailer(kEdition);
    int sent = 0;
    int failed = 0;
    QObject::connect(mailer, &SuggestionMailer::Sent, [&] {
        ++sent;
        delete mailer;
    });
    QObject::connect(mailer, &SuggestionMailer::Failed, [&] {
        ++failed;
        delete mailer;
    });
    ASSERT_TRUE(mailer->submit(awkwardEntry()));
    for (int waited = 0; sent + failed == 0 && waited < kWaitMs; waited += 20)
        QTest::qWait(20);
    QTest::qWait(300);
    EXPECT_EQ(sent, c.sent ? 1 : 0);
    EXPECT_EQ(failed, c.sent ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestionMailerDeletedByHandler,
    testing::Values(DeletedCase{"Sent", FakeMail::Succeeds, kVersionsFile, true},
                    DeletedCase{"MailFails", FakeMail::Fails, kVersionsFile, false},
                    DeletedCase{"MailCannotStart", FakeMail::CannotStart, kVersionsFile, false},
                    DeletedCase{"NoRecipient", FakeMail::Succeeds, "<egdictionary></egdictionary>", false}),
    testsupport::CaseName());

TEST(SuggestionMailer, ARefusedConnectionIsReportedOnceAsNotConnected)
{
    FakeMail mail(FakeMail::Succeeds);
    LoopbackServer server;
    Mailer m(server, LoopbackServer::closedPort());
    m.mailer.setDeadlineMs(300);
    ASSERT_TRUE(m.mailer.submit());
    m.wait(800);
    ASSERT_EQ(m.outcomes(), 1);
    ASSERT_EQ(m.failed.size(), 1);
    EXPECT_EQ(m.failure(), Failure::NotConnected);
    EXPECT_EQ(m.failed.at(0).at(1).toString(), Locales::kMessageAlertSendEmail());
    EXPECT_EQ(m.failed.at(0).at(2).toString(), Locales::kExplanationAlertSendEmail());
    EXPECT_FALSE(mail.ran());
}

TEST(SuggestionMailer, ASilentServerEndsAtTheDeadline)
{
    FakeMail mail(FakeMail::Succeeds);
    LoopbackServer server;
    server.setReply({});
    Mailer m(server);
    m.mailer.setDeadlineMs(1000);
    ASSERT_TRUE(m.mailer.submit());
    m.wait();
    ASSERT_EQ(m.failed.size(), 1);
    EXPECT_EQ(m.outcomes(), 1);
    EXPECT_EQ(m.failure(), Failure::NoAnswer);
    EXPECT_EQ(m.failed.at(0).at(2).toString(), Locales::kSuggestionNoAnswerTEXT());
    EXPECT_FALSE(mail.ran());
}

TEST(SuggestionMailer, ASecondSubmitWhileOneRunsStartsNothing)
{
    FakeMail mail(FakeMail::Succeeds);
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(kVersionsFile), 100}});
    Mailer m(server);
    ASSERT_TRUE(m.mailer.submit());
    EXPECT_TRUE(m.mailer.isBusy());
    EXPECT_FALSE(m.mailer.submit());
    // Nor does another suggestion replace the one under way.
    Suggestion other = awkwardEntry();
    other.book = QStringLiteral("Other");
    EXPECT_FALSE(m.mailer.submit(other));
    EXPECT_EQ(m.mailer.suggestion().book, awkwardEntry().book);
    m.wait();
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(m.sent.size(), 1);
    EXPECT_EQ(m.outcomes(), 1);
    EXPECT_TRUE(mail.argv().contains("Tom's"));
    // Once it has ended, the next submit starts again.
    EXPECT_TRUE(m.mailer.submit());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.outcomes() == 2; }, kWaitMs));
    QTest::qWait(300);
    EXPECT_EQ(m.sent.size(), 2);
    EXPECT_EQ(m.outcomes(), 2);
}

TEST(SuggestionMailer, ANewEntryWithoutHeadwordOrTranslationAsksNothing)
{
    FakeMail mail(FakeMail::Succeeds);
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(kVersionsFile)}});
    for (const bool missingWord : {true, false}) {
        Mailer m(server);
        Suggestion s = awkwardEntry();
        (missingWord ? s.word : s.translation).clear();
        m.mailer.setSuggestion(s);
        ASSERT_TRUE(m.mailer.submit());
        m.wait();
        ASSERT_EQ(m.failed.size(), 1);
        EXPECT_EQ(m.outcomes(), 1);
        EXPECT_EQ(m.failure(), Failure::Incomplete);
        EXPECT_EQ(m.failed.at(0).at(1).toString(), Locales::kNewEntryWDAlertMessage());
    }
    EXPECT_EQ(server.requests(), 0);

    // Blanks count as filled; a correction needs nothing.
    Suggestion blanks = awkwardEntry();
    blanks.word = QStringLiteral(" ");
    EXPECT_TRUE(SuggestionMailer::isComplete(blanks));
    EXPECT_TRUE(SuggestionMailer::isComplete(Suggestion{Suggestion::Correction, {}, {}, {}, {}, {}, {}, {}}));
}

// A `mail` that has not read the message when its time is up cannot send
// it: it is stopped and reaped, and the suggestion is reported as not sent,
// also when the message is small enough to lie whole in the pipe to it.
struct UnreadCase {
    const char *name;
    int translationRepeats;
};

void PrintTo(const UnreadCase &c, std::ostream *os)
{
    *os << c.name;
}

class SuggestionMailerUnread : public testing::TestWithParam<UnreadCase> {};

TEST_P(SuggestionMailerUnread, AMailThatDoesNotReadTheMessageInTimeIsStoppedAndReaped)
{
    FakeMail mail(FakeMail::IgnoresInput);
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(kVersionsFile)}});
    Mailer m(server);
    QSignalSpy unconfirmed(&m.mailer, &SuggestionMailer::Unconfirmed);
    Suggestion suggestion = awkwardEntry();
    suggestion.translation = QStringLiteral("(n) house\r").repeated(GetParam().translationRepeats);
    m.mailer.setSuggestion(suggestion);
    m.mailer.setMailTimeoutMs(1000);
    ASSERT_TRUE(m.mailer.submit());
    m.wait();
    EXPECT_EQ(unconfirmed.size(), 0);
    ASSERT_EQ(m.failed.size(), 1);
    EXPECT_EQ(m.outcomes(), 1);
    EXPECT_EQ(m.failure(), Failure::MailTimedOut);
    EXPECT_EQ(m.failed.at(0).at(2).toString(), Locales::kSuggestionMailTimeoutTEXT());
    EXPECT_TRUE(QTest::qWaitFor([&] { return mail.process() == FakeMail::Process::Gone; }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Cases, SuggestionMailerUnread,
                         testing::Values(UnreadCase{"FitsInThePipe", 1},
                                         UnreadCase{"MoreThanThePipeHolds", 40000}),
                         testsupport::CaseName());

// A `mail` that has read the whole message but not ended when its time is
// up may still send it: the outcome says so (no failure that invites a
// second send), `mail` is left to end by itself, even when the mailer goes,
// and it is reaped when it ends.
TEST(SuggestionMailer, AMailThatReadsTheMessageButDoesNotEndIsLeftToEndAndReaped)
{
    FakeMail mail(FakeMail::Lingers);
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(kVersionsFile)}});
    auto m = std::make_unique<Mailer>(server);
    QSignalSpy unconfirmed(&m->mailer, &SuggestionMailer::Unconfirmed);
    // Long enough for the fake to read its input on a loaded machine.
    m->mailer.setMailTimeoutMs(3000);
    ASSERT_TRUE(m->mailer.submit());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->outcomes() + unconfirmed.size() > 0; }, kWaitMs));
    QTest::qWait(300);
    EXPECT_EQ(unconfirmed.size(), 1);
    EXPECT_EQ(m->outcomes(), 0);
    EXPECT_FALSE(m->mailer.isBusy());
    // `mail` has read it all; the fake's copy of it may still be on its way.
    const QByteArray expected = suggestionmail::body(awkwardEntry()).toUtf8() + '\n';
    EXPECT_TRUE(QTest::qWaitFor([&] { return mail.stdinBytes() == expected; }, 5000));
    EXPECT_EQ(mail.stdinBytes(), expected);
    m.reset();
    EXPECT_EQ(mail.process(), FakeMail::Process::Running) << "`mail` is not stopped";
    EXPECT_TRUE(QTest::qWaitFor([&] { return mail.process() == FakeMail::Process::Gone; },
                                (FakeMail::kLingerSeconds + 5) * 1000))
        << "`mail` is reaped once it ends";
}

// A pipe to `mail` that could not be made was reported as "mail not
// found". The outcome now says what failed, and no `mail` runs.
TEST(SuggestionMailer, APipeToMailThatCannotBeMadeIsSaidSo)
{
    FakeMail mail(FakeMail::Succeeds);
    MailCommand command;
    QList<std::pair<MailCommand::Result, int>> finished;
    QObject::connect(&command, &MailCommand::finished,
                     [&finished](MailCommand::Result result, int code) { finished.append({result, code}); });
    {
        const testsupport::NoFreeDescriptor full;
        ASSERT_TRUE(full.holds());
        ASSERT_TRUE(command.start(QStringLiteral("subject"), QStringLiteral("someone@example.org"), QStringLiteral("text")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kWaitMs));
    }
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).first, MailCommand::Result::NoPipe);
    EXPECT_EQ(finished.at(0).second, EMFILE);
    EXPECT_FALSE(command.isRunning());
    QTest::qWait(300);
    EXPECT_FALSE(mail.ran());
    EXPECT_EQ(SuggestionMailer::failureExplanation(Failure::MailNoPipe, EMFILE),
              Locales::kSuggestionMailPipeTEXT() + QStringLiteral("(%1)").arg(qt_error_string(EMFILE)));
}

// A `mail` that had read the whole message was killed when the program
// ended: by the command object's end while it ran, or, left to end after
// its time was up, with the application object. It now runs on past the
// program, to its own end.
TEST(SuggestionMailer, AMailThatHasReadTheMessageOutlivesTheProgram)
{
    for (const char *moment : {"under-way", "time-up"}) {
        SCOPED_TRACE(moment);
        FakeMail mail(FakeMail::Lingers);
        QProcess probe;
        probe.start(QStringLiteral(MAIL_COMMAND_PROBE), {QString::fromLatin1(moment)});
        ASSERT_TRUE(probe.waitForFinished(30000));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0);
        EXPECT_EQ(probe.readAllStandardOutput(), QByteArray("ending\n"));
        EXPECT_EQ(mail.process(), FakeMail::Process::Running) << "`mail` is not stopped";
        // It ends by itself; no longer the test's child, it is reaped by the
        // system (or lies as a zombie of a process that does not reap).
        EXPECT_TRUE(QTest::qWaitFor([&] { return mail.process() != FakeMail::Process::Running; },
                                    (FakeMail::kLingerSeconds + 5) * 1000));
    }
}

TEST(SuggestionMailer, AbortLeavesNoOutcome)
{
    FakeMail mail(FakeMail::Hangs);
    LoopbackServer server;
    server.setReply({{LoopbackServer::okReply(kVersionsFile)}});
    Mailer m(server);
    // Long enough for the fake to start on a loaded machine: one stopped
    // before it has started never says that it ran.
    m.mailer.setMailTimeoutMs(3000);
    ASSERT_TRUE(m.mailer.submit());
    for (int waited = 0; !mail.ran() && waited < kWaitMs; waited += 20)
        QTest::qWait(20);
    ASSERT_TRUE(mail.ran());
    m.mailer.abort();
    EXPECT_FALSE(m.mailer.isBusy());
    // Past the time `mail` had: neither its end nor the deadline reports.
    QTest::qWait(3500);
    EXPECT_EQ(m.outcomes(), 0);
}

} // namespace
