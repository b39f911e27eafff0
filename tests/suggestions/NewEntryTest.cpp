/*
 * Window tests of the new-entry suggestion window, run in the SuggestionsTest fixture, which
 * supplies newEntry(), the book list, the edition choice, recorded system messages, menus, a
 * counter of main-window raises, and settle(), called after each close before checking what
 * remains. The tests cover the window's fixed layout, the book popup and its eliding, and the
 * example window that opens beside it and follows the chosen book. They also cover the captions of
 * each edition, every way of closing and where Escape counts, the focus after Example, and how
 * Submit checks its fields and hands the suggestion to the mailer. Controls are reached through
 * the sgcontrols accessors, and multi-line field text is compared after fromFieldText has turned
 * LF back into CR.
 */
#include "suggestions/EntryForm.h"
#include "SuggestionControls.h"
#include "SuggestionsFixture.h"

#include "platform/gui/MenuNames.h"
#include "resources/Locales.h"
#include "support/EnvironmentVariable.h"
#include "support/FakeMail.h"
#include "support/Controls.h"
#include "support/LoopbackServer.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace sgcontrols;

using suggtest::SuggestionsTest;

namespace {

// Stored texts separate lines with CR (13); fields show LF.
const QChar CR(13);

// Reads a multi-line field back in the stored form, LF turned into CR, so that lines can be
// counted by counting CR.
QString fieldText(const QPlainTextEdit *field)
{
    return EntryForm::fromFieldText(field->toPlainText());
}

// The example window's fields and captions, found by name.
QPlainTextEdit *exampleField(const ExampleWD *example, const char *name)
{
    // The example window's controls are looked up by object name, using the same names as the
    // new-entry window's fields, so these names must match the ones the example window sets.
    return testsupport::control<QPlainTextEdit>(example, QString::fromLatin1(name));
}
// Captions are found the same way, as QLabels by object name.
QLabel *exampleCaption(const ExampleWD *example, const char *name)
{
    return testsupport::control<QLabel>(example, QString::fromLatin1(name));
}

} // namespace

