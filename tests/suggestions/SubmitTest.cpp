// The suggestion windows hand their suggestion to `mail` through their own
// mailer: a fake `mail` first on PATH records what it gets, a loopback
// server named by DICTIONARY_SITE serves the versions file.
#include "SuggestionsFixture.h"
#include "SuggestionControls.h"

#include "platform/gui/MenuNames.h"
#include "resources/Locales.h"
#include "suggestions/SuggestionMailer.h"
#include "support/CaseName.h"
#include "support/EnvironmentVariable.h"
#include "support/FakeMail.h"
#include "support/LoopbackServer.h"
#include "support/ShownAlert.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <functional>

using namespace sgcontrols;

using suggtest::SuggestionsTest;
using testsupport::EnvironmentVariable;
using testsupport::FakeMail;
using testsupport::LoopbackServer;

namespace {

// The edition's section of a versions file naming the mailbox "sample".
QByteArray versionsFile()
{
    const QByteArray tag = QByteArray(EDITION_CODE).left(2) + "dictionary";
    return "<" + tag + ">\n<english>\n\t<lastversion>902</lastversion>\n\t<senditem>\tsample\t</senditem>\n"
           "</english>\n</" + tag + ">\n";
}

QByteArray subjectLead()
{
    return QByteArray(EDITION_CODE).left(2).toUpper();
}

constexpr int kWaitMs = 20000;

// A translation that does not fit into a pipe: a `mail` that reads nothing
// cannot have taken it.
QString kLargeTranslation()
{
    return QStringLiteral("(n) house\n").repeated(40000);
}

enum class Window { NewEntry, Correction };

const char *name(Window window)
{
    return window == Window::NewEntry ? "new entry" : "correction";
}

// The suggestion windows with a site of the test's own.
struct SubmitTest : SuggestionsTest {
    LoopbackServer server;
    std::unique_ptr<EnvironmentVariable> site;

    void SetUp() override
    {
        SuggestionsTest::SetUp();
        server.setReply({{LoopbackServer::okReply(versionsFile())}});
        useSite(server.port());
    }

    void useSite(quint16 port) { site = std::make_unique<EnvironmentVariable>("DICTIONARY_SITE", "127.0.0.1:" + QByteArray::number(port)); }

    // A new-entry window with an awkward entry typed in, for the business
    // English book.
    NewEntryWD *typedNewEntry()
    {
        NewEntryWD *w = newEntry();
        PopupDictionary(w)->setCurrentIndex(4);
        WordtoTranslate(w)->setText(QStringLiteral("it's"));
        WordTranslate(w)->setPlainText(QStringLiteral("say \"hi\"\n~! $HOME"));
        Keys(w)->setText(QStringLiteral("`id`"));
        return w;
    }

    // A correction window filled from an entry, a sense added by the user.
    ModifyEntryWD *typedCorrection()
    {
        ModifyEntryWD *w = correction();
        w->show();
        w->setEntry(QStringLiteral("Haus"), QStringLiteral("(n) house; (n) home"), QStringLiteral("Häuser"),
                    QStringLiteral("Main Dictionary"));
        WordTranslate(w)->setPlainText(WordTranslate(w)->toPlainText() + QStringLiteral("\n(n) building"));
        return w;
    }

    // The window's parts the tests use, taken while it is open.
    struct Typed {
        QPointer<QWidget> window;
        QPushButton *submit;
        SuggestionMailer *mailer;
        QLineEdit *headword;
    };

    Typed typed(Window which)
    {
        if (which == Window::NewEntry) {
            NewEntryWD *w = typedNewEntry();
            return {w, SubmitButton(w), &w->mailer(), WordtoTranslate(w)};
        }
        ModifyEntryWD *w = typedCorrection();
        return {w, SubmitButton(w), &w->mailer(), WordtoTranslate(w)};
    }
};

const QByteArray kNewEntryBody = "---------- ENTRY APPEAREANCE: ------------\n"
                                 "\n"
                                 "it's\n"
                                 "say \"hi\"\n"
                                 "~! $HOME\n"
                                 "\n"
                                 "Keys: `id`\n"
                                 "\n"
                                 "---------- TAB-SEPARATED ENTRY: ----------\n"
                                 "\n"
                                 "it's\tsay \"hi\"; ~! $HOME\t`id`\n";

const QByteArray kCorrectionBody = "---------- ENTRY APPEAREANCE: ------------\n"
                                   "\n"
                                   "OLD:\n"
                                   "Haus\n"
                                   "(n) house\n"
                                   "(n) home\n"
                                   "Keys: H\xC3\xA4user\n"
                                   "\n"
                                   "NEW:\n"
                                   "Haus\n"
                                   "(n) house\n"
                                   "(n) home\n"
                                   "(n) building\n"
                                   "Keys: H\xC3\xA4user\n"
                                   "\n"
                                   "---------------- MODIFIES: ----------------\n"
                                   "\n"
                                   "Word: no\n"
                                   "Translation: yes\n"
                                   "Keys: no\n"
                                   "\n"
                                   "---------- TAB-SEPARATED ENTRY: ----------\n"
                                   "\n"
                                   "OLD:\n"
                                   "Haus\t(n) house; (n) home\tH\xC3\xA4user\n"
                                   "\n"
                                   "NEW:\n"
                                   "Haus\t(n) house; (n) home; (n) building\tH\xC3\xA4user\n";

} // namespace

