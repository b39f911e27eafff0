/*
 * Checks that SafePopupMenu emits Change once for each row the user picks, whether from the open
 * list or by arrow key, and even when the pick repeats the current row. It emits nothing for a
 * menu closed with Escape or for rows set, cleared or added by code. Each test starts from a shown
 * four-row popup: a text row, a separator, a second text row, and a row tagged 7.
 */
#include "mainwindow/SafePopupMenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SafePopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        popup.addItem(QStringLiteral("all the dictionaries"));
        // The separator goes in at index 1, so the rows are 0 text, 1 separator, 2 "some
        // dictionaries" and 3 "Main Dictionary" tagged 7, which RowsAndTags checks.
        popup.insertSeparator(1);
        popup.addItem(QStringLiteral("some dictionaries"));
        popup.addItem(QStringLiteral("Main Dictionary"), 7);
        popup.show();
        // Key clicks and showPopup need a window that is mapped on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    }
    // Opens the menu, moves to the row and releases there (Return in the list).
    void chooseRow(int row)
    {
        popup.showPopup();
        QAbstractItemView *view = popup.view();
        // The list opens asynchronously, so QTRY_VERIFY polls until it shows.
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(popup.model()->index(row, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(!view->isVisible());
    }
    SafePopupMenu popup;
};

TEST_F(SafePopupMenuTest, ChoosingAnotherRowReportsOnce)
{
    QSignalSpy change(&popup, &SafePopupMenu::Change);
    chooseRow(2);
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(popup.ListIndex(), 2);
}

TEST_F(SafePopupMenuTest, ChoosingTheSelectedRowAgainReportsOnce)
{
    // Row 2 is already current, so the pick below leaves the index unchanged and Change must still
    // fire.
    popup.setListIndex(2);
    QSignalSpy change(&popup, &SafePopupMenu::Change);
    chooseRow(2);
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(popup.ListIndex(), 2);
    chooseRow(2);
    // A second pick of the same row counts again, bringing the total to two.
    EXPECT_EQ(change.count(), 2);
}

TEST_F(SafePopupMenuTest, ClosingTheMenuWithoutChoosingReportsNothing)
{
    QSignalSpy change(&popup, &SafePopupMenu::Change);
    popup.showPopup();
    QTRY_VERIFY(popup.view()->isVisible());
    QTest::keyClick(popup.view(), Qt::Key_Escape);
    QTRY_VERIFY(!popup.view()->isVisible());
    EXPECT_EQ(change.count(), 0);
}

TEST_F(SafePopupMenuTest, SelectionsByCodeReportNothing)
{
    QSignalSpy change(&popup, &SafePopupMenu::Change);
    popup.setListIndex(3);
    popup.setListIndex(0);
    popup.clear();
    popup.addItem(QStringLiteral("first row"));   // selects it
    EXPECT_EQ(popup.ListIndex(), 0);
    EXPECT_EQ(change.count(), 0);
}

TEST_F(SafePopupMenuTest, KeyboardChoiceReportsLikeAClick)
{
    QSignalSpy change(&popup, &SafePopupMenu::Change);
    popup.setFocus();
    // Down from row 0 passes over the separator at row 1 and lands on row 2.
    QTest::keyClick(&popup, Qt::Key_Down);   // skips the separator
    EXPECT_EQ(popup.ListIndex(), 2);
    EXPECT_EQ(change.count(), 1);
}

TEST_F(SafePopupMenuTest, RowsAndTags)
{
    EXPECT_EQ(popup.ListCount(), 4);
    EXPECT_TRUE(popup.isSeparator(1));
    EXPECT_FALSE(popup.isSeparator(2));
    EXPECT_EQ(popup.RowTag(3).toInt(), 7);
    EXPECT_FALSE(popup.RowTag(0).isValid());
}

} // namespace
