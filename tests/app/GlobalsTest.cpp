/*
 * Checks that FindAllMatches reports each match start as a byte offset into the UTF-8 form of the
 * text, and that an expression that can match empty text still finishes.
 */
#include "app/Globals.h"

#include <gtest/gtest.h>

TEST(FindAllMatches, ReportsByteOffsetsOfTheUtf8Text)
{
    const platform::RegEx expression(QStringLiteral("a"));
    QList<platform::RegExMatch> matches;
    Globals::FindAllMatches(expression, QStringLiteral("banana"), 0, matches);
    ASSERT_EQ(matches.size(), 3);
    EXPECT_EQ(matches[0].start, 1);
    EXPECT_EQ(matches[2].start, 5);
    // The same list is passed again, and a size of one shows that the earlier three matches are
    // not kept.
    Globals::FindAllMatches(expression, QString::fromUtf8("Ärger a"), 0, matches);
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].start, 7);   // "Ä" takes two bytes
    // An expression that matches the empty text still ends.
    Globals::FindAllMatches(platform::RegEx(QStringLiteral("q?")), QStringLiteral("abc"), 0, matches);
    // There are four matches: one empty match before each of the three characters and one at the
    // end, at offsets 0, 1, 2 and 3.
    EXPECT_EQ(matches.size(), 4);
}