// Submit: the suggestion reaches `mail` with the subject and the recipient
// as arguments and the body on its standard input; the window closes once
// `mail` has taken it, the new-entry window with its example.
TEST_F(SubmitTest, EachWindowsSuggestionArrivesAtMailAndTheWindowCloses)
{
    const struct {
        Window window;
        QByteArray argv;
        QByteArray stdinBytes;
    } cases[] = {
        {Window::NewEntry,
         "-s\nEntry Suggestion for " + subjectLead() + " - Business English\n--\nsample@dictionary.example.org\n",
         kNewEntryBody + "\n"},
        {Window::Correction,
         "-s\nEntry Modify for " + subjectLead() + " - Main Dictionary\n--\nsample@dictionary.example.org\n",
         kCorrectionBody + "\n"},
    };
    for (const auto &c : cases) {
        FakeMail mail(FakeMail::Succeeds);
        system.messages.clear();
        const Typed t = typed(c.window);
        t.submit->click();
        EXPECT_FALSE(t.submit->isEnabled()) << name(c.window) << ": under way";
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.window.isNull(); }, kWaitMs)) << name(c.window) << ": the window closes";
        EXPECT_EQ(mail.argv(), c.argv) << name(c.window);
        EXPECT_EQ(mail.stdinBytes(), c.stdinBytes) << name(c.window);
        EXPECT_EQ(ExampleWD::existing(), nullptr) << name(c.window);
        EXPECT_TRUE(system.messages.isEmpty()) << name(c.window);
    }
    EXPECT_EQ(server.requests(), 2);
}

