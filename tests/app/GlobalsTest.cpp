#include "app/Globals.h"

#include <QComboBox>

#include <gtest/gtest.h>

TEST(FindAllMatches, ReportsByteOffsetsOfTheUtf8Text)
{
    const platform::RegEx expression(QStringLiteral("a"));
    QList<platform::RegExMatch> matches;
    Globals::FindAllMatches(expression, QStringLiteral("banana"), 0, matches);
    ASSERT_EQ(matches.size(), 3);
    EXPECT_EQ(matches[0].start, 1);
    EXPECT_EQ(matches[2].start, 5);
    Globals::FindAllMatches(expression, QString::fromUtf8("Ärger a"), 0, matches);
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].start, 7);   // "Ä" takes two bytes
    // An expression that matches the empty text still ends.
    Globals::FindAllMatches(platform::RegEx(QStringLiteral("q?")), QStringLiteral("abc"), 0, matches);
    EXPECT_EQ(matches.size(), 4);
}

namespace {
QStringList rows(const QComboBox &popup)
{
    QStringList list;
    for (int i = 0; i < popup.count(); ++i)
        list << popup.itemText(i);
    return list;
}
} // namespace

TEST(PopupHelpers, SortedInsertKeepsByteOrderWithoutDuplicates)
{
    struct Case { QStringList before; const char *s; QStringList after; };
    const Case cases[] = {
        {{"ant", "cow"}, "bee", {"ant", "bee", "cow"}},
        {{"ant", "bee", "cow"}, "bee", {"ant", "bee", "cow"}},
        {{}, "ant", {"ant"}},
        {{"ant", "cow"}, "Bee", {"Bee", "ant", "cow"}},   // upper case first
        {{"ant", "cow"}, "dog", {"ant", "cow", "dog"}},
        {{"bee", "cow"}, "ant", {"ant", "bee", "cow"}},
        {{"10", "12", "9"}, "11", {"10", "11", "12", "9"}},   // text order, not numbers
    };
    for (const Case &c : cases) {
        QComboBox popup;
        popup.addItems(c.before);
        Globals::SortedInsert(&popup, QString::fromUtf8(c.s));
        EXPECT_EQ(rows(popup), c.after) << c.s;
    }
}

TEST(PopupHelpers, SearchesFindRowsOrMinusOne)
{
    QComboBox sorted;
    sorted.addItems({"ant", "bee", "cow"});
    QComboBox unsorted;
    unsorted.addItems({"cow", "bee", "ant"});
    QComboBox empty;
    struct Case { const QComboBox *popup; const char *s; int sortedResult; int linearResult; };
    const Case cases[] = {
        {&sorted, "cow", 2, 2},
        {&sorted, "ant", 0, 0},
        {&sorted, "dog", -1, -1},
        {&empty, "ant", -1, -1},
        {&unsorted, "bee", 1, 1},
        {&unsorted, "dog", -1, -1},
    };
    for (const Case &c : cases) {
        if (c.popup != &unsorted) {
            EXPECT_EQ(Globals::SearchWithListSorted(c.popup, QString::fromUtf8(c.s)), c.sortedResult) << c.s;
        }
        EXPECT_EQ(Globals::Search(c.popup, QString::fromUtf8(c.s)), c.linearResult) << c.s;
    }
}

TEST(CInt, ConvertsTheLeadingNumber)
{
    struct Case { const char *text; int expected; };
    const Case cases[] = {
        {"16", 16}, {"", 0}, {"abc", 0}, {" 12 ", 12}, {"-7", -7}, {"2.6", 3},
        {"14pt", 14}, {"1e3", 1000}, {"99999999999", 2147483647},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Globals::CInt(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Globals, BaseColours)
{
    Globals::setBaseColors();
    EXPECT_EQ(Globals::colBlue, QColor(0, 0, 255));
    EXPECT_EQ(Globals::colGreen, QColor(0, 180, 0));
}
