/*
 * Checks SqlTranslator, which rewrites the engine's SQL into SQLite's form. Tokens are rejoined
 * with single blanks and REGEX becomes REGEXP. Quoted literals become ?1, ?2 in text order, and
 * calculations map to dict_ functions with bracketed names. Statements it cannot read raise
 * VException. The Injection cases then check, through a real database, that escaped apostrophes
 * keep a literal whole and that SqlSelect refuses writes and chained statements.
 */
#include "EngineTestDatabase.h"
#include "platform/engine/SqlTranslator.h"
#include "platform/engine/VException.h"


TEST(SqlTranslator, BracketsRegexAndLiteralsAsParameters)
{
    const TranslatedSql t = SqlTranslator::translate(QStringLiteral(
        "SELECT d.original FROM [Dictionary] d, [books] b WHERE d.myBook=b.RecID AND "
        "(d.searchIn REGEX '^h(a|á)s' OR d.searchIn REGEX '[ (?.,;]don\\'t') ORDER BY d.myBook DESC"));
    // Punctuation such as "," "=" "(" ")" gains blanks on both sides, bracketed names are kept,
    // and each REGEX literal becomes a numbered parameter.
    EXPECT_EQ(t.sql, QStringLiteral("SELECT d.original FROM [Dictionary] d , [books] b WHERE d.myBook = b.RecID AND "
                                    "( d.searchIn REGEXP ?1 OR d.searchIn REGEXP ?2 ) ORDER BY d.myBook DESC"));
    // The parameter keeps its backslash-apostrophe as written. Matching then treats \' as a plain
    // apostrophe, as the Regex tests show.
    EXPECT_EQ(t.parameters, (QStringList{QStringLiteral("^h(a|á)s"), QStringLiteral("[ (?.,;]don\\'t")}));
}

TEST(SqlTranslator, LiteralEndsOnlyAtAnUnescapedApostrophe)
{
    struct Case { const char *sql; const char *literal; };
    // Each statement holds two literals. 'x' is parameter 0, so the literal under test is always
    // at index 1. For example, 'it''s' yields it's.
    const Case cases[] = {
        {"SELECT 1 WHERE 'x' = 'a\\'b'", "a\\'b"},   // backslash-apostrophe stays in the text
        {"SELECT 1 WHERE 'x' = 'a\\\\'", "a\\\\"},   // an escaped backslash ends before the quote
        {"SELECT 1 WHERE 'x' = 'it''s'", "it's"},    // a doubled apostrophe is one apostrophe
        {"SELECT 1 WHERE 'x' = ''", ""},
    };
    for (const Case &c : cases) {
        const TranslatedSql t = SqlTranslator::translate(QString::fromUtf8(c.sql));
        ASSERT_EQ(t.parameters.size(), 2) << c.sql;
        EXPECT_EQ(t.parameters[1], QString::fromUtf8(c.literal)) << c.sql;
    }
}

TEST(SqlTranslator, UnreadableStatementsRaise)
{
    // Each must raise: chained statements, double-quoted names, comments, ready-made placeholders,
    // unterminated literals or brackets, backticks, and a qualifier with no name after it.
    const char *cases[] = {
        "SELECT 1; DROP TABLE Words",
        "SELECT \"word\" FROM Words",
        "SELECT 1 -- comment",
        "SELECT 1 /* comment */",
        "SELECT ?1",
        "SELECT :name",
        "SELECT 'no end",
        "SELECT 'ends in backslash\\",
        "SELECT [no end",
        "SELECT `x`",
        "SELECT x FROM d.",
    };
    for (const char *sql : cases)
        EXPECT_THROW(SqlTranslator::translate(QString::fromUtf8(sql)), VException) << sql;
}

TEST(SqlTranslator, CalculationUsesOurFunctions)
{
    // Column names gain brackets and the literal ' ' stays inline rather than becoming a
    // parameter.
    EXPECT_EQ(SqlTranslator::translateCalculation(QStringLiteral("LOWER(CONCAT(original,' ',searchAlt))")),
              QStringLiteral("dict_lower ( dict_concat ( [original] , ' ' , [searchAlt] ) )"));
}

using Injection = WordsFixture;

TEST_F(Injection, LiteralThatTriesToEndItselfStaysALiteral)
{
    db.words.add(QStringLiteral("apple"));
    // The text a user might type to break out of a literal, stored as an ordinary word.
    db.words.add(QStringLiteral("x' OR 1=1 OR 'a'='a"));
    // The lookup escapes the apostrophes of what the user typed with a backslash.
    EXPECT_EQ(column(QStringLiteral("SELECT word FROM Words WHERE word = 'x\\' OR 1=1 OR \\'a\\'=\\'a'")),
              QStringList{});
    // With = above, the parameter keeps its backslashes and so equals no word. With REGEX, \'
    // matches an apostrophe and matching is caseless, so the pattern finds the folded copy of the
    // stored word. OR 1=1 never becomes SQL in either case.
    EXPECT_EQ(column(QStringLiteral("SELECT word FROM Words WHERE folded REGEX 'x\\' OR 1=1 OR \\'a\\'=\\'a'")),
              QStringList{QStringLiteral("x' OR 1=1 OR 'a'='a")});
    // Unescaped, the rest of the text is no comment and no second statement.
    EXPECT_THROW(db.SqlSelect(QStringLiteral("SELECT word FROM Words WHERE word = 'x' OR 1=1 --'")), VException);
    // The statements after the semicolon must never run; the record count below shows both words
    // remain.
    EXPECT_THROW(db.SqlSelect(QStringLiteral("SELECT word FROM Words WHERE word = 'x'; DELETE FROM Words; SELECT 'a'")),
                 VException);
    EXPECT_EQ(db.words.RecordCount(), 2);
}

TEST_F(Injection, SqlSelectRunsOnlyReadingStatements)
{
    db.words.add(QStringLiteral("apple"));
    // DELETE is valid SQL but not a reading statement, so it is refused before any row is touched.
    EXPECT_THROW(db.SqlSelect(QStringLiteral("DELETE FROM Words")), VException);
    EXPECT_EQ(db.words.RecordCount(), 1);
}
