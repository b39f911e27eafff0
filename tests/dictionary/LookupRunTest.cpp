/*
 * Runs whole lookups against a small database built by LookupDatabase from sample entries, and
 * checks the outcome, the headwords found, the display text and status, the result map, the
 * escaping of special characters, the query-length limit and the cap of 120 displayed entries. One
 * database is built for the LookupRunTest suite and shared by its tests, which only read it; tests
 * that need other records or a closed or interrupted engine build their own. SearchThread tests
 * connect to lookupFinished and run the Qt event loop until the results arrive.
 */
#include "LookupDatabase.h"
#include "LookupTestInput.h"

#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"
#include "dictionary/SearchThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// The book's name appears in the display text in brackets, as in "[Main Dictionary] Google |
// Images".
const QString kMain = QStringLiteral("Main Dictionary");
const QString kPhrase = QStringLiteral("Phrase Book");

// The sixteen characters that the query escapes.
const QString kSpecial = QStringLiteral("\\.+*?^$(){}[]|'\"");

std::vector<LookupDatabase::Entry> sampleEntries()
{
    // Each entry serves a case below: "Haus" carries "Häuser" as its fourth field, which the map
    // keeps under "K" and Equal finds; "arm" and "Farm" tell BeginWith from Contain; "Bude" sits
    // alone in the book "Slang", which the book-filter cases treat as book 3.
    std::vector<LookupDatabase::Entry> e = {
        {kMain, QStringLiteral("Haus"), QStringLiteral("1. house; 2. building"), QStringLiteral("Häuser")},
        {kMain, QStringLiteral("Straße"), QStringLiteral("street"), {}},
        {kMain, QStringLiteral("arm"), QStringLiteral("poor"), {}},
        {kMain, QStringLiteral("Farm"), QStringLiteral("farm"), {}},
        {kMain, QStringLiteral("e.g."), QStringLiteral("for example"), {}},
        {kPhrase, QStringLiteral("don't worry"), QStringLiteral("keine Sorge"), {}},
        {QStringLiteral("Slang"), QStringLiteral("Bude"), QStringLiteral("house; pad"), {}},
        {kMain, QStringLiteral("all") + kSpecial + QStringLiteral("chars"), QStringLiteral("every sign"), {}},
    };
    // Sixteen more entries, "sign" plus one special character plus "x", so each character is
    // tested alone between literal letters.
    for (const QChar c : kSpecial)
        e.push_back({kMain, QStringLiteral("sign") + c + QStringLiteral("x"), QStringLiteral("one sign"), {}});
    return e;
}

class LookupRunTest : public ::testing::Test {
protected:
    // Built once before the suite's first test and deleted after its last; the tests only read it,
    // so sharing it does not make them depend on their order.
    static void SetUpTestSuite() { database = new LookupDatabase(sampleEntries()); }
    static void TearDownTestSuite()
    {
        delete database;
        database = nullptr;
    }
    static LookupResult lookUp(const LookupInput &in) { return Lookup::run(database->db(), in); }
    static LookupDatabase *database;
};

LookupDatabase *LookupRunTest::database = nullptr;

} // namespace

TEST_F(LookupRunTest, HausFoundWithItsStatementTextAndMap)
{
    // The query has spaces around it: the statement and headword use the trimmed "Haus", while the
    // map keeps the query as typed under "ParolaRicercata".
    LookupInput in = lookupInput(QStringLiteral("  Haus "));
    in.withStatement = true;
    const LookupResult r = lookUp(in);
    ASSERT_EQ(r.outcome, LookupResult::Outcome::Found) << r.errorMessage.toStdString();
    EXPECT_EQ(r.sql, LookupQuery::statement(QStringLiteral("Haus"), 0, {}));
    EXPECT_EQ(headwords(r), QStringList{QStringLiteral("Haus")});
    // Each result opens with "\r" and the headword indented by two spaces; the translation is
    // split at "; " into lines indented by a tab and four spaces, and the book line closes the
    // entry.
    EXPECT_EQ(r.text, QByteArray("\r  Haus\r\t    1. house\r\t    2. building\r\t    [Main Dictionary] Google | Images\r"));
    EXPECT_EQ(r.status, QStringLiteral("Found: 1"));
    // Four values per displayed entry plus one more, as the limit test's 4 * 120 + 1 shows: 4 * 1
    // + 1 = 5 here.
    EXPECT_EQ(r.map.count(), 5);
    EXPECT_EQ(r.map.value(QStringLiteral("K")), QStringLiteral("Häuser"));
    EXPECT_EQ(r.map.value(QStringLiteral("ParolaRicercata")), QStringLiteral("  Haus "));
}

