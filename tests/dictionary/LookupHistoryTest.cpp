/*
 * Checks LookupHistory, a back-and-forward list of result views whose positions count from 1.
 * found formats one real entry through Lookup::formatEntries, so a stored entry can be compared
 * with a fresh formatting of the same query. savedStart builds an entry shaped like the one the
 * start-up state file gives at position 1. The tests expect recordLookup to store only Found
 * results, to drop entries past the current position before adding, and to drop the oldest entries
 * beyond kMaxEntries. Back and Forward stop at the ends, returning null there without moving.
 */
#include "LookupTestInput.h"

#include "dictionary/CStyleData.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupHistory.h"

#include <gtest/gtest.h>

namespace {

// One record with a found count of 1, so the status is "Found: 1".
LookupResult found(const QString &query, const QString &headword)
{
    const LookupInput in = lookupInput(query);
    LookupResult r;
    r.query = query;
    Lookup::formatEntries({{headword.toUtf8(), "t", QStringLiteral("Main Dictionary"), {}}}, 1, in, r);
    return r;
}

// The start-up state file's entry at position 1.
LookupHistory::Entry savedStart()
{
    LookupHistory::Entry e;
    e.query = QStringLiteral("start");
    e.status = QStringLiteral("Found: 1");
    e.text = QStringLiteral("\r  start\r");
    e.map.add(QStringLiteral("ParolaRicercata"), QStringLiteral("start"));
    return e;
}

// The entry keeps its style as base64 lines. Once decoded, it must equal the style from formatting
// the same query and headword again, which shows that recording keeps the style bytes as they
// were.
void expectEntryBelongsTo(const LookupHistory &h, int p, const QString &query, const QString &headword)
{
    SCOPED_TRACE(p);
    const LookupHistory::Entry *e = h.entry(p);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->query, query);
    EXPECT_TRUE(e->text.contains(headword));
    EXPECT_EQ(e->status, QStringLiteral("Found: 1"));
    EXPECT_EQ(e->map.headword(1), headword);
    EXPECT_EQ(e->map.value(QStringLiteral("ParolaRicercata")), query);
    QByteArray style;
    ASSERT_TRUE(CStyleData::fromBase64Lines(e->style, &style));
    EXPECT_EQ(style, found(query, headword).style);
}

} // namespace

TEST(LookupHistory, FirstLookupAfterStartUpBecomesPositionTwo)
{
    LookupHistory h;
    // An empty history is at position 0 and has no current entry.
    EXPECT_EQ(h.posizioneVettoreParoleCercate(), 0);
    EXPECT_EQ(h.current(), nullptr);
    h.record(savedStart());
    EXPECT_EQ(h.position(), 1);
    EXPECT_FALSE(h.canGoBack());

    h.recordLookup(found(QStringLiteral("  Haus "), QStringLiteral("Haus")));
    EXPECT_EQ(h.position(), 2);
    EXPECT_EQ(h.count(), 2);
    EXPECT_TRUE(h.canGoBack());
    EXPECT_FALSE(h.canGoForward());
    expectEntryBelongsTo(h, 2, QStringLiteral("  Haus "), QStringLiteral("Haus"));
    ASSERT_NE(h.entry(1), nullptr);
    EXPECT_EQ(h.entry(1)->query, QStringLiteral("start"));
    EXPECT_EQ(h.entry(3), nullptr);
}