struct FailureCase {
    const char *name;
    FakeMail::Behaviour mail;
    bool refused;   // nothing listens at the site
    bool silent;    // the server never answers
    bool large;     // a translation larger than a pipe holds
    QString message;
    QString explanation;
    QMessageBox::Icon icon;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

struct SubmitFailure : SubmitTest, testing::WithParamInterface<FailureCase> {};

// Any failure: the window stays open with the user's text, one alert says
// why, and Submit can be pressed again.
TEST_P(SubmitFailure, LeavesTheWindowOpenWithOneAlertAndSubmitEnabled)
{
    const FailureCase &c = GetParam();
    if (c.refused)
        useSite(LoopbackServer::closedPort());
    if (c.silent)
        server.setReply({});
    for (const Window window : {Window::NewEntry, Window::Correction}) {
        FakeMail mail(c.mail);
        system.messages.clear();
        const Typed t = typed(window);
        if (c.large)
            WordTranslate(t.window.data())->setPlainText(kLargeTranslation());
        t.mailer->setMailTimeoutMs(1500);
        t.mailer->setDeadlineMs(1000);
        // Submit pressed with the mouse takes the focus.
        t.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(t.window)) << name(window);
        t.submit->setFocus();
        t.submit->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !system.messages.isEmpty(); }, kWaitMs)) << name(window);
        QTest::qWait(500);
        QWidget *open = t.window.data();
        ASSERT_NE(open, nullptr) << name(window);
        EXPECT_TRUE(open->isVisible()) << name(window);
        EXPECT_EQ(t.headword->text(), window == Window::NewEntry ? QStringLiteral("it's") : QStringLiteral("Haus"));
        ASSERT_EQ(system.messages.size(), 1) << name(window);
        EXPECT_EQ(system.messages.at(0).message, c.message) << name(window);
        EXPECT_EQ(system.messages.at(0).explanation, c.explanation) << name(window);
        EXPECT_EQ(testsupport::showAndDismiss(system.messages.at(0)).icon, c.icon) << name(window);
        EXPECT_EQ(system.messages.at(0).defaultButton, QStringLiteral("OK")) << name(window);
        EXPECT_TRUE(t.submit->isEnabled()) << name(window);
        EXPECT_FALSE(t.headword->isReadOnly()) << name(window) << ": the fields take edits again";
        EXPECT_FALSE(t.headword->hasSelectedText()) << name(window) << ": the focus stays off the text";
        EXPECT_FALSE(t.mailer->isBusy()) << name(window);
        delete open;
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubmitFailure,
    testing::Values(FailureCase{"MailMissing", FakeMail::Missing, false, false, false,
                                Locales::kSuggestionNotSentTEXT(), Locales::kSuggestionMailMissingTEXT(),
                                QMessageBox::Warning},
                    FailureCase{"MailExitsWithOne", FakeMail::Fails, false, false, false,
                                Locales::kSuggestionNotSentTEXT(),
                                Locales::kSuggestionMailFailedTEXT() + QStringLiteral("(1)"), QMessageBox::Warning},
                    FailureCase{"MailTakesNoInput", FakeMail::IgnoresInput, false, false, true,
                                Locales::kSuggestionNotSentTEXT(), Locales::kSuggestionMailTimeoutTEXT(),
                                QMessageBox::Warning},
                    FailureCase{"MailExitsWithoutReading", FakeMail::ExitsUnread, false, false, false,
                                Locales::kSuggestionNotSentTEXT(), Locales::kSuggestionMailUnreadTEXT(),
                                QMessageBox::Warning},
                    FailureCase{"ConnectionRefused", FakeMail::Succeeds, true, false, false,
                                Locales::kMessageAlertSendEmail(), Locales::kExplanationAlertSendEmail(),
                                QMessageBox::Question},
                    FailureCase{"SilentServer", FakeMail::Succeeds, false, true, false,
                                Locales::kSuggestionNotSentTEXT(), Locales::kSuggestionNoAnswerTEXT(),
                                QMessageBox::Warning}),
    testsupport::CaseName());

// A second Submit (a click, or Return in a field) while one is under way
// starts nothing: one request, one mail, one outcome.
TEST_F(SubmitTest, ASecondSubmitWhileOneIsUnderWayStartsNothing)
{
    server.setReply({{LoopbackServer::okReply(versionsFile()), 200}});
    for (const Window window : {Window::NewEntry, Window::Correction}) {
        const int requestsBefore = server.requests();
        FakeMail mail(FakeMail::Succeeds);
        const Typed t = typed(window);
        t.submit->click();
        ASSERT_TRUE(t.mailer->isBusy()) << name(window);
        t.submit->click();
        t.headword->setText(QStringLiteral("other"));
        QTest::keyClick(t.headword, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.window.isNull(); }, kWaitMs)) << name(window);
        QTest::qWait(400);
        EXPECT_EQ(server.requests(), requestsBefore + 1) << name(window);
        const QByteArray expected = window == Window::NewEntry ? kNewEntryBody : kCorrectionBody;
        EXPECT_EQ(mail.stdinBytes(), expected + "\n") << name(window) << ": the first suggestion, once";
        EXPECT_TRUE(system.messages.isEmpty()) << name(window);
    }
}

