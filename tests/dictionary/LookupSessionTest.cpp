/*
 * Drives a LookupSession over the fixture database with no window, records every signal it emits
 * into an Announced record, and checks views, status labels, counts, result maps, history and
 * saved start state. makeSession opens the dictionary, points the startup files into a temporary
 * folder and wires each signal into the shared record `seen`. Each test then reads `seen` after
 * lookUp and waitForAnswer have pumped events until `answered` arrives. Choices implements
 * LookupSettings as plain fields and counts its writes, so a test can tell whether the session
 * stored a kind or books. A second fixture builds a large database once per suite, to check that
 * ending the session or its lookups abandons a scan that reads every record.
 */
#include "dictionary/EIdb.h"
#include "dictionary/LookupQuery.h"
#include "dictionary/LookupSession.h"
#include "dictionary/StartupStateFile.h"
#include "platform/engine/EngineState.h"
#include "support/EnvironmentVariable.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

// The lookup session on the fixture database (tests/fixtures/fixture.tsv),
// with no window: what it announces is recorded as the window would apply it.
namespace {

// The settings a lookup reads, as a plain record.
struct Choices : LookupSettings {
    // The row the session reads back; a test can set it directly, so the kind changes without the
    // session storing anything.
    int kind = 0;
    QList<qint32> books;
    QString font;
    int size = 0;
    // Counts only calls through setKindOfSearch, so a test can tell whether the session stored a
    // row or left the store alone.
    int kindWrites = 0;
    // Counts calls through setSelectedBooks; dropBooksNotInDictionary is expected to raise it only
    // when it actually removes a book.
    int bookWrites = 0;

    int kindOfSearch() const override { return kind; }
    void setKindOfSearch(int row) override
    {
        kind = row;
        ++kindWrites;
    }
    QList<qint32> selectedBooks() const override { return books; }
    void setSelectedBooks(const QList<qint32> &ids) override
    {
        books = ids;
        ++bookWrites;
    }
    QString resultsFont() const override { return font; }
    int resultsSize() const override { return size; }
};

// The last text, style, status and query carried by their signals, with counters for how many
// times a signal came.
struct Announced {
    QString text;
    QByteArray style;
    QString status;
    QString query;
    int views = 0;
    int answers = 0;
    int beeps = 0;
    int entriesShown = 0;
    // Every lookupFailed message, in the order it came.
    QStringList failures;
    // Every runningChanged value in order, so a test can check it went true and then false exactly
    // once.
    QList<bool> running;
};

class LookupSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FIXTURE_DATABASE is a string literal from the build, which is why it can be joined to
        // the message text.
        ASSERT_TRUE(QFileInfo::exists(QStringLiteral(FIXTURE_DATABASE)))
            << "the fixture database " FIXTURE_DATABASE " is missing";
        ASSERT_TRUE(folder.isValid());
        // A fresh session per test, so each test starts with empty history and no view.
        session = makeSession();
    }

    // The lambdas capture the fixture, so the fixture must outlive every session made here; the
    // default-copy path names a file that is never created in the folder.
    std::unique_ptr<LookupSession> makeSession()
    {
        auto s = std::make_unique<LookupSession>(choices);
        s->setDictionaryFile(QStringLiteral(FIXTURE_DATABASE), nullptr);
        s->openDictionary();
        s->setStartupFiles(userFile(), folder.filePath(QStringLiteral("no-default-copy")), std::nullopt);
        LookupSession *raw = s.get();
        // The session is the context object, so these connections die with it and a reset session
        // stops writing into `seen`.
        QObject::connect(raw, &LookupSession::viewChanged, raw, [this](const QString &text, const QByteArray &style) {
            seen.text = text;
            seen.style = style;
            ++seen.views;
        });
        QObject::connect(raw, &LookupSession::statusChanged, raw, [this](const QString &status) { seen.status = status; });
        QObject::connect(raw, &LookupSession::queryChanged, raw, [this](const QString &q) { seen.query = q; });
        QObject::connect(raw, &LookupSession::answered, raw, [this] { ++seen.answers; });
        QObject::connect(raw, &LookupSession::beepRequested, raw, [this] { ++seen.beeps; });
        QObject::connect(raw, &LookupSession::historyEntryShown, raw, [this] { ++seen.entriesShown; });
        QObject::connect(raw, &LookupSession::lookupFailed, raw, [this](const QString &m) { seen.failures << m; });
        QObject::connect(raw, &LookupSession::runningChanged, raw, [this](bool r) { seen.running << r; });
        return s;
    }

    QString userFile() const { return folder.filePath(QStringLiteral("startup")); }

    // Looks a word up and lets its result be announced.
    void lookUp(const QString &word)
    {
        session->lookUp(word);
        waitForAnswer();
    }

    // Each round calls waitForDone and then processEvents, so announcements queued by the lookup
    // are delivered. It stops once `answered` has come one more time than before, or after ten
    // seconds. Counting from `before` lets repeated lookups of the same word each be waited for.
    void waitForAnswer()
    {
        QElapsedTimer timer;
        timer.start();
        const int before = seen.answers;
        while (seen.answers == before && timer.elapsed() < 10000) {
            session->waitForDone();
            QCoreApplication::processEvents();
        }
        // ASSERT in a void helper returns from the helper only, so the test goes on and its later
        // expectations report too.
        ASSERT_GT(seen.answers, before) << "no answer came";
    }

    QTemporaryDir folder;
    Choices choices;
    Announced seen;
    std::unique_ptr<LookupSession> session;
};

} // namespace

