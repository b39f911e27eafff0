/*
 * Drives FindInField's search over a shown QTextEdit holding "ab ab ab", and the FindFieldWindow
 * dialog that feeds it. The fixture reads the selection as start and length and places the caret.
 * It also hands the dialog a Find handler that searches the view and keeps the searched text, as
 * the main window would. The tests check where each find starts, that find again moves forward and
 * stops at the end with one beep, and how letter case and accents match. They also cover the
 * AvoidClickWord flag during a lookup and the dialog's button, Find and Cancel.
 */
#include "FindDialogControls.h"

#include "mainwindow/AvoidClickWord.h"
#include "mainwindow/FindFieldWindow.h"
#include "mainwindow/FindInField.h"
#include "support/RecordingServices.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

using FindInField::Outcome;

// Whether a dialog that may have been deleted is on screen.
[[gnu::noinline]] bool isShown(const QWidget *widget)
{
    // Takes a raw pointer so that the null a QPointer leaves, once the dialog has deleted itself,
    // counts as not shown.
    return widget != nullptr && widget->isVisible();
}

class FindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.setPlainText(QStringLiteral("ab ab ab"));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void TearDown() override
    {
        // Removes any dialog a test left open so the next test starts with none; deleting null
        // does nothing.
        delete FindFieldWindow::existing();
    }
    // Returns start and length, so a bare caret at 3 reads as (3, 0).
    std::pair<int, int> selection() const
    {
        const QTextCursor c = view.textCursor();
        return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
    }
    void placeCaret(int at)
    {
        QTextCursor c = view.textCursor();
        c.setPosition(at);
        view.setTextCursor(c);
    }
    // The window's handler of the dialog's Find.
    FindFieldWindow::FindAction onFind()
    {
        // The text is kept after the search whether or not it was found, which is what lets a
        // later find again look for it.
        return [this](const QString &text) {
            FindInField::findField(view, text, avoid, services);
            searchedString = text;
        };
    }

    testsupport::RecordingServices services;
    QTextEdit view;
    AvoidClickWord avoid;
    QString searchedString;
};

TEST_F(FindTest, FindThenFindAgainWalksTheOccurrencesAndNeverWraps)
{
    ASSERT_EQ(FindInField::prepareFindFieldWindow(view, services), Outcome::Found);
    EXPECT_EQ(FindInField::findField(view, QStringLiteral("ab"), avoid, services), Outcome::Found);
    EXPECT_EQ(selection(), std::make_pair(0, 2));
    EXPECT_TRUE(view.hasFocus());
    EXPECT_EQ(FindInField::findAgain(view, QStringLiteral("ab"), avoid, services), Outcome::Found);
    EXPECT_EQ(selection(), std::make_pair(3, 2));
    EXPECT_EQ(FindInField::findAgain(view, QStringLiteral("ab"), avoid, services), Outcome::Found);
    EXPECT_EQ(selection(), std::make_pair(6, 2));
    EXPECT_EQ(services.beeps, 0);
    // Past the last match at 6 there is no fourth one: the search does not wrap back to 0, it
    // beeps once and leaves the old selection.
    EXPECT_EQ(FindInField::findAgain(view, QStringLiteral("ab"), avoid, services), Outcome::NotFound);
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(selection(), std::make_pair(6, 2));   // the selection stays
    EXPECT_FALSE(avoid.isSet());
}

TEST_F(FindTest, FindStartsAtTheCharacterBeforeTheCaret)
{
    struct Case {
        int caret;
        int found;
    };
    // The search begins one character before the caret, so caret 2 starts at 1 and skips the match
    // at 0 to find 3, while caret 1 starts at 0 and finds 0. Caret 8 starts at 7, past every
    // match.
    for (const Case &c : {Case{0, 0}, Case{1, 0}, Case{2, 3}, Case{4, 3}, Case{5, 6}, Case{7, 6}}) {
        SCOPED_TRACE(c.caret);
        placeCaret(c.caret);
        EXPECT_EQ(FindInField::findField(view, QStringLiteral("ab"), avoid, services), Outcome::Found);
        EXPECT_EQ(selection(), std::make_pair(c.found, 2));
    }
    placeCaret(8);
    EXPECT_EQ(FindInField::findField(view, QStringLiteral("ab"), avoid, services), Outcome::NotFound);
}

TEST_F(FindTest, NotFoundBeepsAndKeepsTheSelection)
{
    placeCaret(3);
    EXPECT_EQ(FindInField::findField(view, QStringLiteral("xyz"), avoid, services), Outcome::NotFound);
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(selection(), std::make_pair(3, 0));
}