TEST_F(SuggestionsTest, NewEntryOpensAtItsSizeWithTheMainDictionaryAndItsExampleBeside)
{
    NewEntryWD *w = newEntry();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Suggest New Entry"));
    // The central widget is 616 by 537; equal minimum and maximum sizes mean the user cannot
    // resize the window.
    EXPECT_EQ(w->centralWidget()->size(), QSize(616, 537));
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "fixed size";

    // Each rectangle is relative to the control's parent, as QWidget::geometry() reports it; the
    // four legend labels sit side by side at x 20, 166, 312 and 456, each 140 wide.
    const struct {
        QWidget *control;
        QRect geometry;
    } layout[] = {
        {Abbreviation(w, 0), {20, 309, 140, 55}},      {Abbreviation(w, 1), {166, 309, 140, 55}},
        {Abbreviation(w, 2), {312, 309, 140, 55}},     {Abbreviation(w, 3), {456, 309, 140, 55}},
        {OtherActionButton(w), {20, 497, 192, 20}},       {CancelButton(w), {427, 497, 75, 20}},
        {SubmitButton(w), {514, 497, 82, 20}},            {WordtoTranslate(w), {20, 81, 576, 26}},
        {WordTranslate(w), {20, 136, 576, 133}},          {PopupDictionary(w), {202, 13, 175, 20}},
        {Keys(w), {20, 391, 576, 22}},                    {ExampleBTN(w), {520, 14, 76, 22}},
        {InfokeysLabel(w), {20, 425, 576, 44}},           {AbbreviationsLabel(w), {20, 281, 401, 20}},
    };
    // The object name is streamed so that a failing line names its control.
    for (const auto &c : layout)
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.control->objectName().toStdString();

    // The book list with its separator row; the main dictionary chosen.
    ASSERT_EQ(PopupDictionary(w)->count(), 6);
    // Row 1 is chosen, as initialBookRow gives for six rows; the item data read at rows 1 and 3
    // are each one more than the row.
    EXPECT_EQ(PopupDictionary(w)->currentIndex(), 1);
    EXPECT_EQ(PopupDictionary(w)->currentText(), QStringLiteral("Main Dictionary"));
    EXPECT_EQ(PopupDictionary(w)->itemData(1).toInt(), 2);
    EXPECT_EQ(PopupDictionary(w)->itemData(3).toInt(), 4);
    EXPECT_TRUE(WordtoTranslate(w)->text().isEmpty());
    EXPECT_TRUE(WordTranslate(w)->toPlainText().isEmpty());
    EXPECT_TRUE(Keys(w)->text().isEmpty());

    // The legend of the edition, three items a label.
    const QStringList legend = EntryForm::legendLabels(edition->getAbbreviations());
    // Each label shows its legend part with CR turned into LF, the break QLabel draws as a new
    // line.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Abbreviation(w, k)->text(), EntryForm::toFieldText(legend.at(k))) << k;

    // The example window opens beside it with the main dictionary's sample,
    // and the Example button waits until it closes.
    ExampleWD *example = ExampleWD::existing();
    ASSERT_NE(example, nullptr);
    EXPECT_TRUE(example->isVisible());
    // The example window is 300 by 445, shares the top edge, and starts 4 pixels right of the
    // 616-wide central area, at left + 620.
    EXPECT_EQ(example->size(), QSize(300, 445));
    EXPECT_EQ(example->geometry().top(), w->geometry().top());
    EXPECT_EQ(example->geometry().left(), w->geometry().left() + 616 + 4);
    EXPECT_EQ(exampleField(example, "WordtoTranslate")->toPlainText(), QStringLiteral("back"));
    // The sample's five translation lines give four CRs once read back; only the first and last
    // lines are compared, with LF as the field shows them.
    EXPECT_EQ(fieldText(exampleField(example, "WordTranslate")).count(CR), 4);
    EXPECT_TRUE(exampleField(example, "WordTranslate")->toPlainText().startsWith(QStringLiteral("(n) parte posteriore\n")));
    EXPECT_TRUE(exampleField(example, "WordTranslate")->toPlainText().endsWith(QStringLiteral("\n(vt, vi) indietreggiare")));
    EXPECT_EQ(exampleField(example, "Keys")->toPlainText(), QStringLiteral("backs posteriori"));
    EXPECT_TRUE(exampleField(example, "WordtoTranslate")->isReadOnly());
    // The Example button stays disabled for as long as the example window is open.
    EXPECT_FALSE(ExampleBTN(w)->isEnabled());

    // A second call returns the same window unchanged.
    WordtoTranslate(w)->setText(QStringLiteral("house"));
    // newEntry() on an open window returns it as it is: the typed headword survives, so the window
    // was not rebuilt.
    EXPECT_EQ(newEntry(), w);
    EXPECT_EQ(WordtoTranslate(w)->text(), QStringLiteral("house"));
}