// While a suggestion is under way its fields take no edits, and show it:
// what is typed then, the book chosen then or a word clicked in the
// unfound-words list changes nothing, and the mail carries what the window
// shows.
TEST_F(SubmitTest, WhileASuggestionIsUnderWayItsFieldsTakeNoEdits)
{
    // The reply comes long after the edits below.
    server.setReply({{LoopbackServer::okReply(versionsFile()), 2000}});
    settings.setUnfoundWords({QStringLiteral("xyzzy")});
    for (const Window window : {Window::NewEntry, Window::Correction}) {
        FakeMail mail(FakeMail::Succeeds);
        system.beeps = 0;
        const Typed t = typed(window);
        auto *form = dynamic_cast<SuggestionForm *>(t.window.data());
        ASSERT_NE(form, nullptr);
        const QColor editable = WordtoTranslate(t.window.data())->palette().color(QPalette::Base);
        t.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(t.window)) << name(window);
        t.submit->click();
        ASSERT_TRUE(t.mailer->isBusy()) << name(window);

        EXPECT_TRUE(WordtoTranslate(t.window.data())->isReadOnly()) << name(window);
        EXPECT_TRUE(WordTranslate(t.window.data())->isReadOnly()) << name(window);
        EXPECT_TRUE(Keys(t.window.data())->isReadOnly()) << name(window);
        for (QWidget *field : {static_cast<QWidget *>(WordtoTranslate(t.window.data())), static_cast<QWidget *>(WordTranslate(t.window.data())),
                               static_cast<QWidget *>(Keys(t.window.data()))}) {
            EXPECT_NE(field->palette().color(QPalette::Base), editable) << name(window) << ": it shows";
            field->setFocus();
            QTest::keyClicks(field, QStringLiteral("zz"));
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        if (window == Window::NewEntry) {
            auto *w = static_cast<NewEntryWD *>(t.window.data());
            EXPECT_FALSE(PopupDictionary(w)->isEnabled());
            UnfoundWD *list = unfound();
            QListWidgetItem *item = ListBoxUnfoundWords(list)->item(0);
            ASSERT_NE(item, nullptr);
            QTest::mouseClick(ListBoxUnfoundWords(list)->viewport(), Qt::LeftButton, {},
                              ListBoxUnfoundWords(list)->visualItemRect(item).center());
            EXPECT_EQ(system.beeps, 1) << "the click is refused";
            list->close();
        }
        ASSERT_FALSE(t.window.isNull()) << name(window) << ": still under way";
        EXPECT_TRUE(t.mailer->isBusy()) << name(window);
        EXPECT_EQ(t.headword->text(), window == Window::NewEntry ? QStringLiteral("it's") : QStringLiteral("Haus"));

        ASSERT_TRUE(QTest::qWaitFor([&] { return t.window.isNull(); }, kWaitMs)) << name(window);
        EXPECT_EQ(mail.stdinBytes(), (window == Window::NewEntry ? kNewEntryBody : kCorrectionBody) + "\n")
            << name(window);
        settle();
    }
}

// Return in the correction window's headword field, or with no field
// active, presses Submit; in the translation it starts a new line.
TEST_F(SubmitTest, ReturnPressesSubmitOutsideTheTranslation)
{
    FakeMail mail(FakeMail::Hangs);
    ModifyEntryWD *w = typedCorrection();
    w->mailer().setMailTimeoutMs(60000);
    WordTranslate(w)->setFocus();
    QTest::keyClick(WordTranslate(w), Qt::Key_Return);
    EXPECT_FALSE(w->mailer().isBusy());
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_TRUE(w->mailer().isBusy());
    w->mailer().abort();
    SubmitButton(w)->setEnabled(true);
    QTest::keyClick(WordtoTranslate(w), Qt::Key_Return);
    EXPECT_TRUE(w->mailer().isBusy());
    w->mailer().abort();
}

// A click in the unfound-words list that is refused while a suggestion is
// under way beeps and leaves no row highlighted, as if it had not been made.
TEST_F(SubmitTest, ARefusedClickInTheUnfoundWordsListSelectsNothing)
{
    FakeMail mail(FakeMail::Hangs);
    settings.setUnfoundWords({QStringLiteral("xyzzy"), QStringLiteral("frobnicate")});
    NewEntryWD *w = typedNewEntry();
    w->mailer().setMailTimeoutMs(60000);
    UnfoundWD *list = unfound();
    system.beeps = 0;
    SubmitButton(w)->click();
    ASSERT_TRUE(w->mailer().isBusy());
    QListWidget *rows = ListBoxUnfoundWords(list);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(1)).center());
    EXPECT_EQ(system.beeps, 1) << "the click is refused";
    EXPECT_TRUE(rows->selectedItems().isEmpty());
    EXPECT_EQ(rows->currentItem(), nullptr);
    EXPECT_EQ(WordtoTranslate(w)->text(), QStringLiteral("it's"));
    w->mailer().abort();
}

