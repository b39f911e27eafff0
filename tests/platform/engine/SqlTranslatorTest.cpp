#include "EngineTestDatabase.h"
#include "platform/engine/SqlTranslator.h"
#include "platform/engine/VException.h"

#include <functional>

TEST(SqlTranslator, BracketsRegexAndLiteralsAsParameters)
{
    const TranslatedSql t = SqlTranslator::translate(QStringLiteral(
        "SELECT d.original FROM [Dictionary] d, [books] b WHERE d.myBook=b.RecID AND "
        "(d.searchIn REGEX '^h(a|á)s' OR d.searchIn REGEX '[ (?.,;]don\\'t') ORDER BY d.myBook DESC"));
    EXPECT_EQ(t.sql, QStringLiteral("SELECT d.original FROM [Dictionary] d , [books] b WHERE d.myBook = b.RecID AND "
                                    "( d.searchIn REGEXP ?1 OR d.searchIn REGEXP ?2 ) ORDER BY d.myBook DESC"));
    EXPECT_EQ(t.parameters, (QStringList{QStringLiteral("^h(a|á)s"), QStringLiteral("[ (?.,;]don\\'t")}));
    ASSERT_EQ(t.regexConditions.size(), 2u);
    EXPECT_EQ(t.regexConditions[0].subject, QStringLiteral("d.searchIn"));
    EXPECT_EQ(t.regexConditions[1].pattern, QStringLiteral("[ (?.,;]don\\'t"));
}