TEST_F(LookupRunTest, KindsAndBooks)
{
    struct Case {
        const char *query;
        int kind;
        QList<qint32> books;
        QStringList expected;
    };
    // "eg" finds nothing because the escaped "." in "e.g." matches only a period; "haeuser" finds
    // nothing since "ä" widens to the group of "a", not to "ae"; "house" as a whole word is in the
    // translations of both "Haus" and "Bude", and book 5 holds no entries.
    const Case cases[] = {
        {"arm", LookupQuery::BeginWith, {}, {"arm"}},
        {"arm", LookupQuery::Contain, {}, {"arm", "Farm"}},
        {"arm", LookupQuery::Separator, {}, {"arm"}},
        {"e.g.", LookupQuery::Contain, {}, {"e.g."}},
        {"eg", LookupQuery::Contain, {}, {}},
        {"don't", LookupQuery::BeginWith, {}, {"don't worry"}},
        {"strasse", LookupQuery::Equal, {}, {"Straße"}},
        {"STRASSE", LookupQuery::Contain, {}, {"Straße"}},
        // The last search key ends the searched text: "equal" finds it.
        {"Häuser", LookupQuery::Equal, {}, {"Haus"}},
        {"haeuser", LookupQuery::Equal, {}, {}},
        {"house", LookupQuery::Equal, {}, {"Haus", "Bude"}},
        {"house", LookupQuery::Equal, {3}, {"Bude"}},
        {"house", LookupQuery::Equal, {1, 2}, {"Haus"}},
        {"house", LookupQuery::Equal, {5}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.query) + " kind " + std::to_string(c.kind));
        const LookupResult r = lookUp(lookupInput(QString::fromUtf8(c.query), c.kind, c.books));
        ASSERT_NE(r.outcome, LookupResult::Outcome::EngineError) << r.errorMessage.toStdString();
        EXPECT_EQ(r.nothingFound(), c.expected.isEmpty());
        EXPECT_EQ(headwords(r), c.expected);
        EXPECT_EQ(r.kindRow, LookupQuery::effectiveKindRow(c.kind));
        // A search that finds nothing reports zero displayed and zero real results and makes no
        // text.
        if (r.nothingFound()) {
            EXPECT_EQ(r.displayed, 0);
            EXPECT_EQ(r.really, 0);
            EXPECT_TRUE(r.text.isEmpty());
        }
    }
}

// The statement's text is made only for a caller that asks for it: the
// lookup hands the database a search request, not the text.
TEST_F(LookupRunTest, TheStatementsTextIsMadeWhenAsked)
{
    LookupInput in = lookupInput(QStringLiteral("Haus"), LookupQuery::Equal, {1});
    const LookupResult unasked = lookUp(in);
    EXPECT_EQ(unasked.outcome, LookupResult::Outcome::Found);
    EXPECT_TRUE(unasked.sql.isEmpty());
    in.withStatement = true;
    const LookupResult asked = lookUp(in);
    EXPECT_EQ(asked.sql, LookupQuery::statement(QStringLiteral("Haus"), LookupQuery::Equal, {1}));
    // The display text is the same with or without the statement's text, so asking for it does not
    // change the search.
    EXPECT_EQ(asked.text, unasked.text);
    // Running the statement needs its text.
    in.withStatement = false;
    // runStatement fills sql even with withStatement false, because it runs the statement from
    // that text.
    EXPECT_EQ(Lookup::runStatement(database->db(), in).sql, asked.sql);
}