// While a suggestion is under way its window can be neither closed nor
// left: the buttons that would close it are disabled, and every other way
// (Escape, File > Close, the desktop's close box) is refused with a beep.
// The window stays with what it sends until the mail has gone out.
TEST_F(SubmitTest, WhileASuggestionIsUnderWayItsWindowIsNeitherClosedNorLeft)
{
    // The versions file comes long after the attempts below.
    server.setReply({{LoopbackServer::okReply(versionsFile()), 2500}});
    for (const Window window : {Window::NewEntry, Window::Correction}) {
        FakeMail mail(FakeMail::Succeeds);
        system.beeps = 0;
        system.messages.clear();
        const Typed t = typed(window);
        auto *form = dynamic_cast<SuggestionForm *>(t.window.data());
        ASSERT_NE(form, nullptr);
        t.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(t.window)) << name(window);
        t.submit->click();
        ASSERT_TRUE(t.mailer->isBusy()) << name(window);

        const struct {
            const char *what;
            std::function<void()> attempt;
        } ways[] = {
            {"Cancel", [&] { CancelButton(t.window.data())->click(); }},
            {"Suggest New Entry...",
             [&] {
                 if (window == Window::Correction)
                     OtherActionButton(t.window.data())->click();
             }},
            {"Escape", [&] { QTest::keyClick(t.window, Qt::Key_Escape); }},
            {"File > Close", [&] { menus->choose(MenuName::MenuFileClose, t.window.data()); }},
            {"the desktop's close box",
             [&] {
                 QCloseEvent close;
                 QCoreApplication::sendEvent(t.window->windowHandle(), &close);
             }},
        };
        EXPECT_FALSE(CancelButton(t.window.data())->isEnabled()) << name(window);
        if (window == Window::Correction) {
            EXPECT_FALSE(OtherActionButton(t.window.data())->isEnabled()) << name(window) << ": Suggest New Entry...";
        }
        for (const auto &way : ways) {
            way.attempt();
            settle();
            const QWidget *open = t.window.data();
            ASSERT_NE(open, nullptr) << name(window) << ": " << way.what;
            EXPECT_TRUE(open->isVisible()) << name(window) << ": " << way.what;
            EXPECT_TRUE(t.mailer->isBusy()) << name(window) << ": " << way.what;
        }
        EXPECT_EQ(system.beeps, 3) << name(window) << ": each refusal beeps";
        if (window == Window::Correction) {
            EXPECT_EQ(NewEntryWD::existing(), nullptr) << "no empty new-entry window replaces it";
        }

        ASSERT_TRUE(QTest::qWaitFor([&] { return t.window.isNull(); }, kWaitMs)) << name(window);
        EXPECT_EQ(mail.stdinBytes(), (window == Window::NewEntry ? kNewEntryBody : kCorrectionBody) + "\n")
            << name(window) << ": the mail goes out";
        EXPECT_TRUE(system.messages.isEmpty()) << name(window);
        settle();
    }
}

// A `mail` that reads the whole suggestion but does not end in time: one
// alert says the suggestion is with `mail`, which has not confirmed it, and
// the window goes without offering the same text for a second send. `mail`
// is not stopped: it ends by itself and is reaped.
TEST_F(SubmitTest, AMailThatTakesTheSuggestionButDoesNotEndIsNotOfferedForASecondSend)
{
    for (const Window window : {Window::NewEntry, Window::Correction}) {
        FakeMail mail(FakeMail::Lingers);
        system.messages.clear();
        const Typed t = typed(window);
        // Long enough for the fake to read its input on a loaded machine.
        t.mailer->setMailTimeoutMs(3000);
        t.submit->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !system.messages.isEmpty(); }, kWaitMs)) << name(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.window.isNull(); }, 2000))
            << name(window) << ": the window goes, Submit no longer at hand";
        ASSERT_EQ(system.messages.size(), 1) << name(window);
        EXPECT_EQ(system.messages.at(0).message, Locales::kSuggestionUnconfirmedTEXT()) << name(window);
        EXPECT_EQ(system.messages.at(0).explanation, Locales::kSuggestionUnconfirmedTEXT2()) << name(window);
        EXPECT_EQ(testsupport::showAndDismiss(system.messages.at(0)).icon, QMessageBox::Warning) << name(window);
        EXPECT_EQ(system.messages.at(0).defaultButton, QStringLiteral("OK")) << name(window);
        const QByteArray expected = (window == Window::NewEntry ? kNewEntryBody : kCorrectionBody) + "\n";
        EXPECT_TRUE(QTest::qWaitFor([&] { return mail.stdinBytes() == expected; }, 5000)) << name(window);
        EXPECT_EQ(mail.stdinBytes(), expected) << name(window);
        EXPECT_EQ(mail.process(), FakeMail::Process::Running) << name(window) << ": `mail` is not stopped";
        EXPECT_TRUE(QTest::qWaitFor([&] { return mail.process() == FakeMail::Process::Gone; },
                                    (FakeMail::kLingerSeconds + 5) * 1000))
            << name(window) << ": `mail` is reaped once it ends";
        settle();
    }
}
