/*
 * Checks the text-building functions of LookupQuery by comparing their output to fixed strings:
 * escaping of a query, its accent-tolerant regular expression, the REGEX condition for each kind
 * of search, the book filter and the whole SELECT statement. No database is opened, so these tests
 * show the exact text the engine would be handed.
 */
#include "dictionary/LookupQuery.h"

#include <gtest/gtest.h>

using namespace LookupQuery;

TEST(LookupQuery, BeginWithHausInBooks3And7)
{
    // The expected text shows how the parts join: the book filter ORs one equality per id, then
    // BeginWith ORs two REGEX tests on searchIn, one anchored at its start and one after any of
    // space, "(", "?", ".", "," or ";". The query is lowered to "haus" and each vowel becomes its
    // group of accented forms.
    EXPECT_EQ(statement(QStringLiteral("Haus"), BeginWith, {3, 7}),
              QStringLiteral("SELECT d.original, d.myBook, d.translated, b.bookName, d.searchAlt FROM [Dictionary] d, "
                             "[books] b WHERE d.myBook=b.RecID AND (d.myBook=3 OR d.myBook=7) AND ((d.searchIn REGEX "
                             "'^h(a|á|à|â|ä|ã|å)(u|ú|ù|û|ü)s' OR d.searchIn REGEX '[ (?.,;]h(a|á|à|â|ä|ã|å)(u|ú|ù|û|ü)s')) "
                             "ORDER BY d.myBook, d.original"));
}

TEST(LookupQuery, PatternsOfThePartsExamples)
{
    struct Case {
        const char *query;
        const char *escaped;
        const char *pattern;
    };
    // "Strasse" and "Straße" give the same pattern through "(ss|ß)", so either spelling finds the
    // other; "HÄUS" and "hàus" fold to the pattern of "haus". The last case escapes all sixteen
    // special characters, and its pattern equals its escape because none of them is a letter with
    // accented forms.
    const Case cases[] = {
        {"e.g.", "e\\.g\\.", "(e|é|è|ê|ë)\\.g\\."},
        {"don't", "don\\'t", "d(o|ó|ò|ô|ö|õ)(n|ñ)\\'t"},
        {"Straße", "Straße", "str(a|á|à|â|ä|ã|å)(ss|ß)(e|é|è|ê|ë)"},
        {"Strasse", "Strasse", "str(a|á|à|â|ä|ã|å)(ss|ß)(e|é|è|ê|ë)"},
        {"haus", "haus", "h(a|á|à|â|ä|ã|å)(u|ú|ù|û|ü)s"},
        {"hàus", "hàus", "h(a|á|à|â|ä|ã|å)(u|ú|ù|û|ü)s"},
        {"HÄUS", "HÄUS", "h(a|á|à|â|ä|ã|å)(u|ú|ù|û|ü)s"},
        {"Æsop", "Æsop", "æs(o|ó|ò|ô|ö|õ)p"},
        {"señor-y/ç", "señor-y/ç", "s(e|é|è|ê|ë)(n|ñ)(o|ó|ò|ô|ö|õ)r-(y|ÿ)/(c|ç)"},
        {"\\.+*?^$(){}[]|'\"", "\\\\\\.\\+\\*\\?\\^\\$\\(\\)\\{\\}\\[\\]\\|\\'\\\"",
         "\\\\\\.\\+\\*\\?\\^\\$\\(\\)\\{\\}\\[\\]\\|\\'\\\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(escapeString(QString::fromUtf8(c.query)), QString::fromUtf8(c.escaped));
        EXPECT_EQ(searchPattern(QString::fromUtf8(c.query)), QString::fromUtf8(c.pattern));
    }
}

// Escaping ran before the conversion to UTF-8, which turns a lone
// surrogate into "?": the engine got an unescaped "?".
TEST(LookupQuery, EscapingHoldsForTheTextAsTheEngineGetsIt)
{
    // Neither surrogate has a partner ("b" stands between them), so each is lone; the UTF-8 of the
    // escaped text must hold "\?" where each one was.
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
    const QByteArray utf8 = escapeString(lone).toUtf8();
    EXPECT_EQ(utf8, QByteArray("a\\?b\\?"));
    const QByteArray pattern = searchPattern(lone).toUtf8();
    // Walks each "?" in the pattern's bytes and needs a backslash just before it, so no "?"
    // reaches the engine as a quantifier.
    for (qsizetype at = pattern.indexOf('?'); at >= 0; at = pattern.indexOf('?', at + 1))
        EXPECT_EQ(pattern.at(at - 1), '\\') << pattern.constData();
    // A whole pair is a character like any other.
    const QString pair = QString::fromUcs4(U"x\U0001F600");
    // A valid surrogate pair, here U+1F600, passes through escapeString unchanged.
    EXPECT_EQ(escapeString(pair), pair);
}

TEST(LookupQuery, ConditionOfEachKind)
{
    const QString p = QStringLiteral("(e|é|è|ê|ë)\\.g\\.");
    // Contain is one unanchored REGEX test, so the pattern may match anywhere in searchIn.
    EXPECT_EQ(condition(Contain, p), QStringLiteral("(d.searchIn REGEX '(e|é|è|ê|ë)\\.g\\.')"));
    EXPECT_EQ(condition(BeginWith, QStringLiteral("x")),
              QStringLiteral("((d.searchIn REGEX '^x' OR d.searchIn REGEX '[ (?.,;]x'))"));
    // "equal" also takes a whole word at the end of the searched text.
    EXPECT_EQ(condition(Equal, QStringLiteral("x")),
              QStringLiteral("((d.searchIn REGEX '^x[ )?.,;]' OR d.searchIn REGEX '[ (?.,;]x[ )?.,;]' OR "
                             "d.searchIn REGEX '^x$' OR d.searchIn REGEX '[ (?.,;]x$'))"));
}

TEST(LookupQuery, SeparatorAndRowsOutsideTheListRunAsBeginWith)
{
    // Only rows 2 and 3 choose Equal and Contain; -1, 1, 4 and 99 all fall back to BeginWith, and
    // Separator builds the same condition as BeginWith.
    for (int row : {-1, 1, 4, 99})
        EXPECT_EQ(effectiveKindRow(row), BeginWith) << row;
    EXPECT_EQ(effectiveKindRow(2), Equal);
    EXPECT_EQ(effectiveKindRow(3), Contain);
    EXPECT_EQ(condition(Separator, QStringLiteral("x")), condition(BeginWith, QStringLiteral("x")));
}

TEST(LookupQuery, BookFilter)
{
    // No books means no filter text at all, so every book is searched; otherwise the filter ends
    // in " AND " so the condition can follow it directly, and ids, even negative ones, are written
    // as given.
    EXPECT_EQ(bookFilter({}), QString());
    EXPECT_EQ(bookFilter({5}), QStringLiteral("(d.myBook=5) AND "));
    EXPECT_EQ(bookFilter({1, -2, 30}), QStringLiteral("(d.myBook=1 OR d.myBook=-2 OR d.myBook=30) AND "));
    // Without books the WHERE clause goes from the join straight to the condition.
    EXPECT_EQ(statement(QStringLiteral("a"), Contain, {}),
              QStringLiteral("SELECT d.original, d.myBook, d.translated, b.bookName, d.searchAlt FROM [Dictionary] d, "
                             "[books] b WHERE d.myBook=b.RecID AND (d.searchIn REGEX '(a|á|à|â|ä|ã|å)') "
                             "ORDER BY d.myBook, d.original"));
}