TEST_F(LookupSessionTest, ALookupAnnouncesItsViewCountsAndMap)
{
    lookUp(QStringLiteral("Haus"));
    EXPECT_TRUE(seen.text.trimmed().startsWith(QStringLiteral("Haus"))) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains(QStringLiteral("Hausaufgabe")));
    EXPECT_FALSE(seen.style.isEmpty());
    // Haus, Hausaufgabe, Häuschen and two entries of other books.
    const int found = session->foundDisplayed();
    // The count of entries displayed is what the status, the map's entry count and the history
    // entry are all compared with below.
    EXPECT_EQ(found, 5);
    EXPECT_EQ(seen.status, QStringLiteral("Found: %1").arg(found));
    EXPECT_EQ(session->status(), seen.status);
    EXPECT_EQ(session->resultMap().entryCount(), found);
    // Entries are numbered from 1.
    EXPECT_EQ(session->resultMap().headword(1), QStringLiteral("Haus"));
    // The map's ParolaRicercata item carries the query that produced the result.
    EXPECT_EQ(session->resultMap().value(QStringLiteral("ParolaRicercata")), QStringLiteral("Haus"));
    EXPECT_TRUE(session->viewHasText());
    // A single lookup reports running once and its end once.
    EXPECT_EQ(seen.running, (QList<bool>{true, false}));
    ASSERT_EQ(session->history().count(), 1);
    EXPECT_EQ(session->history().current()->query, QStringLiteral("Haus"));
    EXPECT_EQ(session->history().current()->displayed, found);
    // foundReally is kept beside the displayed count, so Back and Forward can show both again.
    EXPECT_EQ(session->history().current()->really, session->foundReally());
    EXPECT_EQ(session->history().current()->status, seen.status);
}

// The status label of a lookup is the text the lookup wrote, the one its
// history entry keeps, even when the texts change while it runs.
TEST_F(LookupSessionTest, ALookupsStatusIsTheOneItsHistoryEntryKeeps)
{
    LookupTexts texts;
    // "%f" in the label stands for the count displayed, so this label becomes "Entries: 5" for
    // Haus.
    texts.foundLabel = QStringLiteral("Entries: %f");
    session->setTexts(texts);
    session->lookUp(QStringLiteral("Haus"));
    // The texts are reset while the lookup runs; the expected status still uses the label set
    // before, so the lookup writes with the texts it started with.
    session->setTexts(LookupTexts());
    waitForAnswer();
    EXPECT_EQ(seen.status, QStringLiteral("Entries: 5"));
    EXPECT_EQ(session->status(), seen.status);
    ASSERT_NE(session->history().current(), nullptr);
    EXPECT_EQ(session->history().current()->status, seen.status);
}

