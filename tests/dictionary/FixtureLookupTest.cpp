/*
 * Runs lookups against the fixture database and checks their headwords, statements and result
 * text. The database is opened once for the whole suite and shared through the static db pointer.
 * Each test's SetUp fails early when that database could not be found. Every lookup goes through
 * lookUp, which asks for the SQL statement as well, so a test can compare it with
 * LookupQuery::statement.
 */
#include "LookupTestInput.h"

#include "dictionary/EIdb.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <memory>

// Lookups on the fixture database (tests/fixtures/fixture.tsv): books 1 Main
// Dictionary, 2 Phrase Book, 3 Technical Terms, 4 Idioms.
namespace {

class FixtureLookupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // When the file is missing, db stays null. Each test then fails in SetUp instead of
        // crashing on a null pointer.
        if (!QFileInfo::exists(QStringLiteral(FIXTURE_DATABASE)))
            return;
        db = new EIdb();
        db->Open(QStringLiteral(FIXTURE_DATABASE));
    }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    void SetUp() override
    {
        // An ASSERT inside SetUp skips the test body, so lookUp never dereferences a null db.
        ASSERT_NE(db, nullptr) << "the fixture database " FIXTURE_DATABASE " is missing";
    }

    static LookupResult lookUp(const QString &query, int kind, QList<qint32> books = {})
    {
        LookupInput in = lookupInput(query, kind, std::move(books));
        // With this set, the result carries its SQL in r.sql, which ExamplesOfEachKind compares
        // with the statement built from the same query, kind and books.
        in.withStatement = true;
        return Lookup::run(*db, in);
    }

    static EIdb *db;
};

EIdb *FixtureLookupTest::db = nullptr;

} // namespace

TEST_F(FixtureLookupTest, ExamplesOfEachKind)
{
    struct Case {
        const char *query;
        int kind;
        QList<qint32> books;
        QStringList expected;
    };
    // An empty expected list means no headword may be found; books 5 and 7 lie outside the
    // fixture's four books.
    const Case cases[] = {
        {"Haus", LookupQuery::BeginWith, {3, 7}, {}},
        {"Haus", LookupQuery::BeginWith, {2, 4}, {"the house (on the hill)", "house and home"}},
        {"e.g.", LookupQuery::Contain, {}, {"e.g."}},
        {"don't", LookupQuery::BeginWith, {}, {"don't", "I don't know"}},
        {"Straße", LookupQuery::Equal, {1}, {"Strasse", "Straße"}},
        {"Strasse", LookupQuery::Equal, {1}, {"Strasse", "Straße"}},
        {"Haus", LookupQuery::Equal, {5}, {}},
        // The last search key of "Haus" ends its searched text.
        {"Hauses", LookupQuery::Equal, {}, {"Haus"}},
        {"setting", LookupQuery::Equal, {}, {"set"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        const LookupResult r = lookUp(QString::fromUtf8(c.query), c.kind, c.books);
        ASSERT_NE(r.outcome, LookupResult::Outcome::EngineError) << r.errorMessage.toStdString();
        EXPECT_EQ(r.sql, LookupQuery::statement(QString::fromUtf8(c.query), c.kind, c.books));
        QStringList got = headwords(r);
        QStringList want = c.expected;
        // Both lists are sorted because this test checks which headwords come back, not their
        // order.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want);
    }
}

TEST_F(FixtureLookupTest, HeadwordsWithEscapedCharactersFindThemselves)
{
    const char *const headwordsWithSigns[] = {
        "back\\slash", "e.g.", "C++", "50%", "question?", "a^b", "$HOME", "{brace}",
        "(to) go", "[bracket]", "pipe|line", "rock 'n' roll", "\"quoted\"", "Mr.",
    };
    for (int kind : {LookupQuery::BeginWith, LookupQuery::Equal, LookupQuery::Contain}) {
        for (const char *h : headwordsWithSigns) {
            const QString query = QString::fromUtf8(h);
            SCOPED_TRACE(std::string(h) + " kind " + std::to_string(kind));
            const LookupResult r = lookUp(query, kind);
            ASSERT_NE(r.outcome, LookupResult::Outcome::EngineError) << r.errorMessage.toStdString();
            const QStringList found = headwords(r);
            // Each headword holds characters that are special in patterns, yet it must find itself
            // with every kind, so those characters must be matched literally.
            EXPECT_TRUE(found.contains(query)) << found.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST_F(FixtureLookupTest, SenseNumbersOfSetAndTheNothingFoundResult)
{
    const LookupResult r = lookUp(QStringLiteral("set"), LookupQuery::Equal, {1});
    ASSERT_EQ(r.outcome, LookupResult::Outcome::Found);
    // Senses 10 to 12 of "set" in book 1 must appear in this order, each on its own line after a
    // carriage return and a tab.
    EXPECT_TRUE(r.text.contains("\r\t    10. Satz (Tennis)\r\t    11. Zustand\r\t    12. Reihe\r"));
    const LookupResult none = lookUp(QStringLiteral("zzzz"), LookupQuery::Contain);
    // A lookup that matches nothing must report zero displayed and zero really, with empty text
    // and empty style.
    EXPECT_TRUE(none.nothingFound());
    EXPECT_EQ(none.displayed, 0);
    EXPECT_EQ(none.really, 0);
    EXPECT_TRUE(none.text.isEmpty());
    EXPECT_TRUE(none.style.isEmpty());
}
