/*
 * Checks the engine's REGEX operator through the Words fixture. Stored texts are matched by
 * patterns written the way the lookup writes them. Malformed patterns and statements must raise
 * VException carrying the regex engine's or SQLite's message. The calculated folded column must
 * hold lowercased text.
 */
#include "EngineTestDatabase.h"
#include "platform/engine/VException.h"

using Regex = WordsFixture;

TEST_F(Regex, Semantics)
{
    // Each text is added in this order, so RecID order is insertion order. The set covers accented
    // capitals, line breaks, backslashes and regex metacharacters.
    const QStringList texts = {
        QStringLiteral("ÉCOLE"), QStringLiteral("école"), QStringLiteral("Haus"), QStringLiteral("HÄUSER"),
        QStringLiteral("e.g."), QStringLiteral("exg"), QStringLiteral("don't"), QStringLiteral("a\\b"),
        QStringLiteral("first\nsecond"), QStringLiteral("end\n"), QStringLiteral("(arm)"), QStringLiteral("a+b?"),
        QStringLiteral("Straße"),
    };
    for (const QString &t : texts)
        db.words.add(t);

    struct Case { const char *pattern; QStringList expected; };
    // Each pattern is spliced between apostrophes as it stands. For example, "e\\.g\\." reaches
    // SQL as e\.g\., which matches "e.g." but not "exg", where a bare dot would match both.
    const Case cases[] = {
        // Caseless on accented capitals, both ways.
        {"^école$", {QStringLiteral("ÉCOLE"), QStringLiteral("école")}},
        {"^h(a|á|ä)(u|ü)s", {QStringLiteral("Haus"), QStringLiteral("HÄUSER")}},
        // "^" and "$" at the ends of the whole text only.
        {"^second", {}},
        {"first$", {}},
        {"^first", {QStringLiteral("first\nsecond")}},
        {"end$", {}},
        // The lookup's escapes are literals.
        {"e\\.g\\.", {QStringLiteral("e.g.")}},
        {"d(o|ó)n\\'t", {QStringLiteral("don't")}},
        {"a\\\\b", {QStringLiteral("a\\b")}},
        {"\\(arm\\)", {QStringLiteral("(arm)")}},
        {"a\\+b\\?", {QStringLiteral("a+b?")}},
        {"str(a|á)(ss|ß)e", {QStringLiteral("Straße")}},
        {"[ (?.,;]arm", {QStringLiteral("(arm)")}},
    };
    for (const Case &c : cases) {
        // ORDER BY RecID makes each expected list follow insertion order.
        QString sql = QStringLiteral("SELECT word FROM Words WHERE word REGEX '%1' ORDER BY RecID")
                          .arg(QString::fromUtf8(c.pattern));
        EXPECT_EQ(column(sql), c.expected) << c.pattern;
    }
}

TEST_F(Regex, BadPatternRaisesWithTheEnginesMessageEvenWithoutRecords)
{
    // The four patterns are an unclosed group, a reversed range, reversed repeat bounds and a
    // leading quantifier. No word is added here, so the error must come from the pattern itself,
    // not from matching a row.
    for (const char *pattern : {"(unclosed", "[z-a]", "a{2,1}", "*a"}) {
        const QString sql = QStringLiteral("SELECT word FROM Words WHERE word REGEX '%1'").arg(QString::fromUtf8(pattern));
        try {
            db.SqlSelect(sql);
            ADD_FAILURE() << "no exception for " << pattern;
        } catch (const VException &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("regular expression"))) << e.message().toStdString();
        }
    }
}

TEST_F(Regex, BadStatementRaisesWithSqlitesMessage)
{
    try {
        db.SqlSelect(QStringLiteral("SELECT word FROM Nowhere"));
        FAIL();
    } catch (const VException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("no such table: Nowhere"));
    }
    // The lookup's statement for the separator row: nothing between AND and ORDER BY.
    EXPECT_THROW(db.SqlSelect(QStringLiteral("SELECT word FROM Words WHERE RecID=1 AND  ORDER BY word")), VException);
}

TEST_F(Regex, CalculatedFieldIsUnicodeLowerCaseWithBlanks)
{
    // Two texts fold into one lowercase string joined by a blank. A lone "Haus" still gets the
    // blank, giving "haus ".
    db.words.add(QStringLiteral("ÄPFEL Straße"), QStringLiteral("ÉTÉ"));
    db.words.add(QStringLiteral("Haus"));
    EXPECT_EQ(column(QStringLiteral("SELECT folded FROM Words ORDER BY RecID")),
              (QStringList{QStringLiteral("äpfel straße été"), QStringLiteral("haus ")}));
}