// The view shows the text that its history entry keeps for Back and
// Forward.
TEST_F(LookupSessionTest, TheViewShowsTheTextItsHistoryEntryKeeps)
{
    lookUp(QStringLiteral("Haus"));
    ASSERT_NE(session->history().current(), nullptr);
    EXPECT_EQ(seen.text, session->history().current()->text);
}

TEST_F(LookupSessionTest, EmptyNothingFoundAndFailedLookups)
{
    // An empty query beeps and changes nothing.
    lookUp(QStringLiteral("   "));
    // A query of only blanks counts as empty: it beeps and never emits viewChanged.
    EXPECT_EQ(seen.beeps, 1);
    EXPECT_EQ(seen.views, 0);
    // Nothing found on an empty view: the view stays empty, no beep.
    lookUp(QStringLiteral("zzzzqx"));
    EXPECT_EQ(seen.beeps, 1);
    // A lookup that finds nothing on an empty view still emits one viewChanged, yet the view keeps
    // no text.
    EXPECT_EQ(seen.views, 1);
    EXPECT_FALSE(session->viewHasText());
    // Lookups that find nothing add no history entry.
    EXPECT_EQ(session->history().count(), 0);
    // Nothing found after a view with text: a beep, and the current entry
    // again, with its counts and map, the query left as typed.
    lookUp(QStringLiteral("apple"));
    const QString appleView = seen.text;
    const int appleFound = session->foundDisplayed();
    // Cleared so the check below shows that showing the entry again emits no queryChanged, leaving
    // the typed query in place.
    seen.query.clear();
    lookUp(QStringLiteral("zzzzqx"));
    EXPECT_EQ(seen.beeps, 2);
    EXPECT_EQ(seen.text, appleView);
    // historyEntryShown comes once, for the apple entry shown again.
    EXPECT_EQ(seen.entriesShown, 1);
    EXPECT_TRUE(seen.query.isEmpty());
    EXPECT_EQ(session->foundDisplayed(), appleFound);
    EXPECT_EQ(session->resultMap().value(QStringLiteral("ParolaRicercata")), QStringLiteral("apple"));
    EXPECT_EQ(session->history().count(), 1);

    // A session without a dictionary cannot look up, and keeps its view.
    Choices noChoices;
    // Never given a dictionary file, so its lookUp can only fail.
    LookupSession none(noChoices);
    LookupTexts texts;
    texts.lookupFailed = QStringLiteral("no dictionary");
    none.setTexts(texts);
    int answers = 0;
    QString failure;
    QObject::connect(&none, &LookupSession::lookupFailed, &none, [&](const QString &m) { failure = m; });
    QObject::connect(&none, &LookupSession::answered, &none, [&] { ++answers; });
    none.lookUp(QStringLiteral("Haus"));
    // Pumps events until the first answer, or at most 100 rounds.
    for (int i = 0; i < 100 && answers == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(failure, QStringLiteral("no dictionary"));
    EXPECT_FALSE(none.viewHasText());
}

TEST_F(LookupSessionTest, BackAndForwardShowTheEntriesWithTheirQueries)
{
    // Three lookups make three entries, at positions 1 to 3.
    for (const char *word : {"Haus", "apple", "arm"})
        lookUp(QString::fromLatin1(word));
    EXPECT_TRUE(session->canGoBack());
    EXPECT_FALSE(session->canGoForward());
    const QString armView = seen.text;

    session->goBack();
    EXPECT_EQ(seen.query, QStringLiteral("apple"));
    EXPECT_EQ(session->resultMap().value(QStringLiteral("ParolaRicercata")), QStringLiteral("apple"));
    session->goBack();
    EXPECT_EQ(seen.query, QStringLiteral("Haus"));
    EXPECT_FALSE(session->canGoBack());
    session->goBack();   // at the first entry: nothing moves
    // Positions count from 1, so 1 is the oldest entry.
    EXPECT_EQ(session->history().position(), 1);
    // Only the two moves that happened showed an entry.
    EXPECT_EQ(seen.entriesShown, 2);

    session->goForward();
    session->goForward();
    EXPECT_EQ(seen.query, QStringLiteral("arm"));
    EXPECT_EQ(seen.text, armView);
    EXPECT_FALSE(session->canGoForward());

    // A lookup after Back drops the entries after the position.
    session->goBack();
    // After one Back the position is 2, so farm replaces arm: the history is Haus, apple, farm and
    // keeps its count of 3.
    lookUp(QStringLiteral("farm"));
    EXPECT_EQ(session->history().count(), 3);
    EXPECT_EQ(session->history().current()->query, QStringLiteral("farm"));
    EXPECT_FALSE(session->canGoForward());
}

TEST_F(LookupSessionTest, TheHistoryKeepsTheNewestFifty)
{
    lookUp(QStringLiteral("Haus"));
    // Haus plus kMaxEntries lookups of apple would make one entry too many, so the oldest one,
    // Haus, goes. Each repeat of the same word adds its own entry.
    for (int i = 0; i < LookupHistory::kMaxEntries; ++i)
        lookUp(QStringLiteral("apple"));
    EXPECT_EQ(session->history().count(), LookupHistory::kMaxEntries);
    EXPECT_EQ(session->history().position(), LookupHistory::kMaxEntries);
    // With Haus dropped, even the oldest kept entry is apple.
    EXPECT_EQ(session->history().entry(1)->query, QStringLiteral("apple"));
}

TEST_F(LookupSessionTest, ANewRequestWhileOneRunsSupersedesIt)
{
    session->lookUp(QStringLiteral("Haus"));
    // The session reports running as soon as lookUp returns, before any event is processed.
    EXPECT_TRUE(session->isRunning());
    // Back and Forward wait while a lookup runs.
    EXPECT_FALSE(session->canGoBack());
    session->lookUp(QStringLiteral("apple"));
    waitForAnswer();
    // Extra rounds give any late announcement from the superseded lookup a chance to arrive before
    // the counts are checked.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(session->isRunning());
    // Only the second lookup is answered and shown; the first one's result never reaches the view.
    EXPECT_EQ(seen.answers, 1);
    EXPECT_EQ(seen.views, 1);
    EXPECT_EQ(session->resultMap().value(QStringLiteral("ParolaRicercata")), QStringLiteral("apple"));
    ASSERT_EQ(session->history().count(), 1);
    EXPECT_EQ(session->history().current()->query, QStringLiteral("apple"));
    // Both requests together report running once and its end once.
    EXPECT_EQ(seen.running, (QList<bool>{true, false}));
}

TEST_F(LookupSessionTest, TheStartStateComesBackInTheNextSession)
{
    // Before any lookup found something there is nothing new to keep.
    EXPECT_TRUE(session->saveStartState().isEmpty());
    EXPECT_FALSE(QFile::exists(userFile()));

    lookUp(QStringLiteral("Haus"));
    lookUp(QStringLiteral("apple"));
    // Back to Haus, so the state saved is the Haus view with the apple entry after it.
    session->goBack();
    const Announced before = seen;
    const ResultMap map = session->resultMap();
    const int displayed = session->foundDisplayed();
    EXPECT_TRUE(session->saveStartState().isEmpty());
    ASSERT_TRUE(QFile::exists(userFile()));

    // The first session is destroyed before the second one reads the file.
    session.reset();
    seen = {};
    session = makeSession();
    session->restoreStartState();
    EXPECT_EQ(seen.text, before.text);
    EXPECT_EQ(seen.style, before.style);
    EXPECT_EQ(seen.query, QStringLiteral("Haus"));
    EXPECT_EQ(seen.status, before.status);
    EXPECT_EQ(session->foundDisplayed(), displayed);
    EXPECT_EQ(session->resultMap(), map);
    // Only the current entry comes back, not the entries around it.
    ASSERT_EQ(session->history().count(), 1);
    EXPECT_EQ(session->history().current()->displayed, displayed);
    EXPECT_EQ(session->history().current()->status, before.status);

    // Undo brings the saved view back once, until a lookup finds something.
    EXPECT_TRUE(session->canUndo());
    // After the restore, arm makes entry 2, and undo adds the saved Haus view again as entry 3,
    // which is why the count is 3 below.
    lookUp(QStringLiteral("arm"));
    session->undo();
    EXPECT_FALSE(session->canUndo());
    EXPECT_EQ(seen.query, QStringLiteral("Haus"));
    EXPECT_EQ(session->history().count(), 3);
    lookUp(QStringLiteral("arm"));
    // A later lookup that finds something makes undo available again.
    EXPECT_TRUE(session->canUndo());
}

TEST_F(LookupSessionTest, TheKindOfSearchIsHeldToARowThatRuns)
{
    const struct {
        int row;
        int kept;
    } cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 2}, {3, 3}, {4, 0}};
    for (const auto &c : cases) {
        session->setKindOfSearch(c.row);
        EXPECT_EQ(session->kindOfSearch(), c.kept) << "row " << c.row;
        // The session's rule is the same one LookupQuery::effectiveKindRow applies.
        EXPECT_EQ(session->kindOfSearch(), LookupQuery::effectiveKindRow(c.row));
    }
    // The lookups run with it: "arm" contained in arm, army, farm.
    session->setKindOfSearch(LookupQuery::Equal);
    lookUp(QStringLiteral("arm"));
    // Equal finds only arm, while Contain finds arm, army and farm.
    EXPECT_EQ(session->foundDisplayed(), 1);
    session->setKindOfSearch(LookupQuery::Contain);
    lookUp(QStringLiteral("arm"));
    EXPECT_EQ(session->foundDisplayed(), 3);
}