// The example follows the chosen book while it is open; closed, it stays
// closed, and the Example button brings it back for the book chosen then.
TEST_F(SuggestionsTest, TheExampleFollowsTheBookAndTheExampleButtonFollowsTheExampleWindow)
{
    // A seventh row with a book that has no sample is appended, so choosing row 6 must clear the
    // example.
    books << QStringLiteral("Medical Terms");
    NewEntryWD *w = newEntry();
    ExampleWD *example = ExampleWD::existing();
    ASSERT_NE(example, nullptr);

    // The rows are visited in the order 0, 5, 6, 3, showing that the example follows every change,
    // not only the first; Keys stays empty throughout because the main dictionary's sample is the
    // only one with keys.
    const struct {
        int row;
        const char *headword;
        const char *translation;
    } rows[] = {
        {0, "A first-class compartment", "Uno scompartimento di prima classe"},
        {5, "LLAP", "(= live long and prosper) vivi a lungo e prospera (da StarTrek)"},
        {6, "", ""},
        {3, "Can I bum an apple?", "Posso scroccarti una mela?"},
    };
    for (const auto &r : rows) {
        PopupDictionary(w)->setCurrentIndex(r.row);
        EXPECT_EQ(exampleField(example, "WordtoTranslate")->toPlainText(), QString::fromLatin1(r.headword)) << r.row;
        EXPECT_EQ(exampleField(example, "WordTranslate")->toPlainText(), QString::fromLatin1(r.translation)) << r.row;
        EXPECT_TRUE(exampleField(example, "Keys")->toPlainText().isEmpty()) << r.row;
    }

    // The window is moved before it is closed, so the position recorded here must be the one the
    // Example button reuses later.
    example->move(example->pos() + QPoint(-30, 40));
    const QRect closedAt = example->geometry();
    example->close();
    settle();
    EXPECT_EQ(ExampleWD::existing(), nullptr);
    EXPECT_TRUE(ExampleBTN(w)->isEnabled());
    EXPECT_FALSE(w->exampleOpen());

    // Row 4 is Business English; choosing it while the example is closed must not reopen the
    // example.
    PopupDictionary(w)->setCurrentIndex(4);
    EXPECT_EQ(ExampleWD::existing(), nullptr) << "a change of book leaves it closed";

    ExampleBTN(w)->click();
    example = ExampleWD::existing();
    ASSERT_NE(example, nullptr);
    EXPECT_TRUE(example->isVisible());
    // The reopened window keeps the closed window's top-left corner and shows the sample of the
    // book chosen while it was closed.
    EXPECT_EQ(example->geometry().topLeft(), closedAt.topLeft());
    EXPECT_EQ(exampleField(example, "WordtoTranslate")->toPlainText(), QStringLiteral("administration department"));
    EXPECT_FALSE(ExampleBTN(w)->isEnabled());
}

// With fewer than two books the popup chooses a row it has.
TEST_F(SuggestionsTest, AShortBookListOpensOnARowItHas)
{
    // With no books the popup has no current row (-1), yet the example window still opens, with
    // empty fields.
    books = {};
    NewEntryWD *w = newEntry();
    EXPECT_EQ(PopupDictionary(w)->count(), 0);
    EXPECT_EQ(PopupDictionary(w)->currentIndex(), -1);
    ExampleWD *example = ExampleWD::existing();
    ASSERT_NE(example, nullptr);
    EXPECT_TRUE(exampleField(example, "WordtoTranslate")->toPlainText().isEmpty());
    // The window is closed and settled first, so that the next newEntry() builds a fresh window
    // from the new book list.
    w->close();
    settle();

    // With one book, row 0 is chosen because row 1 does not exist.
    books = {QStringLiteral("Phrase Book")};
    w = newEntry();
    EXPECT_EQ(PopupDictionary(w)->count(), 1);
    EXPECT_EQ(PopupDictionary(w)->currentIndex(), 0);
    example = ExampleWD::existing();
    ASSERT_NE(example, nullptr);
    EXPECT_EQ(exampleField(example, "WordtoTranslate")->toPlainText(), QStringLiteral("A first-class compartment"));
}

// The suggestion windows name the edition's own languages.
TEST_F(SuggestionsTest, CaptionsOfEveryEdition)
{
    const struct {
        const char *code;
        const char *headword;
        const char *translation;
    } cases[] = {
        {"eg902", "English entry:", "German translation:"},
        {"es902", "English entry:", "Spanish translation:"},
        {"ei902", "English entry:", "Italian translation:"},
        {"je902", "Japanese entry:", "English translation:"},
    };
    for (const auto &c : cases) {
        // The edition is switched before each window is made; the captions are read alike from the
        // new-entry window, its example and the correction window.
        useEdition(QString::fromLatin1(c.code));
        NewEntryWD *w = newEntry();
        ExampleWD *example = ExampleWD::existing();
        ASSERT_NE(example, nullptr);
        EXPECT_EQ(WordtoTranslateLabel(w)->text(), QString::fromLatin1(c.headword)) << c.code;
        EXPECT_EQ(WordTranslateLabel(w)->text(), QString::fromLatin1(c.translation)) << c.code;
        EXPECT_EQ(exampleCaption(example, "WordtoTranslateLabel")->text(), QString::fromLatin1(c.headword)) << c.code;
        EXPECT_EQ(exampleCaption(example, "WordTranslateLabel")->text(), QString::fromLatin1(c.translation)) << c.code;
        // The correction window too (the Japanese-English edition's not
        // "Italian translation:").
        ModifyEntryWD *correction = ModifyEntryWD::instance(windowServices());
        EXPECT_EQ(WordtoTranslateLabel(correction)->text(), QString::fromLatin1(c.headword)) << c.code;
        EXPECT_EQ(WordTranslateLabel(correction)->text(), QString::fromLatin1(c.translation)) << c.code;
        // Both windows are closed and settled, so the next edition gets fresh windows with its own
        // captions.
        correction->close();
        w->close();
        settle();
    }
}

