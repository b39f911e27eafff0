/*
 * Tests the unfound-words window built from the fixture's services. It checks how the list stored
 * in the settings is shown with its count, how Clear List empties both the settings and the store,
 * and how a clicked word fills the new-entry window. It also checks how the controls follow the
 * window's size and that File Close shuts the window. Each test gets the window from unfound().
 * Closing it and calling settle() deletes it, so the next unfound() makes a window that reads the
 * stored list again.
 */
#include "SuggestionsFixture.h"
#include "SuggestionControls.h"

#include "platform/gui/MenuNames.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace sgcontrols;

using suggtest::SuggestionsTest;

namespace {

// Gives "word1" to "wordN", so words(3) is word1, word2, word3 and words(0) is empty.
QStringList words(int n)
{
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << QStringLiteral("word%1").arg(i);
    return list;
}

// Clicks the middle of the row's visible rectangle on the viewport, as a user would. The ASSERT
// only ends this helper, not the calling test.
void clickRow(QListWidget *list, int row)
{
    QListWidgetItem *item = list->item(row);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

} // namespace

TEST_F(SuggestionsTest, UnfoundWordsAreListedInStoredOrderWithTheirCount)
{
    // The label says "items" even for one word, so 1 gives "1 items".
    const struct {
        int words;
        const char *count;
    } cases[] = {{0, "0 items"}, {1, "1 items"}, {12, "12 items"}};
    for (const auto &c : cases) {
        settings.setUnfoundWords(words(c.words));
        UnfoundWD *w = unfound();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Unfound Words"));
        ASSERT_EQ(ListBoxUnfoundWords(w)->count(), c.words);
        for (int i = 0; i < c.words; ++i)
            EXPECT_EQ(ListBoxUnfoundWords(w)->item(i)->text(), words(c.words).at(i));
        EXPECT_EQ(LabelShowWords(w)->text(), QString::fromLatin1(c.count));
        // Closing and settling deletes the window, so the next case's unfound() makes a new one
        // that shows that case's list.
        w->close();
        settle();
    }
}

// A stored list longer than the window shows (only a foreign or damaged
// preferences file holds one) shows its first words and counts them all;
// Clear List still empties the whole stored list.
TEST_F(SuggestionsTest, AStoredListBeyondTheBoundShowsItsFirstWords)
{
    // Five more than the window lists: the rows stop at kShownWords, while the label counts every
    // stored word.
    const QStringList stored = words(UnfoundWD::kShownWords + 5);
    settings.setUnfoundWords(stored);
    UnfoundWD *w = unfound();
    ASSERT_EQ(ListBoxUnfoundWords(w)->count(), UnfoundWD::kShownWords);
    EXPECT_EQ(ListBoxUnfoundWords(w)->item(0)->text(), stored.first());
    EXPECT_EQ(ListBoxUnfoundWords(w)->item(UnfoundWD::kShownWords - 1)->text(), stored.at(UnfoundWD::kShownWords - 1));
    EXPECT_EQ(LabelShowWords(w)->text(), QStringLiteral("%1 items").arg(stored.size()));
    EXPECT_EQ(settings.unfoundWords(), stored) << "nothing is dropped";
    // Clear List acts on the whole stored list, not only the rows shown.
    ClearUnfoundedBTN(w)->click();
    EXPECT_TRUE(settings.unfoundWords().isEmpty());
    EXPECT_EQ(LabelShowWords(w)->text(), QStringLiteral("0 items"));
}

TEST_F(SuggestionsTest, ClearListEmptiesTheStoredWords)
{
    settings.setUnfoundWords(words(3));
    UnfoundWD *w = unfound();
    ClearUnfoundedBTN(w)->click();
    EXPECT_EQ(ListBoxUnfoundWords(w)->count(), 0);
    EXPECT_EQ(LabelShowWords(w)->text(), QStringLiteral("0 items"));
    EXPECT_TRUE(settings.unfoundWords().isEmpty());
    // The store keeps an empty list, which reaches the file at quit.
    ASSERT_NE(store->getStringArrValue(QString::fromLatin1(PrefKeys::kUnfoundedWords)), nullptr);
    EXPECT_TRUE(store->getStringArrValue(QString::fromLatin1(PrefKeys::kUnfoundedWords))->arr.isEmpty());
    w->close();
    settle();
    // A new window made after the old one is deleted reads the emptied list and shows no rows.
    EXPECT_EQ(ListBoxUnfoundWords(unfound())->count(), 0);
}

// A click makes the word the headword of the new-entry window, opening that
// window when it is closed, and empties its translation and keys.
TEST_F(SuggestionsTest, AClickedWordFillsTheNewEntryWindow)
{
    settings.setUnfoundWords({QStringLiteral("xyzzy"), QStringLiteral("frobnicate")});
    // The first pass opens and fills the new-entry window beforehand, to see it reused and its
    // fields emptied. The second has none open, to see the click open one.
    for (const bool open : {true, false}) {
        NewEntryWD *before = nullptr;
        if (open) {
            before = newEntry();
            WordtoTranslate(before)->setText(QStringLiteral("house"));
            WordTranslate(before)->setPlainText(QStringLiteral("Haus"));
            Keys(before)->setText(QStringLiteral("houses"));
        }
        UnfoundWD *w = unfound();
        // Row 1 is "frobnicate".
        clickRow(ListBoxUnfoundWords(w), 1);
        NewEntryWD *entry = NewEntryWD::existing();
        ASSERT_NE(entry, nullptr) << open;
        if (open) {
            EXPECT_EQ(entry, before);
        }
        EXPECT_TRUE(entry->isVisible());
        EXPECT_EQ(WordtoTranslate(entry)->text(), QStringLiteral("frobnicate")) << open;
        EXPECT_TRUE(WordTranslate(entry)->toPlainText().isEmpty()) << open;
        EXPECT_TRUE(Keys(entry)->text().isEmpty()) << open;
        // The word stays, selected, and the list stays open.
        EXPECT_EQ(ListBoxUnfoundWords(w)->count(), 2);
        EXPECT_EQ(ListBoxUnfoundWords(w)->currentRow(), 1);
        EXPECT_EQ(UnfoundWD::existing(), w);
        // Both windows are closed and deleted so the second pass starts with neither one open.
        entry->close();
        w->close();
        settle();
    }
}

TEST_F(SuggestionsTest, TheListFollowsTheWindowsSize)
{
    settings.setUnfoundWords(words(2));
    UnfoundWD *w = unfound();
    // The height the window adds around its central widget, so resizing to 500 + chrome gives a
    // central widget 500 high.
    const int chrome = w->height() - w->centralWidget()->height();
    EXPECT_EQ(w->centralWidget()->size(), QSize(250, 350));
    // The list fills the width and leaves 26 pixels (350 − 324) below it. The button and label
    // keep their x and size and move down with the height: 150 more here, so 328 becomes 478.
    EXPECT_EQ(ListBoxUnfoundWords(w)->geometry(), QRect(0, 0, 250, 324));
    EXPECT_EQ(ClearUnfoundedBTN(w)->geometry(), QRect(9, 328, 90, 18));
    EXPECT_EQ(LabelShowWords(w)->geometry(), QRect(107, 329, 134, 16));

    w->resize(400, 500 + chrome);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->centralWidget()->size(), QSize(400, 500));
    EXPECT_EQ(ListBoxUnfoundWords(w)->geometry(), QRect(0, 0, 400, 474));
    EXPECT_EQ(ClearUnfoundedBTN(w)->geometry(), QRect(9, 478, 90, 18));
    EXPECT_EQ(LabelShowWords(w)->geometry(), QRect(107, 479, 134, 16));

    // Never smaller than its size at creation.
    w->resize(100, 100);
    // The 100 by 100 request is held at the creation size, 250 by 350.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->centralWidget()->size(), QSize(250, 350));
}

TEST_F(SuggestionsTest, FileCloseClosesTheUnfoundWordsWindow)
{
    UnfoundWD *w = unfound();
    // true means the command reached this window; the window is gone only after settle().
    EXPECT_TRUE(menus->choose(MenuName::MenuFileClose, w));
    settle();
    EXPECT_EQ(UnfoundWD::existing(), nullptr);
}