// Each session lists the built-in books under the names of its own texts,
// also while another session with other texts is open.
TEST_F(LookupSessionTest, EachSessionListsTheBuiltInBooksUnderItsOwnNames)
{
    const struct {
        const char *phraseBook;
        const char *mainDictionary;
    } languages[] = {{"Frasario", "Dizionario principale"}, {"Sprachführer", "Hauptwörterbuch"}};
    std::vector<std::unique_ptr<LookupSession>> sessions;
    for (const auto &language : languages) {
        LookupTexts texts;
        texts.phraseBook = QString::fromUtf8(language.phraseBook);
        texts.mainDictionary = QString::fromUtf8(language.mainDictionary);
        // All the sessions stay open together in the vector, each with its own texts.
        sessions.push_back(makeSession());
        sessions.back()->setTexts(texts);
    }
    for (size_t k = 0; k < sessions.size(); ++k) {
        QStringList names;
        QList<qint32> ids;
        sessions[k]->bookList(names, ids);
        // The built-in books come first, under the session's own names, then the "-" separator
        // row, then the fixture's other books under their stored names.
        EXPECT_EQ(names, (QStringList{QString::fromUtf8(languages[k].phraseBook),
                                      QString::fromUtf8(languages[k].mainDictionary), "-", "Idioms",
                                      "Technical Terms"}))
            << "session " << k;
    }
}