// Escape (while the window is the active one), the close box and File >
// Close close the window and its example without bringing the main window
// forward; Cancel brings it forward too.
TEST_F(SuggestionsTest, EveryWayOfClosingTakesTheExampleAlong)
{
    enum class Way { Escape, CloseBox, FileClose, Cancel };
    const struct {
        Way way;
        const char *what;
        int mainWindowShown;
    } cases[] = {
        {Way::Escape, "Escape", 0},
        {Way::CloseBox, "close box", 0},
        {Way::FileClose, "File > Close", 0},
        {Way::Cancel, "Cancel", 1},
    };
    for (const auto &c : cases) {
        // The raise counter is reset for each case, so only Cancel's single raise of the main
        // window is counted.
        mainWindowShown = 0;
        NewEntryWD *w = newEntry();
        // The QPointer turns null once the window is deleted, so alive.isNull() shows that closing
        // also destroyed it.
        QPointer<NewEntryWD> alive(w);
        w->activateWindow();
        // Escape only counts while the window is active, so every case first waits for activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << c.what;
        switch (c.way) {
        case Way::Escape: QTest::keyClick(WordtoTranslate(w), Qt::Key_Escape); break;
        case Way::CloseBox: w->close(); break;
        // choose() reports whether File > Close could be chosen for this window.
        case Way::FileClose: EXPECT_TRUE(menus->choose(MenuName::MenuFileClose, w)) << c.what; break;
        case Way::Cancel: CancelButton(w)->click(); break;
        }
        settle();
        EXPECT_TRUE(alive.isNull()) << c.what;
        EXPECT_EQ(ExampleWD::existing(), nullptr) << c.what;
        EXPECT_EQ(mainWindowShown, c.mainWindowShown) << c.what;
    }
}

TEST_F(SuggestionsTest, EscapeInAnotherWindowLeavesTheNewEntryWindowOpen)
{
    // Escape in the unfound-words list, opened by the other-action button and made active, must
    // not reach the new-entry window: that window stays the existing one and stays visible.
    NewEntryWD *w = newEntry();
    OtherActionButton(w)->click();
    UnfoundWD *list = UnfoundWD::existing();
    ASSERT_NE(list, nullptr);
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    QTest::keyClick(ListBoxUnfoundWords(list), Qt::Key_Escape);
    settle();
    EXPECT_EQ(NewEntryWD::existing(), w);
    EXPECT_TRUE(w->isVisible());
}

// A book name wider than the popup is shown cut with an ellipsis and whole
// in the popup's tooltip; a name that fits is shown whole, without one.
TEST_F(SuggestionsTest, ABookNameWiderThanThePopupIsCutWithAnEllipsis)
{
    // The name is meant to exceed the popup's width, which the layout test fixes at 175 pixels.
    const QString longName = QStringLiteral("German-English (FreeDict)");
    books << longName;
    NewEntryWD *w = newEntry();
    ElidingPopup *popup = PopupDictionary(w);
    // Sends a tooltip help event at the popup's centre and returns the tooltip's text as plain
    // text, or an empty string when no tooltip shows.
    const auto toolTipShown = [popup] {
        const QPoint middle = popup->rect().center();
        QHelpEvent help(QEvent::ToolTip, middle, popup->mapToGlobal(middle));
        QApplication::sendEvent(popup, &help);
        if (!QToolTip::isVisible())
            return QString();
        QTextDocument shown;   // the text the tooltip shows
        shown.setHtml(QToolTip::text());
        return shown.toPlainText();
    };

    popup->setCurrentIndex(popup->count() - 1);
    ASSERT_EQ(popup->currentText(), longName);
    const QString shown = popup->shownText();
    // The shown text ends with U+2026, the horizontal ellipsis, and what comes before it is a
    // prefix of the full name.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(longName.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_EQ(toolTipShown(), longName);

    // Row 1's name fits and is shown whole; the earlier tooltip is hidden and waited away, so the
    // next probe sees only whether a new tooltip appears.
    popup->setCurrentIndex(1);
    EXPECT_EQ(popup->shownText(), QStringLiteral("Main Dictionary"));
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    EXPECT_EQ(toolTipShown(), QString());
}