TEST_F(LookupRunTest, EverySpecialCharacterFindsItsEntryWithoutEngineError)
{
    // Each "sign?x" query must be Found with exactly its own headword, which shows its special
    // character was matched literally; the "all…chars" entry holds all sixteen in a row and must
    // give exactly one entry.
    for (int kind : {LookupQuery::BeginWith, LookupQuery::Equal, LookupQuery::Contain}) {
        for (const QChar c : kSpecial) {
            const QString query = QStringLiteral("sign") + c + QStringLiteral("x");
            SCOPED_TRACE(query.toStdString() + " kind " + std::to_string(kind));
            const LookupResult r = lookUp(lookupInput(query, kind));
            ASSERT_EQ(r.outcome, LookupResult::Outcome::Found) << r.errorMessage.toStdString();
            EXPECT_EQ(headwords(r), QStringList{query});
        }
        const LookupResult all = lookUp(lookupInput(QStringLiteral("all") + kSpecial + QStringLiteral("chars"), kind));
        ASSERT_EQ(all.outcome, LookupResult::Outcome::Found) << all.errorMessage.toStdString();
        EXPECT_EQ(all.map.entryCount(), 1);
    }
    // A lone special character as the query is a literal too.
    for (const QChar c : kSpecial) {
        // Contain finds each lone character because the "sign" entries contain it.
        const LookupResult r = lookUp(lookupInput(QString(c), LookupQuery::Contain));
        EXPECT_EQ(r.outcome, LookupResult::Outcome::Found) << QString(c).toStdString();
    }
}

TEST_F(LookupRunTest, EmptyQueryAndEngineError)
{
    // A query of only spaces is answered as EmptyQuery.
    EXPECT_EQ(lookUp(lookupInput(QStringLiteral("   "))).outcome, LookupResult::Outcome::EmptyQuery);

    // A closed database makes the engine fail: the result is EngineError with a message, no text
    // and an empty map.
    LookupDatabase broken({{kMain, QStringLiteral("a"), QStringLiteral("b"), {}}});
    broken.db().Close();
    const LookupResult r = Lookup::run(broken.db(), lookupInput(QStringLiteral("a")));
    EXPECT_EQ(r.outcome, LookupResult::Outcome::EngineError);
    EXPECT_FALSE(r.errorMessage.isEmpty());
    EXPECT_TRUE(r.text.isEmpty());
    EXPECT_EQ(r.map.count(), 0);
}

// A query of some 1,500 vowels showed the regular-expression engine's own
// words ("regular expression is too large").
TEST_F(LookupRunTest, AQueryTooLongToLookUpIsSaidInOurWords)
{
    // The program's own text in texts.queryTooLong replaces the engine's words; a query over
    // kMaxQueryLength is refused before any statement is made, so sql stays empty.
    LookupInput in = lookupInput(QString(LookupQuery::kMaxQueryLength + 1, QLatin1Char('a')));
    in.texts.queryTooLong = QStringLiteral("too long");
    for (const int length : {LookupQuery::kMaxQueryLength + 1, 1600, 20000}) {
        for (int kind : {LookupQuery::BeginWith, LookupQuery::Equal, LookupQuery::Contain}) {
            in.query = QString(length, QLatin1Char('a'));
            in.kindRow = kind;
            const LookupResult r = lookUp(in);
            EXPECT_EQ(r.outcome, LookupResult::Outcome::EngineError);
            EXPECT_EQ(r.errorMessage, QStringLiteral("too long"));
            EXPECT_TRUE(r.sql.isEmpty());
        }
    }
    // Up to the limit every kind of search runs, whatever the letters (the
    // vowels and "ß" grow most in the pattern). Spaces around do not count.
    for (const QString &letters : {QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("\u00df"),
                                   QStringLiteral("\u00e4o"), QStringLiteral("aeiouncy\u00df"),
                                   QStringLiteral("\\.+*?^$(){}[]|'\"")}) {
        for (int kind : {LookupQuery::BeginWith, LookupQuery::Equal, LookupQuery::Contain}) {
            // Repeats the letters enough times to pass the limit, then cuts to exactly
            // kMaxQueryLength: with the nine letters "aeiouncyß", kMaxQueryLength / 9 + 1 copies
            // are more than enough; the two spaces on each side are trimmed before the length
            // counts. NothingFound, not EngineError, shows the engine accepted the pattern.
            in.query = QStringLiteral("  ") + letters.repeated(LookupQuery::kMaxQueryLength / int(letters.size()) + 1)
                                                  .left(LookupQuery::kMaxQueryLength)
                + QStringLiteral("  ");
            in.kindRow = kind;
            const LookupResult r = lookUp(in);
            EXPECT_EQ(r.outcome, LookupResult::Outcome::NothingFound)
                << letters.toStdString() << " kind " << kind << ": " << r.errorMessage.toStdString();
        }
    }
}