TEST_F(LookupSessionTest, ALinkAsksForItsEntrysCorrectionOrSearch)
{
    lookUp(QStringLiteral("Haus"));
    const ResultMap &map = session->resultMap();
    // The result has 5 entries, so entry numbers 1 to 5 are valid and 0 and 6 ask for nothing.
    ASSERT_EQ(map.entryCount(), 5);
    using LinkKind = ResultLinks::LinkKind;
    const struct {
        const char *what;
        int entry;
        LinkKind kind;
        QStringList asked;   // correction: its four items; search: headword and "images" or "web"
    } cases[] = {
        {"web search of the first entry", 1, LinkKind::WebSearch, {"Haus", "web"}},
        {"image search of the second entry", 2, LinkKind::ImageSearch, {"Hausaufgabe", "images"}},
        {"correction of the third entry", 3, LinkKind::Correction,
         {map.item(9).second, map.item(10).second, map.item(11).second, map.item(12).second}},
        {"the last entry", 5, LinkKind::WebSearch, {map.headword(5), "web"}},
        {"an entry after the last", 6, LinkKind::WebSearch, {}},
        {"a correction after the last", 6, LinkKind::Correction, {}},
        {"entry 0", 0, LinkKind::ImageSearch, {}},
    };
    for (const auto &c : cases) {
        QStringList asked;
        // These connections have no context object, so they are cut after each case; otherwise a
        // lambda would keep writing into a case's local list after it is gone.
        const QMetaObject::Connection correction = QObject::connect(
            session.get(), &LookupSession::correctionRequested,
            [&](const QString &headword, const QString &translation, const QString &keys, const QString &book) {
                asked << headword << translation << keys << book;
            });
        const QMetaObject::Connection search = QObject::connect(
            session.get(), &LookupSession::searchRequested, [&](const QString &headword, bool images) {
                asked << headword << QString::fromLatin1(images ? "images" : "web");
            });
        session->followLink(c.entry, c.kind);
        QObject::disconnect(correction);
        QObject::disconnect(search);
        EXPECT_EQ(asked, c.asked) << c.what;
    }
    // Item 9 is the headword of the third entry, which confirms the item numbering used above.
    EXPECT_EQ(map.item(9).second, QStringLiteral("Häuschen"));
}