// Escape typed anywhere in the window closes it, once no popup of its own
// is open; Escape that closes the book list, or typed in the example
// window, keeps the window, the user's text and the example.
TEST_F(SuggestionsTest, EscapeClosesTheWindowOnlyWhenTypedInTheWindowItself)
{
    enum class Where { Headword, Translation, Keys, BookPopup, Button, BookList, ExampleWindow };
    const struct {
        Where where;
        const char *what;
        bool closes;
    } cases[] = {
        {Where::Headword, "the headword", true},
        {Where::Translation, "the translation", true},
        {Where::Keys, "the keys", true},
        {Where::BookPopup, "the closed book popup", true},
        {Where::Button, "a button", true},
        {Where::BookList, "the open book list", false},
        {Where::ExampleWindow, "the example window", false},
    };
    for (const auto &c : cases) {
        NewEntryWD *w = newEntry();
        QPointer<NewEntryWD> alive(w);
        // Text is typed first, so the cases that keep the window can show that the user's text was
        // kept.
        WordtoTranslate(w)->setText(QStringLiteral("house"));
        WordTranslate(w)->setPlainText(QStringLiteral("Haus"));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << c.what;
        QWidget *target = nullptr;
        switch (c.where) {
        case Where::Headword: target = WordtoTranslate(w); break;
        case Where::Translation: target = WordTranslate(w); break;
        case Where::Keys: target = Keys(w); break;
        case Where::BookPopup: target = PopupDictionary(w); break;
        case Where::Button: target = CancelButton(w); break;
        // The list is opened with showPopup(), and Escape goes to the focus widget inside the
        // active popup, so that this Escape closes the list rather than the window.
        case Where::BookList:
            PopupDictionary(w)->setFocus();
            PopupDictionary(w)->showPopup();
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; })) << c.what;
            target = QApplication::activePopupWidget()->focusWidget();
            break;
        // The example window is made active and Escape is typed in one of its fields, outside the
        // new-entry window.
        case Where::ExampleWindow: {
            ExampleWD *example = ExampleWD::existing();
            ASSERT_NE(example, nullptr) << c.what;
            example->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(example)) << c.what;
            target = exampleField(example, "WordTranslate");
            break;
        }
        }
        ASSERT_NE(target, nullptr) << c.what;
        // Focus is moved only for targets inside the new-entry window; the open list and the
        // example window already hold their own focus.
        if (target->window() == w)
            target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        settle();
        EXPECT_EQ(alive.isNull(), c.closes) << c.what;
        // A closed window has taken its example along, and nothing more is checked for that case.
        if (c.closes) {
            EXPECT_EQ(ExampleWD::existing(), nullptr) << c.what;
            continue;
        }
        ASSERT_FALSE(alive.isNull()) << c.what;
        // A case that keeps the window must still have closed any open list; the window is closed
        // at the end so the next case starts fresh.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.what << ": the list has closed";
        EXPECT_EQ(WordtoTranslate(w)->text(), QStringLiteral("house")) << c.what;
        EXPECT_EQ(WordTranslate(w)->toPlainText(), QStringLiteral("Haus")) << c.what;
        EXPECT_NE(ExampleWD::existing(), nullptr) << c.what;
        w->close();
        settle();
    }
}