// The view the start-up state file brings back is recorded with the counts
// read and the status-label text they make, after the current position as
// any entry; a file without a view records nothing.
TEST(LookupHistory, TheStartStateIsRecordedWithItsCountsAndStatus)
{
    // The loaded state has counts but no view yet, so recording it must leave the history empty.
    StartupStateFile::Loaded loaded;
    loaded.foundDisplayed = 120;
    loaded.foundReally = 300;
    LookupHistory h;
    h.recordStartState(loaded, QStringLiteral("Found 300, displayed 120"));
    EXPECT_TRUE(h.isEmpty());

    const LookupResult start = found(QStringLiteral("start"), QStringLiteral("Start"));
    loaded.view = StartupStateFile::viewOf(start.textString(), start.styleBase64(), start.map);
    h.recordLookup(found(QStringLiteral("a"), QStringLiteral("A")));
    h.recordLookup(found(QStringLiteral("b"), QStringLiteral("B")));
    ASSERT_NE(h.back(), nullptr);
    // Trace: a is at 1 and b at 2, and Back returns to 1. The start state then replaces b and
    // becomes position 2, so the count stays 2.
    h.recordStartState(loaded, QStringLiteral("Found 300, displayed 120"));
    EXPECT_EQ(h.count(), 2);
    EXPECT_EQ(h.position(), 2);
    ASSERT_NE(h.current(), nullptr);
    const LookupHistory::Entry &e = *h.current();
    EXPECT_EQ(e.query, QStringLiteral("start"));
    EXPECT_EQ(e.status, QStringLiteral("Found 300, displayed 120"));
    EXPECT_EQ(e.text, start.textString());
    EXPECT_EQ(e.style, start.styleBase64());
    EXPECT_EQ(e.map, start.map);
    EXPECT_EQ(e.displayed, 120);
    EXPECT_EQ(e.really, 300);
}

// NothingFound and EngineError results leave both the count and the position as they were.
TEST(LookupHistory, OnlyFoundLookupsAreRecorded)
{
    LookupHistory h;
    h.record(savedStart());
    LookupResult none;
    none.outcome = LookupResult::Outcome::NothingFound;
    h.recordLookup(none);
    LookupResult error;
    error.outcome = LookupResult::Outcome::EngineError;
    h.recordLookup(error);
    EXPECT_EQ(h.count(), 1);
    EXPECT_EQ(h.position(), 1);
}

TEST(LookupHistory, NothingFoundShowsTheCurrentEntryAgain)
{
    LookupHistory h;
    h.record(savedStart());
    h.recordLookup(found(QStringLiteral("a"), QStringLiteral("A")));
    h.recordLookup(found(QStringLiteral("b"), QStringLiteral("B")));
    // nothingFound returns the current entry, b, to show again, and beeps only when asked. It
    // never moves the position, and an empty history gives nothing to show.
    const LookupHistory::NothingFoundStep withText = h.nothingFound(true);
    EXPECT_TRUE(withText.beep);
    ASSERT_NE(withText.show, nullptr);
    EXPECT_EQ(withText.show->query, QStringLiteral("b"));
    EXPECT_EQ(withText.show->map.headword(1), QStringLiteral("B"));
    EXPECT_FALSE(h.nothingFound(false).beep);
    EXPECT_EQ(h.nothingFound(false).show, withText.show);
    EXPECT_EQ(h.position(), 3);
    EXPECT_EQ(LookupHistory().nothingFound(true).show, nullptr);
}

// At either end, Back or Forward returns null and stays put.
TEST(LookupHistory, BackAndForwardStayWithinTheHistory)
{
    LookupHistory h;
    h.record(savedStart());
    h.recordLookup(found(QStringLiteral("a"), QStringLiteral("A")));
    h.recordLookup(found(QStringLiteral("b"), QStringLiteral("B")));
    EXPECT_EQ(h.forward(), nullptr);
    ASSERT_NE(h.back(), nullptr);
    EXPECT_EQ(h.current()->query, QStringLiteral("a"));
    ASSERT_NE(h.back(), nullptr);
    EXPECT_EQ(h.position(), 1);
    EXPECT_FALSE(h.canGoBack());
    EXPECT_EQ(h.back(), nullptr);
    EXPECT_EQ(h.position(), 1);
    EXPECT_EQ(h.forward()->query, QStringLiteral("a"));
    EXPECT_EQ(h.forward()->query, QStringLiteral("b"));
    EXPECT_EQ(h.forward(), nullptr);
}