// A lone surrogate became an unescaped "?" on the way to the engine, so
// "Hau" followed by one found "Haus" (and every word beginning "Ha").
TEST_F(LookupRunTest, ALoneSurrogateIsTakenLiterally)
{
    for (const QChar lone : {QChar(0xD800), QChar(0xDC00)}) {
        // "Haus" is in the database, so finding anything here would mean the surrogate reached the
        // engine as "?".
        const LookupResult r = lookUp(lookupInput(QStringLiteral("Hau") + lone));
        EXPECT_EQ(r.outcome, LookupResult::Outcome::NothingFound) << headwords(r).join(u',').toStdString();
    }
}

TEST(LookupRunLimit, HundredTwentyAndHundredTwentyOneEntries)
{
    // 120 entries fill the display exactly; 121 shows one more found than displayed, while the map
    // still holds 4 * 120 + 1 = 481 values. The headwords are padded to three digits, so "word119"
    // sorts as the last displayed one.
    for (int count : {120, 121}) {
        std::vector<LookupDatabase::Entry> entries;
        for (int k = 0; k < count; ++k)
            entries.push_back({kMain, QStringLiteral("word%1").arg(k, 3, 10, QLatin1Char('0')), QStringLiteral("x"), {}});
        LookupDatabase db(entries);
        const LookupResult r = Lookup::run(db.db(), lookupInput(QStringLiteral("word")));
        ASSERT_EQ(r.outcome, LookupResult::Outcome::Found) << r.errorMessage.toStdString();
        EXPECT_EQ(r.status, count == 120 ? QStringLiteral("Found: 120") : QStringLiteral("Found 121, displayed 120"));
        EXPECT_EQ(r.map.count(), 4 * 120 + 1);
        EXPECT_EQ(r.map.headword(120), QStringLiteral("word119"));
        EXPECT_TRUE(r.text.endsWith("  word119\r\t    x\r\t    [Main Dictionary] Google | Images\r"));
    }
}

namespace {

// Runs the event loop until the thread has delivered count results.
QList<LookupResult> collect(SearchThread &thread, int count)
{
    QList<LookupResult> results;
    // &thread as context queues the lambda into this thread's event loop, which the loop below
    // must run for results to arrive.
    QObject::connect(&thread, &SearchThread::lookupFinished, &thread,
                     [&](const LookupResult &r) { results.append(r); });
    QElapsedTimer timer;
    timer.start();
    // Pumps events until count results arrive or ten seconds pass, so a missing result fails the
    // test instead of hanging it.
    while (results.size() < count && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Anything that would still arrive.
    thread.waitForDone();
    for (int k = 0; k < 20; ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return results;
}

} // namespace

TEST_F(LookupRunTest, SearchThreadDeliversOnlyTheNewestLookup)
{
    SearchThread thread;
    thread.setDatabase(&database->db());
    // The second Run arrives while the first lookup is running; only "Haus" may be delivered, and
    // a stray "arm" result would make the count 2.
    thread.Run(lookupInput(QStringLiteral("arm"), LookupQuery::Contain));
    thread.Run(lookupInput(QStringLiteral("Haus")));
    EXPECT_TRUE(thread.isRunning());
    const QList<LookupResult> results = collect(thread, 1);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].query, QStringLiteral("Haus"));
    EXPECT_EQ(results[0].outcome, LookupResult::Outcome::Found);
    EXPECT_FALSE(thread.isRunning());
}