TEST_F(LookupSessionTest, EachRequestAnnouncesItsEndOnce)
{
    Choices noChoices;
    LookupSession none(noChoices);
    QStringList log;
    // Both sessions log into the same list, so the failing lookup of `none` is recorded like the
    // others.
    for (LookupSession *s : {session.get(), &none}) {
        QObject::connect(s, &LookupSession::runningChanged, s, [&log](bool r) { log << (r ? "running" : "ended"); });
        QObject::connect(s, &LookupSession::viewChanged, s, [&log] { log << "view"; });
        QObject::connect(s, &LookupSession::historyChanged, s, [&log] { log << "history"; });
        QObject::connect(s, &LookupSession::beepRequested, s, [&log] { log << "beep"; });
        QObject::connect(s, &LookupSession::lookupFailed, s, [&log] { log << "failed"; });
        QObject::connect(s, &LookupSession::answered, s, [&log] { log << "answered"; });
    }
    const struct {
        const char *what;
        std::function<void()> request;
        QStringList announced;
    } cases[] = {
        {"a lookup that finds", [&] { session->lookUp(QStringLiteral("Haus")); },
         {"running", "view", "ended", "answered"}},
        {"a second lookup", [&] { session->lookUp(QStringLiteral("apple")); },
         {"running", "view", "ended", "answered"}},
        {"Back", [&] { session->goBack(); }, {"view", "history"}},
        {"Forward", [&] { session->goForward(); }, {"view", "history"}},
        {"Forward at the last entry", [&] { session->goForward(); }, {"history"}},
        {"a lookup that finds nothing", [&] { session->lookUp(QStringLiteral("zzzzqx")); },
         {"running", "beep", "view", "ended", "answered"}},
        {"an empty query", [&] { session->lookUp(QStringLiteral("  ")); }, {"beep", "answered"}},
        {"a lookup that fails", [&] { none.lookUp(QStringLiteral("Haus")); },
         {"running", "ended", "failed", "answered"}},
        {"two lookups, the second superseding the first",
         [&] {
             session->lookUp(QStringLiteral("Haus"));
             session->lookUp(QStringLiteral("arm"));
         },
         {"running", "view", "ended", "answered"}},
    };
    for (const auto &c : cases) {
        log.clear();
        c.request();
        QElapsedTimer timer;
        timer.start();
        // Waits while either session runs; the end comes before `answered` in every expected list.
        while ((session->isRunning() || none.isRunning()) && timer.elapsed() < 10000) {
            session->waitForDone();
            QCoreApplication::processEvents();
        }
        // Extra rounds let any late signal land in the log before it is compared.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(log, c.announced) << c.what;
    }
}