TEST(LookupHistory, NewLookupAfterBackDropsTheEntriesAfterThePosition)
{
    LookupHistory h;
    h.record(savedStart());
    h.recordLookup(found(QStringLiteral("a"), QStringLiteral("A")));
    h.recordLookup(found(QStringLiteral("b"), QStringLiteral("B")));
    // Two Backs from position 3 reach the start entry at 1, so the next lookup replaces a and b.
    h.back();
    h.back();
    h.recordLookup(found(QStringLiteral("c"), QStringLiteral("C")));
    EXPECT_EQ(h.position(), 2);
    EXPECT_EQ(h.count(), 2);
    EXPECT_TRUE(h.canGoBack());
    EXPECT_FALSE(h.canGoForward());
    expectEntryBelongsTo(h, 2, QStringLiteral("c"), QStringLiteral("C"));
    EXPECT_EQ(h.back()->query, QStringLiteral("start"));
    EXPECT_EQ(h.forward()->query, QStringLiteral("c"));

    // Back once from 3 and record: 1, 2 stay, the new one is 3.
    h.recordLookup(found(QStringLiteral("d"), QStringLiteral("D")));
    // d becomes position 3, and Back returns to c at 2. Recording e then drops d and puts e at 3.
    h.back();
    h.recordLookup(found(QStringLiteral("e"), QStringLiteral("E")));
    EXPECT_EQ(h.count(), 3);
    expectEntryBelongsTo(h, 2, QStringLiteral("c"), QStringLiteral("C"));
    expectEntryBelongsTo(h, 3, QStringLiteral("e"), QStringLiteral("E"));
}

TEST(LookupHistory, KeepsOnlyTheNewestEntries)
{
    constexpr int kMax = LookupHistory::kMaxEntries;
    LookupHistory h;
    h.record(savedStart());
    const auto name = [](int k) { return QStringLiteral("w%1").arg(k); };
    // kMax + 10 lookups plus the start entry make kMax + 11 entries, so 11 have to go.
    for (int k = 1; k <= kMax + 10; ++k)
        h.recordLookup(found(name(k), name(k).toUpper()));
    // The start-up entry and the first ten lookups made room.
    EXPECT_EQ(h.count(), kMax);
    EXPECT_EQ(h.position(), kMax);
    EXPECT_FALSE(h.canGoForward());
    // After the drop, position p holds w(p + 10), so position 1 holds w11 and position kMax holds
    // w(kMax + 10).
    expectEntryBelongsTo(h, 1, name(11), name(11).toUpper());
    expectEntryBelongsTo(h, kMax, name(kMax + 10), name(kMax + 10).toUpper());
    EXPECT_EQ(h.entry(kMax + 1), nullptr);

    // Back reaches the oldest kept entry and stops there; Forward comes back.
    for (int p = kMax - 1; p >= 1; --p)
        ASSERT_EQ(h.back()->query, name(p + 10));
    EXPECT_EQ(h.back(), nullptr);
    EXPECT_EQ(h.position(), 1);
    for (int p = 2; p <= kMax; ++p)
        ASSERT_EQ(h.forward()->query, name(p + 10));
    EXPECT_EQ(h.forward(), nullptr);

    // A lookup after Back drops the entries after the position first: the
    // history is not full then and nothing older goes.
    for (int k = 0; k < 5; ++k)
        h.back();
    h.recordLookup(found(QStringLiteral("new"), QStringLiteral("NEW")));
    EXPECT_EQ(h.count(), kMax - 4);
    EXPECT_EQ(h.position(), kMax - 4);
    expectEntryBelongsTo(h, 1, name(11), name(11).toUpper());
    expectEntryBelongsTo(h, kMax - 4, QStringLiteral("new"), QStringLiteral("NEW"));
}
