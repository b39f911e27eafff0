/*
 * Checks two orderings. ORDER BY on the word column must put case and accent variants next to
 * their base letters, so "apfel", "Apfel" and "Äpfel" all come before "apfz". engine::dictCompare
 * must call only identical byte texts equal and order every other pair the same way from either
 * side.
 */
#include "EngineTestDatabase.h"
#include "platform/engine/SqliteExtensions.h"

#include <algorithm>

using Collation = WordsFixture;

TEST_F(Collation, OrderByKeepsAccentsAndCaseNextToTheirBaseLetters)
{
    const QStringList expected = {
        QStringLiteral("apfe"),  QStringLiteral("apfel"), QStringLiteral("Apfel"), QStringLiteral("Äpfel"),
        QStringLiteral("apfz"),  QStringLiteral("eclair"), QStringLiteral("ecole"), QStringLiteral("Ecole"),
        QStringLiteral("école"), QStringLiteral("École"), QStringLiteral("ecoles"), QStringLiteral("strasse"),
        QStringLiteral("straße"), QStringLiteral("strasz"), QStringLiteral("zebra"), QStringLiteral("Zebra"),
    };
    // Reversing and then rotating by five adds the words in an order unlike the expected one, so
    // the result cannot come from insertion order.
    QStringList shuffled = expected;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());
    for (const QString &w : shuffled)
        db.words.add(w);
    EXPECT_EQ(column(QStringLiteral("SELECT word FROM Words ORDER BY word")), expected);
}

TEST(DictCompare, OnlyIdenticalTextsAreEqual)
{
    struct Case { const char *a; const char *b; int sign; };
    const Case cases[] = {
        {"Phrase Book", "Phrase Book", 0},
        {"Phrase Book", "phrase book", 1},
        {"Main Dictionary", "Phrase Book", -1},
        {"", "a", -1},
        {"e\xcc\x81", "\xc3\xa9", -1}, // decomposed and composed é differ, deterministically
        {"\xff", "\xfe", 1},            // invalid bytes still order
    };
    for (const Case &c : cases) {
        // The sign is normalised with (r > 0) - (r < 0) because only the sign of the result is
        // checked; the reversed call must give the opposite sign.
        const int r = engine::dictCompare(QByteArray(c.a), QByteArray(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
        const int back = engine::dictCompare(QByteArray(c.b), QByteArray(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " / " << c.a;
    }
}