TEST_F(LookupSessionTest, TheSettingsGiveEveryLookupItsKindAndBooks)
{
    QStringList names;
    QList<qint32> ids;
    session->bookList(names, ids);
    const qsizetype idioms = names.indexOf(QStringLiteral("Idioms"));
    ASSERT_GE(idioms, 0) << names.join(QLatin1Char(',')).toStdString();

    // The stored books are held to the dictionary's: a book it does not
    // hold and the separator row go.
    choices.books = {ids.at(idioms), 9999, -1};
    // A new session reads these books; opening it alone stores nothing.
    session = makeSession();
    EXPECT_EQ(choices.bookWrites, 0);
    session->dropBooksNotInDictionary();
    // One write that keeps only Idioms.
    EXPECT_EQ(choices.books, QList<qint32>{ids.at(idioms)});
    EXPECT_EQ(choices.bookWrites, 1);
    lookUp(QStringLiteral("Haus"));
    ASSERT_GT(session->resultMap().entryCount(), 0);
    for (int k = 1; k <= session->resultMap().entryCount(); ++k)
        EXPECT_EQ(session->resultMap().item(4 * k).second, QStringLiteral("Idioms"));
    session->bookList(names, ids);
    EXPECT_EQ(choices.bookWrites, 1);   // reading the books writes nothing
    // Books that all exist are left as they are.
    session = makeSession();
    session->dropBooksNotInDictionary();
    // The stored books all exist, so nothing is written.
    EXPECT_EQ(choices.bookWrites, 1);

    // The kind of search is the settings' row, read at each lookup; a row
    // already stored is not stored again (a store without one stays so).
    choices.books.clear();
    session->setKindOfSearch(LookupQuery::BeginWith);
    // The row given is the one already in the store (its initial 0), so the session does not store
    // it again.
    EXPECT_EQ(choices.kindWrites, 0);
    choices.kind = LookupQuery::Contain;
    // The session reads the row from the settings each time rather than keeping its own copy.
    EXPECT_EQ(session->kindOfSearch(), int(LookupQuery::Contain));
    lookUp(QStringLiteral("arm"));
    EXPECT_EQ(session->foundDisplayed(), 3);
    session->setKindOfSearch(LookupQuery::Equal);
    EXPECT_EQ(choices.kind, int(LookupQuery::Equal));
    // Equal differs from the stored row, so exactly one write happens.
    EXPECT_EQ(choices.kindWrites, 1);
    lookUp(QStringLiteral("arm"));
    EXPECT_EQ(session->foundDisplayed(), 1);
}

namespace {

// A dictionary large enough that a lookup reading every record takes a
// while: made once for the tests below.
class LookupSessionEndTest : public ::testing::Test {
protected:
    // Enough records that a full scan lasts long enough for the end to arrive in its middle.
    static constexpr int kRecords = 200000;

