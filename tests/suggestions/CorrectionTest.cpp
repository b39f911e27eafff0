/*
 * Tests the correction window (ModifyEntryWD) made by the fixture's correction(): its geometry,
 * captions, colours and fonts, how an entry fills it, the Suggestion and mail body it builds,
 * showing as a sheet, the ways of closing it, and the switch to the new-entry window. Controls are
 * found through the sgcontrols lookups such as WordtoTranslate(w). The SuggestionsTest fixture
 * supplies settings, edition, menus, system and settle(). Tests call settle() before checking
 * whether a window has gone.
 */
#include "suggestions/EntryForm.h"
#include "SuggestionControls.h"
#include "SuggestionsFixture.h"

#include "platform/gui/MenuNames.h"
#include "resources/Locales.h"
#include "suggestions/FormWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

using namespace sgcontrols;

using suggtest::SuggestionsTest;

namespace {

// The palette's WindowText colour is the colour a QLabel uses for its text.
QColor textColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

TEST_F(SuggestionsTest, CorrectionWindowLayoutCaptionsAndLegend)
{
    // The window counts as fixed-size only when its minimum and maximum sizes are equal.
    ModifyEntryWD *w = correction();
    // A window of its own on this desktop: its title says what it is for.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Suggest Correction"));
    EXPECT_EQ(w->centralWidget()->size(), QSize(616, 513));
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "fixed size";

    // Expected geometry of each control in its parent's coordinates. The four abbreviation columns
    // start at 20, 166, 312 and 456, that is 146, 146 and 144 apart.
    const struct {
        QWidget *control;
        QRect geometry;
    } layout[] = {
        {Abbreviation(w, 0), {20, 282, 140, 55}},  {Abbreviation(w, 1), {166, 282, 140, 55}},
        {Abbreviation(w, 2), {312, 282, 140, 55}}, {Abbreviation(w, 3), {456, 282, 140, 55}},
        {WordtoTranslate(w), {20, 46, 576, 26}},      {WordTranslate(w), {20, 108, 576, 133}},
        {OtherActionButton(w), {20, 473, 194, 20}},   {CancelButton(w), {427, 473, 75, 20}},
        {SubmitButton(w), {514, 473, 82, 20}},        {AbbreviationsLabel(w), {20, 253, 401, 20}},
        {WordTranslateLabel(w), {20, 80, 214, 20}},   {WordtoTranslateLabel(w), {20, 18, 214, 20}},
        {KeysLabel(w), {20, 342, 214, 20}},           {InfokeysLabel(w), {20, 401, 576, 44}},
        {Keys(w), {20, 367, 576, 22}},
    };
    // The object name in the message tells which control is misplaced.
    for (const auto &c : layout)
        EXPECT_EQ(c.control->geometry(), c.geometry) << c.control->objectName().toStdString();

    // The captions, the spelling of the help text mended.
    EXPECT_EQ(OtherActionButton(w)->text(), QStringLiteral("Suggest New Entry..."));
    EXPECT_EQ(CancelButton(w)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(SubmitButton(w)->text(), QStringLiteral("Submit"));
    EXPECT_TRUE(SubmitButton(w)->isDefault());
    EXPECT_EQ(AbbreviationsLabel(w)->text(), QStringLiteral("Abbreviations to use in translation field:"));
    EXPECT_EQ(KeysLabel(w)->text(), QStringLiteral("More keys:"));
    EXPECT_EQ(InfokeysLabel(w)->text(),
              QStringLiteral("Enter here eventually words not included in the other two fields (for example plural "
                             "versions of a term). They will not be shown in the result but help the searching. "
                             "The words have to be separated by spaces."));
    // The help labels and the first and last legend columns are grey (147, 147, 147), while the
    // keys label stays black.
    for (const QLabel *grey : {AbbreviationsLabel(w), InfokeysLabel(w), Abbreviation(w, 0), Abbreviation(w, 3)})
        EXPECT_EQ(textColour(grey), QColor(147, 147, 147)) << grey->objectName().toStdString();
    EXPECT_EQ(textColour(KeysLabel(w)), QColor(Qt::black));

    // The legend of the edition, three items a label.
    const QStringList legend = EntryForm::legendLabels(edition->getAbbreviations());
    // Each of the four columns shows the matching legend label after toFieldText.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Abbreviation(w, k)->text(), EntryForm::toFieldText(legend.at(k))) << k;
    // Without this check, an empty legend and empty columns would still pass the loop above.
    EXPECT_FALSE(Abbreviation(w, 0)->text().trimmed().isEmpty()) << "the edition has a legend";

    // The book's label is storage, never seen.
    EXPECT_FALSE(SelectedDictionaryLabel(w)->isVisible());
    EXPECT_TRUE(WordtoTranslate(w)->text().isEmpty());
    EXPECT_TRUE(WordTranslate(w)->toPlainText().isEmpty());
    EXPECT_TRUE(Keys(w)->text().isEmpty());
    // Opening the window sends nothing.
    EXPECT_FALSE(w->mailer().isBusy());
}

// The results' font and size reach the headword and the translation, the
// headword in bold; the keys keep the system font.
TEST_F(SuggestionsTest, CorrectionFieldsTakeTheResultsFontButTheKeysDoNot)
{
    // The settings are changed before correction() so that the new window takes them.
    settings.setResultsFont(QStringLiteral("DejaVu Serif"));
    settings.setResultsSize(23);
    ModifyEntryWD *w = correction();
    EXPECT_EQ(WordtoTranslate(w)->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(WordtoTranslate(w)->font().pixelSize(), 23);
    EXPECT_TRUE(WordtoTranslate(w)->font().bold());
    EXPECT_EQ(WordTranslate(w)->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(WordTranslate(w)->font().pixelSize(), 23);
    EXPECT_FALSE(WordTranslate(w)->font().bold());
    // The keys field keeps the window's own font, not the results font.
    EXPECT_EQ(Keys(w)->font(), w->font());
    EXPECT_NE(Keys(w)->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_NE(Keys(w)->font().pixelSize(), 23);
}

// The entry fills the fields, its senses one a line, and is kept as the old
// entry; the correction carries both.
TEST_F(SuggestionsTest, CorrectionWindowIsFilledWithTheEntry)
{
    ModifyEntryWD *w = correction();
    // The arguments are headword, translation, keys and book. Senses separated by "; " become
    // lines in the field, so "a; b; c" shows as "a\nb\nc".
    w->setEntry(QStringLiteral("Haus"), QStringLiteral("a; b; c"), QStringLiteral("Häuser"),
                QStringLiteral("Main Dictionary"));
    EXPECT_EQ(WordtoTranslate(w)->text(), QStringLiteral("Haus"));
    EXPECT_EQ(WordTranslate(w)->toPlainText(), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(Keys(w)->text(), QStringLiteral("Häuser"));
    EXPECT_EQ(w->OldWord, QStringLiteral("Haus"));
    // The kept old translation separates senses with carriage returns ("a\rb\rc"), not newlines.
    EXPECT_EQ(w->OldTranslate, QStringLiteral("a\rb\rc"));
    EXPECT_EQ(w->OldKeys, QStringLiteral("Häuser"));
    EXPECT_EQ(SelectedDictionaryLabel(w)->text(), QStringLiteral("Main Dictionary"));

    // Untouched, nothing differs; the user's changes are the new entry.
    Suggestion s = w->suggestion();
    EXPECT_EQ(s.kind, Suggestion::Correction);
    EXPECT_EQ(s.translation, s.oldTranslation);
    EXPECT_TRUE(suggestionmail::body(s).contains(QStringLiteral("Word: no\nTranslation: no\nKeys: no\n")));
    // Changing the third sense and clearing the keys should mark the translation and keys as
    // changed, but not the word.
    WordTranslate(w)->setPlainText(QStringLiteral("a\nb\nd"));
    Keys(w)->clear();
    s = w->suggestion();
    EXPECT_EQ(s.word, QStringLiteral("Haus"));
    // The new translation is stored in the same CR-separated form as the old one.
    EXPECT_EQ(s.translation, QStringLiteral("a\rb\rd"));
    EXPECT_EQ(s.keys, QString());
    EXPECT_EQ(s.oldTranslation, QStringLiteral("a\rb\rc"));
    EXPECT_EQ(s.oldKeys, QStringLiteral("Häuser"));
    EXPECT_EQ(s.book, QStringLiteral("Main Dictionary"));
    EXPECT_TRUE(suggestionmail::body(s).contains(QStringLiteral("Word: no\nTranslation: yes\nKeys: yes\n")));
}

// Shown within a window: attached to it, modal to it alone, no field active.
TEST_F(SuggestionsTest, CorrectionWindowIsASheetOfItsParent)
{
    // The parent is shown first, so that its geometry is the real one when the sheet is placed.
    QMainWindow parent;
    parent.setGeometry(200, 150, 680, 560);
    parent.show();
    ModifyEntryWD *w = correction();
    w->ShowWithin(&parent);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), &parent);
    EXPECT_EQ(w->windowType(), Qt::Sheet);
    EXPECT_EQ(w->windowModality(), Qt::WindowModal);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Suggest Correction"));
    // The sheet hangs from the parent's top edge.
    EXPECT_EQ(w->frameGeometry().top(), parent.geometry().top());
    // Centred across it (within the frame's margins, known once shown).
    EXPECT_LE(std::abs(w->geometry().center().x() - parent.geometry().center().x()), 2);
    // None of the three fields may take focus when the sheet is shown.
    EXPECT_FALSE(WordtoTranslate(w)->hasFocus());
    EXPECT_FALSE(WordTranslate(w)->hasFocus());
    EXPECT_FALSE(Keys(w)->hasFocus());
    // The sheet goes with its window.
    delete w;
}

// Escape closes the window while it is the active one, from any of its
// fields; Cancel and File > Close close it too.
TEST_F(SuggestionsTest, EveryWayOfClosingTheCorrectionWindow)
{
    enum class Way { EscapeInHeadword, EscapeInTranslation, EscapeInKeys, EscapeOnAButton, EscapeInWindow, Cancel, FileClose };
    const struct {
        Way way;
        const char *what;
    } cases[] = {
        {Way::EscapeInHeadword, "Escape in the headword"},
        {Way::EscapeInTranslation, "Escape in the translation"},
        {Way::EscapeInKeys, "Escape in the keys"},
        {Way::EscapeOnAButton, "Escape on a button"},
        {Way::EscapeInWindow, "Escape, no field active"},
        {Way::Cancel, "Cancel"},
        {Way::FileClose, "File > Close"},
    };
    // Each way gets a fresh window. The QPointer turns null only when the window is deleted, so a
    // window that was merely hidden fails the check.
    for (const auto &c : cases) {
        ModifyEntryWD *w = correction();
        QPointer<ModifyEntryWD> alive(w);
        w->show();
        w->activateWindow();
        // Escape acts only in the active window, so the test waits for activation first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << c.what;
        switch (c.way) {
        case Way::EscapeInHeadword: QTest::keyClick(WordtoTranslate(w), Qt::Key_Escape); break;
        case Way::EscapeInTranslation:
            WordTranslate(w)->setFocus();
            QTest::keyClick(WordTranslate(w), Qt::Key_Escape);
            break;
        case Way::EscapeInKeys:
            Keys(w)->setFocus();
            QTest::keyClick(Keys(w), Qt::Key_Escape);
            break;
        case Way::EscapeOnAButton:
            SubmitButton(w)->setFocus();
            QTest::keyClick(SubmitButton(w), Qt::Key_Escape);
            break;
        case Way::EscapeInWindow: QTest::keyClick(w, Qt::Key_Escape); break;
        case Way::Cancel: CancelButton(w)->click(); break;
        // choose reports whether the menu item could be chosen for this window.
        case Way::FileClose: EXPECT_TRUE(menus->choose(MenuName::MenuFileClose, w)) << c.what; break;
        }
        settle();
        EXPECT_TRUE(alive.isNull()) << c.what;
        // After each way, NewEntryWD::existing() must report no open window.
        EXPECT_EQ(NewEntryWD::existing(), nullptr) << c.what;
    }
    // The next one is a fresh window.
    ModifyEntryWD *w = correction();
    // A window made after the closes starts empty, with no old entry kept.
    EXPECT_TRUE(WordtoTranslate(w)->text().isEmpty());
    EXPECT_TRUE(w->OldWord.isEmpty());
}

// Escape typed in another window leaves the correction window open.
TEST_F(SuggestionsTest, EscapeInAnotherWindowLeavesTheCorrectionWindowOpen)
{
    // The correction window is shown and filled, but the list window is made active before Escape
    // is typed.
    ModifyEntryWD *w = correction();
    w->show();
    w->setEntry(QStringLiteral("Haus"), QStringLiteral("house"), QString(), QStringLiteral("Main Dictionary"));
    UnfoundWD *list = unfound();
    list->show();
    list->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    QTest::keyClick(ListBoxUnfoundWords(list), Qt::Key_Escape);
    settle();
    // existing() still returns the same window, so it was neither closed nor rebuilt.
    ASSERT_EQ(ModifyEntryWD::existing(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(WordtoTranslate(w)->text(), QStringLiteral("Haus"));
}

// "Suggest New Entry..." opens the new-entry window as it opens by itself,
// nothing of the entry copied, and closes the correction window.
TEST_F(SuggestionsTest, SuggestNewEntryOpensTheNewEntryWindowAndCloses)
{
    ModifyEntryWD *w = correction();
    w->show();
    w->setEntry(QStringLiteral("Haus"), QStringLiteral("house"), QStringLiteral("Häuser"),
                QStringLiteral("Main Dictionary"));
    QPointer<ModifyEntryWD> alive(w);
    // The entry set above must not be copied into the new-entry window.
    OtherActionButton(w)->click();
    settle();
    // The correction window is deleted, not just hidden.
    EXPECT_TRUE(alive.isNull());
    NewEntryWD *entry = NewEntryWD::existing();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(WordtoTranslate(entry)->text().isEmpty());
    EXPECT_TRUE(WordTranslate(entry)->toPlainText().isEmpty());
    EXPECT_TRUE(Keys(entry)->text().isEmpty());
    // As when the new-entry window opens by itself, an ExampleWD is open too.
    EXPECT_NE(ExampleWD::existing(), nullptr);
    // Nothing was reported to the user through the fixture's system.
    EXPECT_TRUE(system.messages.isEmpty());
}