TEST_F(FindTest, AccentedTextAndLetterCase)
{
    // The lines are split by carriage returns. Find again from "café" goes on to "CAFÉ", so letter
    // case is ignored while the accent is kept.
    view.setPlainText(QStringLiteral("Haus\rcafé Straße\rCAFÉ naïve\r"));
    placeCaret(0);
    EXPECT_EQ(FindInField::findField(view, QStringLiteral("café"), avoid, services), Outcome::Found);
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("café"));
    EXPECT_EQ(FindInField::findAgain(view, QStringLiteral("café"), avoid, services), Outcome::Found);
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("CAFÉ"));
    placeCaret(0);
    EXPECT_EQ(FindInField::findField(view, QStringLiteral("naïve"), avoid, services), Outcome::Found);
    EXPECT_EQ(selection().second, 5);   // exactly as long as the search text
    placeCaret(0);
    EXPECT_EQ(FindInField::findField(view, QStringLiteral("Straße"), avoid, services), Outcome::Found);
    placeCaret(0);
    // An accent is a different letter.
    EXPECT_EQ(FindInField::findField(view, QStringLiteral("naive"), avoid, services), Outcome::NotFound);
}

TEST_F(FindTest, FindAgainWithoutSearchedTextAsksForTheDialog)
{
    placeCaret(4);
    // With no searched text, find again neither moves the caret nor beeps; it only asks the caller
    // to open the dialog.
    EXPECT_EQ(FindInField::findAgain(view, QString(), avoid, services), Outcome::OpenDialog);
    EXPECT_EQ(selection(), std::make_pair(4, 0));
    EXPECT_EQ(services.beeps, 0);
}

TEST_F(FindTest, AnEmptyResultsViewBeepsAndOpensNoDialog)
{
    view.clear();
    EXPECT_EQ(FindInField::prepareFindFieldWindow(view, services), Outcome::Empty);
    EXPECT_EQ(services.beeps, 1);
}

TEST_F(FindTest, AFindDuringALookupKeepsClicksOffUntilTheLookupEnds)
{
    int seenWhileSelecting = 0;
    // Counts selection changes made while the flag is set. Two are expected: one from findField
    // under the lookup's hold and one from findAgain after that hold has ended, so find holds the
    // flag itself while it selects.
    QObject::connect(&view, &QTextEdit::selectionChanged, [&] {
        if (avoid.isSet())
            ++seenWhileSelecting;
    });
    {
        const AvoidClickWord::Holder lookup(avoid);   // a lookup writes the view
        FindInField::findField(view, QStringLiteral("ab"), avoid, services);
        EXPECT_TRUE(avoid.isSet());                    // still held by the lookup
    }
    EXPECT_FALSE(avoid.isSet());
    FindInField::findAgain(view, QStringLiteral("ab"), avoid, services);
    EXPECT_EQ(seenWhileSelecting, 2);   // each selection change came while the flag was set
}

TEST_F(FindTest, TheDialogOpensWithTheSearchedTextAndFindsFromTheStart)
{
    searchedString = QStringLiteral("ab");
    placeCaret(5);
    ASSERT_EQ(FindInField::prepareFindFieldWindow(view, services), Outcome::Found);
    // The caret stands at 5, yet the dialog's Find selects the match at 0.
    FindFieldWindow *dialog = FindFieldWindow::open(&view, searchedString, onFind());
    QPointer<FindFieldWindow> alive(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(finddialog::field(dialog)->text(), QStringLiteral("ab"));
    EXPECT_TRUE(finddialog::button(dialog, "FindBTN")->isEnabled());
    QTest::mouseClick(finddialog::button(dialog, "FindBTN"), Qt::LeftButton);
    EXPECT_EQ(selection(), std::make_pair(0, 2));
    // The dialog asks for its own deletion after Find; running the deferred deletions here lets
    // the QPointer show it gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(FindTest, TheDialogsFindButtonFollowsItsFieldAndANotFoundTextIsKept)
{
    FindFieldWindow *dialog = FindFieldWindow::open(&view, QString(), onFind());
    QPointer<FindFieldWindow> alive(dialog);
    EXPECT_TRUE(finddialog::field(dialog)->text().isEmpty());
    EXPECT_FALSE(finddialog::button(dialog, "FindBTN")->isEnabled());
    // Typing into the empty field enables Find, which stayed disabled while the field was empty.
    QTest::keyClicks(finddialog::field(dialog), QStringLiteral("zz"));
    EXPECT_TRUE(finddialog::button(dialog, "FindBTN")->isEnabled());
    QTest::mouseClick(finddialog::button(dialog, "FindBTN"), Qt::LeftButton);
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(searchedString, QStringLiteral("zz"));   // Find Again now looks for it
    EXPECT_FALSE(isShown(alive.data()));
}

TEST_F(FindTest, CancelClosesWithoutSearching)
{
    FindFieldWindow *dialog = FindFieldWindow::open(&view, QStringLiteral("ab"), onFind());
    QPointer<FindFieldWindow> alive(dialog);
    // Cancel closes the dialog without calling the handler, so searchedString stays empty.
    QTest::mouseClick(finddialog::button(dialog, "CnacelBTN"), Qt::LeftButton);
    EXPECT_TRUE(searchedString.isEmpty());
    EXPECT_FALSE(isShown(alive.data()));
}

} // namespace
