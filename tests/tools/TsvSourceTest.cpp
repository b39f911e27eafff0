/*
 * Checks TsvSource::parse, which reads tab-separated lines of book, headword, translation and
 * optional search keys. It skips lines that start with # and blank lines. On bad input it returns
 * no rows and puts an error in the given string, naming the line's number when a line is at fault.
 */
#include "build-dictionary/TsvSource.h"

#include <gtest/gtest.h>

TEST(TsvSource, RowsCommentsAndMissingKeys)
{
    QString error;
    // The first row ends with \r\n, and its keys must come out as "Häuser" with no \r. The second
    // row has only three fields, so its keys are empty.
    const auto rows = TsvSource::parse("# comment\n\nMain Dictionary\tHaus\thouse; building\tHäuser\r\n"
                                       "Phrase Book\thow are you?\twie geht's?\n",
                                       &error);
    ASSERT_EQ(rows.size(), 2u) << error.toStdString();
    EXPECT_EQ(rows[0].searchKeys, QStringLiteral("Häuser"));
    EXPECT_EQ(rows[1].book, QStringLiteral("Phrase Book"));
    EXPECT_TRUE(rows[1].searchKeys.isEmpty());
}

TEST(TsvSource, BadLinesNameTheirNumber)
{
    struct Case { const char *text; const char *error; };
    // Two fields, five fields and an empty first field each fail. A file that holds only comments
    // fails without a line number.
    const Case cases[] = {
        {"Main Dictionary\tHaus\n", "line 1: expected book, headword, translation and search keys separated by tabs"},
        {"a\tb\tc\n\tHaus\thouse\n", "line 2: the book, the headword and the translation must not be empty"},
        {"a\tb\tc\td\te\n", "line 1: expected book, headword, translation and search keys separated by tabs"},
        {"# nothing\n", "the file holds no entries"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_TRUE(TsvSource::parse(c.text, &error).empty()) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    }
}
