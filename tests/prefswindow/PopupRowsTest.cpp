/*
 * Tests the Globals popup-row helpers. SortedInsert keeps a list in byte-wise order with each
 * string once. SearchWithListSorted and Search return a row index or -1. CInt turns text into an
 * int.
 */
#include "prefswindow/PopupRows.h"

#include <gtest/gtest.h>

TEST(PopupRows, SortedInsertKeepsByteOrderWithoutDuplicates)
{
    struct Case { QStringList before; const char *s; QStringList after; };
    // Byte order puts upper case before lower case and compares digits as characters, so "11" goes
    // between "10" and "12" and "9" stays last. Inserting a row that is already there leaves the
    // list unchanged.
    const Case cases[] = {
        {{"ant", "cow"}, "bee", {"ant", "bee", "cow"}},
        {{"ant", "bee", "cow"}, "bee", {"ant", "bee", "cow"}},
        {{}, "ant", {"ant"}},
        {{"ant", "cow"}, "Bee", {"Bee", "ant", "cow"}},   // upper case first
        {{"ant", "cow"}, "dog", {"ant", "cow", "dog"}},
        {{"bee", "cow"}, "ant", {"ant", "bee", "cow"}},
        {{"10", "12", "9"}, "11", {"10", "11", "12", "9"}},   // text order, not numbers
        {{"Arial"}, "arial", {"Arial", "arial"}},             // names that differ in case both stay
    };
    for (const Case &c : cases) {
        QStringList rows = c.before;
        Globals::SortedInsert(rows, QString::fromUtf8(c.s));
        EXPECT_EQ(rows, c.after) << c.s;
    }
}

TEST(PopupRows, SearchesFindRowsOrMinusOne)
{
    const QStringList sorted{"ant", "bee", "cow"};
    const QStringList unsorted{"cow", "bee", "ant"};
    const QStringList empty;
    struct Case { const QStringList *rows; const char *s; int sortedResult; int linearResult; };
    const Case cases[] = {
        {&sorted, "cow", 2, 2},
        {&sorted, "ant", 0, 0},
        {&sorted, "dog", -1, -1},
        {&sorted, "Cow", -1, -1},   // exact, case-sensitive
        {&empty, "ant", -1, -1},
        {&unsorted, "bee", 1, 1},
        {&unsorted, "dog", -1, -1},
    };
    for (const Case &c : cases) {
        // Only lists already in byte order go to the binary SearchWithListSorted; the unsorted
        // list checks the linear Search alone.
        if (c.rows != &unsorted) {
            EXPECT_EQ(Globals::SearchWithListSorted(*c.rows, QString::fromUtf8(c.s)), c.sortedResult) << c.s;
        }
        EXPECT_EQ(Globals::Search(*c.rows, QString::fromUtf8(c.s)), c.linearResult) << c.s;
    }
}

// The size rows are not in text order: only the linear search finds each of
// them, the binary search misses some.
TEST(PopupRows, OnlyTheLinearSearchFindsEverySizeRow)
{
    const QStringList sizes{"8", "9", "10", "12", "13", "14", "16", "18", "24", "36"};
    int missedBySorted = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(Globals::Search(sizes, sizes.at(i)), i) << sizes.at(i).toStdString();
        // Rows are counted where the binary search does not return the row's own index. In text
        // order "10" sorts before "8", so this list cannot be searched by halving.
        if (Globals::SearchWithListSorted(sizes, sizes.at(i)) != i)
            ++missedBySorted;
    }
    EXPECT_GT(missedBySorted, 0);
}

TEST(PopupRows, CIntConvertsTheLeadingNumber)
{
    struct Case { const char *text; int expected; };
    // CInt trims spaces, rounds "2.6" to 3, reads the number at the front of "14pt", accepts the
    // exponent in "1e3", gives 0 for empty or non-numeric text and clamps an overflow to the int
    // maximum.
    const Case cases[] = {
        {"16", 16}, {"", 0}, {"abc", 0}, {" 12 ", 12}, {"-7", -7}, {"2.6", 3},
        {"14pt", 14}, {"1e3", 1000}, {"99999999999", 2147483647},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Globals::CInt(QString::fromUtf8(c.text)), c.expected) << c.text;
}