// The planner cuts each part of the WHERE condition out of the translated
// text by its span and puts "1" in its place: every span, cut from sql,
// must be the part's own text, its parentheses included (a blank after it
// is allowed), and the tree must have the statement's shape.
TEST(SqlTranslator, ConditionSpansCoverEachConditionsOwnText)
{
    struct Case {
        const char *statement;
        QStringList parts; // preorder: "kind:text"
    };
    const Case cases[] = {
        {"SELECT x FROM T WHERE a = 1 AND (x REGEX 'p' OR y REGEX 'q')",
         {"and:a = 1 AND ( x REGEXP ?1 OR y REGEXP ?2 )", "other:a = 1", "or:( x REGEXP ?1 OR y REGEXP ?2 )",
          "regex0:x REGEXP ?1", "regex1:y REGEXP ?2"}},
        {"SELECT x FROM T WHERE a = 'v'", {"other:a = ?1"}},
        {"SELECT x FROM T WHERE a = 'v' ORDER BY T.a", {"other:a = ?1"}},
        {"SELECT x FROM T WHERE (d.searchIn REGEX 'p') ORDER BY d.myBook, d.original",
         {"regex0:( d.searchIn REGEXP ?1 )"}},
        {"SELECT x FROM T WHERE ((a = 1)) AND (b <> 2 OR (c REGEX 'r' AND d.e >= 4)) ORDER BY a",
         {"and:( ( a = 1 ) ) AND ( b <> 2 OR ( c REGEXP ?1 AND d.e >= 4 ) )", "other:( ( a = 1 ) )",
          "or:( b <> 2 OR ( c REGEXP ?1 AND d.e >= 4 ) )", "other:b <> 2", "and:( c REGEXP ?1 AND d.e >= 4 )",
          "regex0:c REGEXP ?1", "other:d.e >= 4"}},
        {"SELECT x FROM T WHERE a = 1 OR b REGEX 'x' AND c = 'y' OR (d REGEX 'z')",
         {"or:a = 1 OR b REGEXP ?1 AND c = ?2 OR ( d REGEXP ?3 )", "other:a = 1", "and:b REGEXP ?1 AND c = ?2",
          "regex0:b REGEXP ?1", "other:c = ?2", "regex1:( d REGEXP ?3 )"}},
        {"SELECT d.original FROM [Dictionary] d, [books] b WHERE d.myBook=b.RecID AND "
         "((d.searchIn REGEX '^a' OR d.searchIn REGEX '[ (?.,;]a')) ORDER BY d.myBook, d.original",
         {"and:d.myBook = b.RecID AND ( ( d.searchIn REGEXP ?1 OR d.searchIn REGEXP ?2 ) )",
          "other:d.myBook = b.RecID", "or:( ( d.searchIn REGEXP ?1 OR d.searchIn REGEXP ?2 ) )",
          "regex0:d.searchIn REGEXP ?1", "regex1:d.searchIn REGEXP ?2"}},
    };
    for (const Case &c : cases) {
        const TranslatedSql t = SqlTranslator::translate(QString::fromUtf8(c.statement));
        ASSERT_TRUE(t.plan) << c.statement;
        QStringList parts;
        const std::function<void(const TranslatedSql::Condition &)> walk = [&](const TranslatedSql::Condition &part) {
            ASSERT_LE(0, part.start) << c.statement;
            ASSERT_LE(part.start, part.end) << c.statement;
            ASSERT_LE(part.end, t.sql.size()) << c.statement;
            QString text = t.sql.mid(part.start, part.end - part.start);
            if (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            QString kind;
            switch (part.kind) {
            case TranslatedSql::Condition::Kind::Other: kind = QStringLiteral("other"); break;
            case TranslatedSql::Condition::Kind::Regex: kind = QStringLiteral("regex%1").arg(part.regex); break;
            case TranslatedSql::Condition::Kind::And: kind = QStringLiteral("and"); break;
            case TranslatedSql::Condition::Kind::Or: kind = QStringLiteral("or"); break;
            }
            parts << kind + QLatin1Char(':') + text;
            for (const TranslatedSql::Condition &child : part.children)
                walk(child);
        };
        walk(t.plan->where);
        EXPECT_EQ(parts.join(QLatin1Char('\n')).toStdString(), c.parts.join(QLatin1Char('\n')).toStdString())
            << c.statement;
        // The whole condition is the text between WHERE and ORDER BY.
        EXPECT_EQ(t.sql.mid(t.plan->whereStart, t.plan->whereEnd - t.plan->whereStart).trimmed(),
                  c.parts.front().section(QLatin1Char(':'), 1))
            << c.statement;
    }
}

TEST(SqlTranslator, LiteralEndsOnlyAtAnUnescapedApostrophe)
{
    struct Case { const char *sql; const char *literal; };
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
    EXPECT_EQ(SqlTranslator::translateCalculation(QStringLiteral("LOWER(CONCAT(original,' ',searchAlt))")),
              QStringLiteral("dict_lower ( dict_concat ( [original] , ' ' , [searchAlt] ) )"));
}

using Injection = WordsFixture;

TEST_F(Injection, LiteralThatTriesToEndItselfStaysALiteral)
{
    db.words.add(QStringLiteral("apple"));
    db.words.add(QStringLiteral("x' OR 1=1 OR 'a'='a"));
    // The lookup escapes the apostrophes of what the user typed with a backslash.
    EXPECT_EQ(column(QStringLiteral("SELECT word FROM Words WHERE word = 'x\\' OR 1=1 OR \\'a\\'=\\'a'")),
              QStringList{});
    EXPECT_EQ(column(QStringLiteral("SELECT word FROM Words WHERE folded REGEX 'x\\' OR 1=1 OR \\'a\\'=\\'a'")),
              QStringList{QStringLiteral("x' OR 1=1 OR 'a'='a")});
    // Unescaped, the rest of the text is no comment and no second statement.
    EXPECT_THROW(db.SqlSelect(QStringLiteral("SELECT word FROM Words WHERE word = 'x' OR 1=1 --'")), VException);
    EXPECT_THROW(db.SqlSelect(QStringLiteral("SELECT word FROM Words WHERE word = 'x'; DELETE FROM Words; SELECT 'a'")),
                 VException);
    EXPECT_EQ(db.words.RecordCount(), 2);
}

TEST_F(Injection, SqlSelectRunsOnlyReadingStatements)
{
    db.words.add(QStringLiteral("apple"));
    EXPECT_THROW(db.SqlSelect(QStringLiteral("DELETE FROM Words")), VException);
    EXPECT_EQ(db.words.RecordCount(), 1);
}