// Pressing Example from the keyboard disables it; the focus leaves it for
// no other button, so that Return still presses Submit.
TEST_F(SuggestionsTest, AfterExampleReturnStillPressesSubmit)
{
    NewEntryWD *w = newEntry();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The example opens with the window, so it is closed first to enable the Example button.
    ExampleWD::existing()->close();
    settle();
    ASSERT_TRUE(ExampleBTN(w)->isEnabled());
    ExampleBTN(w)->setFocus();
    // Space presses the focused button, as a keyboard user would.
    QTest::keyClick(ExampleBTN(w), Qt::Key_Space);
    ASSERT_NE(ExampleWD::existing(), nullptr);
    EXPECT_FALSE(ExampleBTN(w)->isEnabled());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // Once the button has disabled itself, the focus must not sit on any push button, or Return
    // would press that button instead of Submit.
    EXPECT_EQ(qobject_cast<QPushButton *>(focus), nullptr) << focus->objectName().toStdString();
    QTest::keyClick(focus, Qt::Key_Return);
    // No unfound-words window appeared, so Return did not press the other-action button; the
    // single alert shows that Submit ran on the empty fields.
    EXPECT_EQ(UnfoundWD::existing(), nullptr);
    // Submit with empty fields: its alert.
    ASSERT_EQ(system.messages.size(), 1);
    EXPECT_EQ(system.messages.at(0).message, EntryForm::toFieldText(Locales::kNewEntryWDAlertMessage()));
}

// Submit sends nothing without a headword or a translation (spaces count as
// text) and shows the alert; with both it hands the whole suggestion to the
// window's mailer, and only the mailer's confirmed hand-over closes it.
TEST_F(SuggestionsTest, SubmitChecksHeadwordAndTranslationThenHandsTheSuggestionOver)
{
    // FakeMail in Succeeds mode records whether mail ran and the bytes it read on standard input.
    testsupport::FakeMail mail(testsupport::FakeMail::Succeeds);
    testsupport::LoopbackServer server;
    // The reply's root tag is the edition code's first two letters followed by "dictionary", e.g.
    // "egdictionary" for an "eg" code.
    const QByteArray tag = QByteArray(EDITION_CODE).left(2) + "dictionary";
    server.setReply({{testsupport::LoopbackServer::okReply("<" + tag + "><english><senditem>sample</senditem>"
                                                           "</english></" + tag + ">")}});
    // DICTIONARY_SITE points at the loopback server's port for as long as this object lives, so
    // the request made on sending can be counted.
    const testsupport::EnvironmentVariable site("DICTIONARY_SITE",
                                                "127.0.0.1:" + QByteArray::number(server.port()));
    const struct {
        const char *headword;
        const char *translation;   // LF between the lines typed
        const char *keys;
        bool sends;
    } cases[] = {
        {"", "Haus", "Häuser", false},
        {"house", "", "houses", false},
        {"", "", "", false},
        {" ", " ", "", true},
        {"house", "(n) Haus\n(n) Heim", "", true},
        {"it's \"$HOME\"", "Haus", "houses homes", true},
    };
    NewEntryWD *w = newEntry();
    // Row 4, Business English, is chosen, so each sending case's suggestion names that book.
    PopupDictionary(w)->setCurrentIndex(4);
    for (const auto &c : cases) {
        system.messages.clear();
        WordtoTranslate(w)->setText(QString::fromUtf8(c.headword));
        WordTranslate(w)->setPlainText(QString::fromUtf8(c.translation));
        Keys(w)->setText(QString::fromUtf8(c.keys));
        // A refused case shows one Note alert with an OK default and no explanation; nothing goes
        // to the mailer, and Submit stays enabled for another try.
        if (!c.sends) {
            SubmitButton(w)->click();
            ASSERT_EQ(system.messages.size(), 1) << c.headword << '/' << c.translation;
            const platform::MessageRequest &alert = system.messages.first();
            EXPECT_EQ(alert.message, EntryForm::toFieldText(Locales::kNewEntryWDAlertMessage()));
            EXPECT_TRUE(alert.message.contains(QStringLiteral("\"Translation\" fields.\n\nThank you.")));
            EXPECT_TRUE(alert.message.contains(QStringLiteral("fill in both the \"Word\"")));
            EXPECT_TRUE(alert.explanation.isEmpty());
            EXPECT_EQ(alert.icon, platform::MessageIcon(platform::DialogIcon::Note));
            EXPECT_EQ(alert.defaultButton, QStringLiteral("OK"));
            EXPECT_FALSE(w->mailer().isBusy());
            EXPECT_TRUE(SubmitButton(w)->isEnabled());
            continue;
        }
        // Cases that would send are not submitted here; only the assembled suggestion is read, so
        // nothing goes out until the Return press below.
        const Suggestion s = w->suggestion();
        EXPECT_EQ(s.kind, Suggestion::NewEntry);
        EXPECT_EQ(s.word, QString::fromUtf8(c.headword));
        // The LF typed between translation lines is stored as CR.
        EXPECT_EQ(s.translation, QString::fromUtf8(c.translation).replace(QLatin1Char('\n'), CR));
        EXPECT_EQ(s.keys, QString::fromUtf8(c.keys));
        EXPECT_EQ(s.book, QStringLiteral("Business English"));
    }
    // Up to this point nothing has reached the server or the mail command.
    EXPECT_EQ(server.requests(), 0);
    EXPECT_FALSE(mail.ran());

    // Return in the headword field presses Submit; the window waits for the
    // mailer, then closes with its example.
    QTest::keyClick(WordtoTranslate(w), Qt::Key_Return);
    // The mailer is busy as soon as Return is pressed, and the window stays open while it works.
    EXPECT_TRUE(w->mailer().isBusy());
    EXPECT_EQ(NewEntryWD::existing(), w) << "the window waits for the mailer";
    // Polls every 20 ms, for up to 20 s, until the window is gone.
    for (int waited = 0; NewEntryWD::existing() && waited < 20000; waited += 20)
        QTest::qWait(20);
    settle();
    EXPECT_EQ(NewEntryWD::existing(), nullptr);
    EXPECT_EQ(ExampleWD::existing(), nullptr);
    // One server request was made, and the text mail read starts with the entry header, then the
    // last case's headword and translation, its quotes and $HOME passed on literally.
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(mail.stdinBytes().startsWith("---------- ENTRY APPEAREANCE: ------------\n\nit's \"$HOME\"\nHaus\n"));
    // Success shows no alert.
    EXPECT_TRUE(system.messages.isEmpty());
}