TEST_F(LookupRunTest, SearchThreadAnswersAnEmptyQueryWithoutStoppingTheRunningLookup)
{
    SearchThread thread;
    thread.setDatabase(&database->db());
    thread.Run(lookupInput(QStringLiteral("Haus")));
    // The empty query is answered at once, before the running "Haus" lookup finishes, which still
    // delivers its own result.
    thread.Run(lookupInput(QStringLiteral("  ")));
    const QList<LookupResult> results = collect(thread, 2);
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].outcome, LookupResult::Outcome::EmptyQuery);
    EXPECT_EQ(results[1].outcome, LookupResult::Outcome::Found);
}

// The thread answers an empty query as the lookup itself does, whatever
// the row of the kind-of-search popup, with or without a database.
TEST_F(LookupRunTest, SearchThreadAnswersAnEmptyQueryAsTheLookupDoes)
{
    // Rows inside and outside the popup's list, with and without a database; each answer is
    // compared with a direct lookup of the same input.
    for (const int row : {-1, 0, 1, 2, 3, 4}) {
        for (const bool withDatabase : {false, true}) {
            SCOPED_TRACE("row " + std::to_string(row) + (withDatabase ? " with" : " without") + " a database");
            const LookupInput in = lookupInput(QStringLiteral(" \t "), row);
            SearchThread thread;
            if (withDatabase)
                thread.setDatabase(&database->db());
            thread.Run(in);
            const QList<LookupResult> results = collect(thread, 1);
            ASSERT_EQ(results.size(), 1);
            const LookupResult direct = lookUp(in);
            EXPECT_EQ(results[0].outcome, LookupResult::Outcome::EmptyQuery);
            EXPECT_EQ(results[0].outcome, direct.outcome);
            EXPECT_EQ(results[0].query, direct.query);
            EXPECT_EQ(results[0].kindRow, direct.kindRow);
        }
    }
}

TEST(SearchThreadWithoutDatabase, ReportsAnError)
{
    SearchThread thread;
    // Without setDatabase a real query ends in EngineError.
    thread.Run(lookupInput(QStringLiteral("Haus")));
    const QList<LookupResult> results = collect(thread, 1);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].outcome, LookupResult::Outcome::EngineError);
}

// A lookup the engine fails says so in the program's sentence, then the
// engine's reason as a sentence of its own (the engine's words begin in
// lower case and end without a stop).
TEST(LookupRunFailure, TheEnginesReasonIsASentenceOfItsOwn)
{
    // Enough records for the engine to look at its interrupt while it scans
    // them all (the full scan).
    std::vector<LookupDatabase::Entry> entries = sampleEntries();
    // Three thousand more records with the index off force a full scan long enough for the engine
    // to see the interrupt set before the run.
    for (int i = 0; i < 3000; ++i)
        entries.push_back({kMain, QStringLiteral("word%1").arg(i), QStringLiteral("Wort"), {}});
    LookupDatabase interrupted(entries);
    interrupted.db().setUseIndex(false);
    interrupted.db().interrupt();
    LookupInput in = lookupInput(QStringLiteral("Haus"));
    in.texts.lookupFailed = QStringLiteral("The dictionary could not be searched.");
    const LookupResult r = Lookup::run(interrupted.db(), in);
    ASSERT_EQ(r.outcome, LookupResult::Outcome::EngineError);
    // The program's sentence and one space come first; the rest is the engine's reason, which must
    // start in upper case and end with a period.
    const QString prefix = in.texts.lookupFailed + QLatin1Char(' ');
    ASSERT_TRUE(r.errorMessage.startsWith(prefix)) << r.errorMessage.toStdString();
    const QString reason = r.errorMessage.mid(prefix.size());
    ASSERT_FALSE(reason.isEmpty());
    EXPECT_TRUE(reason.front().isUpper()) << reason.toStdString();
    EXPECT_TRUE(reason.endsWith(QLatin1Char('.'))) << reason.toStdString();
}