    // The folder and path are kept in heap statics, so the database built once here lasts until
    // TearDownTestSuite.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        file = new QString(folder->filePath(QStringLiteral("database_01.vdb")));
        EIdb created(*file);
        // All adds run in one transaction; Commit and Flush come before any test opens the file.
        created.BeginTransaction();
        // A single book holds every record.
        const auto book = qint32(created.booksT->add(QStringLiteral("Main Dictionary"), {}));
        for (int k = 0; k < kRecords; ++k)
            created.dic->add(QStringLiteral("Wort %1").arg(k), QStringLiteral("the word %1").arg(k), QString(), book);
        created.Commit();
        created.Flush();
    }

    static void TearDownTestSuite()
    {
        delete file;
        delete folder;
    }

    static QTemporaryDir *folder;
    static QString *file;
};

QTemporaryDir *LookupSessionEndTest::folder = nullptr;
QString *LookupSessionEndTest::file = nullptr;

} // namespace

// The end of the program (the session's end, or the quit's end of the
// lookups) while a lookup reads every record, as each lookup does until the
// search index is ready: the end waited for the lookup, seconds on a busy
// machine. The lookup is now abandoned where it stands, its scan stopped
// far before the last record, and it shows nothing and records nothing.
TEST_F(LookupSessionEndTest, TheEndAbandonsALookupThatReadsEveryRecord)
{
    // Set for the whole test; the check below confirms the opened database then runs without its
    // index, so a lookup scans every record.
    const testsupport::EnvironmentVariable noIndex("DICTIONARY_NO_INDEX", "1");
    const struct {
        const char *what;
        bool destroy;
    } ends[] = {{"the session's end", true}, {"the end of the lookups at quit", false}};
    // The same run is repeated for destroying the session and for endLookups at quit.
    for (const auto &end : ends) {
        SCOPED_TRACE(end.what);
        Choices choices;
        choices.kind = LookupQuery::Contain;
        auto session = std::make_unique<LookupSession>(choices);
        session->setDictionaryFile(*file, nullptr);
        session->openDictionary();
        ASSERT_FALSE(session->database()->useIndex());
        QStringList announced;
        LookupSession *s = session.get();
        QObject::connect(s, &LookupSession::runningChanged, s, [&](bool r) { announced << (r ? "running" : "ended"); });
        QObject::connect(s, &LookupSession::viewChanged, s, [&] { announced << "view"; });
        QObject::connect(s, &LookupSession::statusChanged, s, [&] { announced << "status"; });
        QObject::connect(s, &LookupSession::beepRequested, s, [&] { announced << "beep"; });
        QObject::connect(s, &LookupSession::lookupFailed, s, [&] { announced << "failed"; });
        QObject::connect(s, &LookupSession::answered, s, [&] { announced << "answered"; });

        // Every record holds an "e": the scan reads them all.
        const quint64 before = engine::textsTested();
        session->lookUp(QStringLiteral("e"));
        QElapsedTimer timer;
        timer.start();
        // Yields until the scan has tested its first text, for at most twenty seconds, so the end
        // falls inside the scan.
        while (engine::textsTested() == before && timer.elapsed() < 20000)
            QThread::yieldCurrentThread();
        ASSERT_GT(engine::textsTested(), before) << "the scan never began";
        if (end.destroy)
            session.reset();
        else
            session->endLookups();
        // Read as soon as the end returns, so a count below half of kRecords shows the end did not
        // wait for the scan.
        const quint64 read = engine::textsTested() - before;
        EXPECT_LT(read, quint64(kRecords / 2)) << "the end waited for the scan: " << read << " of " << kRecords
                                               << " records read";

        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        // After the end the abandoned lookup announces no end, view, status, beep, failure or
        // answer.
        EXPECT_EQ(announced, QStringList{"running"});
        // Only the endLookups path still has a session to check.
        if (session) {
            EXPECT_FALSE(session->isRunning());
            EXPECT_TRUE(session->history().isEmpty());
            // A request after the end is not run.
            session->lookUp(QStringLiteral("Wort"));
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
            EXPECT_FALSE(session->isRunning());
            EXPECT_EQ(announced, QStringList{"running"});
        }
    }
}