TEST_F(SuggestionsTest, TabbingIntoTranslationOrKeysPutsTheCaretAtTheStart)
{
    NewEntryWD *w = newEntry();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    WordTranslate(w)->setPlainText(QStringLiteral("(n) Haus\n(n) Heim"));
    // The caret is put at the end first, so a caret at 0 after Tab shows that tabbing moved it.
    WordTranslate(w)->moveCursor(QTextCursor::End);
    Keys(w)->setText(QStringLiteral("houses homes"));
    WordtoTranslate(w)->setFocus();
    QTest::keyClick(WordtoTranslate(w), Qt::Key_Tab);
    ASSERT_TRUE(WordTranslate(w)->hasFocus());
    EXPECT_EQ(WordTranslate(w)->textCursor().position(), 0);
    // No selection is left either, although a QLineEdit reached by Tab normally selects all of its
    // text.
    EXPECT_FALSE(WordTranslate(w)->textCursor().hasSelection());
    QTest::keyClick(WordTranslate(w), Qt::Key_Tab);
    ASSERT_TRUE(Keys(w)->hasFocus());
    EXPECT_EQ(Keys(w)->cursorPosition(), 0);
    EXPECT_FALSE(Keys(w)->hasSelectedText());
}

TEST_F(SuggestionsTest, ShowUnfoundedWordsLeavesTheNewEntryWindowAsItIs)
{
    // The other-action button opens the unfound-words window and leaves the new-entry window and
    // its typed text as they were; a second press reuses the same list window.
    NewEntryWD *w = newEntry();
    WordtoTranslate(w)->setText(QStringLiteral("house"));
    OtherActionButton(w)->click();
    UnfoundWD *list = UnfoundWD::existing();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(NewEntryWD::existing(), w);
    EXPECT_EQ(WordtoTranslate(w)->text(), QStringLiteral("house"));
    // Pressed again: the same list window.
    OtherActionButton(w)->click();
    EXPECT_EQ(UnfoundWD::existing(), list);
}
