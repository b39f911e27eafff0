/*
 * Tests StartupStateFile, which encodes found counts and an optional results view (text, style and
 * a ResultMap) into a binary container, writes it to disk and loads it back. Loading reads the
 * user's file, or the default copy when the user's file is absent, and the edition counts can
 * stand in for the copy's own. Helper functions assemble containers byte by byte so the tests can
 * pin down the layout: an 8-byte magic, a big-endian 16-bit version and a 32-bit entry count, then
 * entries made of name length, name, kind byte, data length and data. Loaded states go into
 * LookupHistory to check where the start state lands among later lookups and undo.
 */
#include "dictionary/LookupHistory.h"
#include "dictionary/StartupStateFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using State = StartupStateFile::State;
using View = StartupStateFile::View;
using Source = StartupStateFile::Source;

// A view of `entries` entries; item texts carry line breaks and accents.
View makeView(int entries, const QString &query = QStringLiteral("apple"))
{
    // Each entry adds four items and the query adds one, so n entries give 4n+1 items: 120 entries
    // give 481 and 6 give 25. K is empty for odd n, so both blank and filled values are covered.
    ResultMap map;
    QString text;
    for (int n = 1; n <= entries; ++n) {
        map.add(QStringLiteral("W"), QStringLiteral("Wort %1").arg(n));
        map.add(QStringLiteral("T"), QStringLiteral("1. word; 2. Straße\nzweite Zeile %1").arg(n));
        map.add(QStringLiteral("K"), n % 2 ? QString() : QStringLiteral("Wörter\r%1").arg(n));
        map.add(QStringLiteral("D"), QStringLiteral("Main Dictionary"));
        text += QStringLiteral("Wort %1\r   1. word\r[Main Dictionary] Google | Images\r").arg(n);
    }
    // The query goes in last, which is where a loaded view's query is read back from.
    map.add(QStringLiteral("ParolaRicercata"), query);
    QString style;
    for (int i = 0; i < 5; ++i)
        style += QString(76, QLatin1Char('A' + i)) + QLatin1Char('\n');
    return StartupStateFile::viewOf(text, style + QStringLiteral("QUJD"), map);
}

QByteArray validFile()
{
    // The file this builds is a sound container with a view; damage tests put it in the default
    // place to show it is never used in place of a damaged user file.
    State state;
    state.foundDisplayed = 3;
    state.foundReally = 0;
    state.view = makeView(3);
    return StartupStateFile::encode(state);
}

class StartupStateFileTest : public ::testing::Test {
protected:
    QString userPath() const { return dir.filePath(StartupStateFile::fileName()); }
    // The default copy sits one folder deeper under share/, so putFile and the write tests must
    // create that folder first.
    QString defaultPath() const { return dir.filePath(QStringLiteral("share/") + StartupStateFile::fileName()); }
    void putFile(const QString &path, const QByteArray &bytes)
    {
        // Creates missing parent folders, which the share/ path needs.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // ASSERT in a void helper returns from the helper only; the calling test then goes on and
        // fails on what it finds.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

// Writes the most significant byte first. For example, 300 becomes 00 00 01 2C.
void putU32(QByteArray &out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xff));
}

// A container built by hand: header with `count` entries, then `body`.
QByteArray container(quint32 count, const QByteArray &body, quint16 version = 1)
{
    // The explicit length keeps exactly the 8 bytes of the magic, with no terminating zero.
    QByteArray out("\x89" "DICST\r\n", 8);
    // The version is stored high byte first, so the header is 8 + 2 + 4 = 14 bytes before the
    // first entry.
    out.append(char(version >> 8));
    out.append(char(version & 0xff));
    putU32(out, count);
    return out + body;
}

// Entry layout is a 16-bit name length, the name, one kind byte (0 for a file and 1 for a folder
// in these tests), a 32-bit data length and the data. A "Found" entry is 2 + 5 + 1 + 4 + 8 = 20
// bytes.
QByteArray entry(const QByteArray &name, quint8 kind, const QByteArray &data)
{
    QByteArray out;
    out.append(char(name.size() >> 8));
    out.append(char(name.size() & 0xff));
    out.append(name);
    out.append(char(kind));
    putU32(out, quint32(data.size()));
    return out + data;
}

// Both counts are cast to unsigned for writing, so -1 becomes FF FF FF FF, which is how the
// negative-count case is built.
QByteArray found(qint32 a, qint32 b)
{
    QByteArray out;
    putU32(out, quint32(a));
    putU32(out, quint32(b));
    return out;
}

// Item list layout is a 32-bit count, then each value prefixed by its own 32-bit length.
QByteArray items(const QList<QByteArray> &values)
{
    QByteArray out;
    putU32(out, quint32(values.size()));
    for (const QByteArray &v : values) {
        putU32(out, quint32(v.size()));
        out.append(v);
    }
    return out;
}

// A view alone is four entries: the MainFLD folder with no data, then its text, style and stylecP
// children. A container holding a view and Found therefore declares 5.
QByteArray viewEntries(const QByteArray &itemsData)
{
    return entry("MainFLD", 1, {}) + entry("MainFLD/text", 0, "Haus\r") + entry("MainFLD/style", 0, "QUJD")
           + entry("MainFLD/stylecP", 0, itemsData);
}

TEST_F(StartupStateFileTest, RoundTripOf120Of300EntriesBecomesHistoryPosition1)
{
    State state;
    state.foundDisplayed = 120;
    state.foundReally = 300;
    state.view = makeView(120, QStringLiteral("  Haus "));
    ASSERT_TRUE(StartupStateFile::write(userPath(), state));

    const auto loaded = StartupStateFile::load(userPath(), defaultPath());
    EXPECT_EQ(loaded.source, Source::UserFile);
    EXPECT_EQ(loaded.foundDisplayed, 120);
    EXPECT_EQ(loaded.foundReally, 300);
    ASSERT_TRUE(loaded.view.has_value());
    EXPECT_EQ(loaded.view->text, state.view->text);
    EXPECT_EQ(loaded.view->style, state.view->style);
    // 120 entries times 4 items, plus the query, makes 481.
    EXPECT_EQ(loaded.view->map.count(), 481);
    EXPECT_EQ(loaded.view->map, state.view->map);   // keys and values, line breaks kept
    EXPECT_EQ(loaded.view->map.item(481).first, QStringLiteral("ParolaRicercata"));
    // The leading and trailing spaces must survive, so the query is stored as given and not
    // trimmed.
    EXPECT_EQ(loaded.view->query, QStringLiteral("  Haus "));
    EXPECT_EQ(loaded.view->map.entryCount(), 120);

    LookupHistory history;
    history.recordStartState(loaded, QStringLiteral("Found 300, displayed 120"));
    // The restored start state becomes the first and current history entry, and it carries the
    // status text passed in.
    EXPECT_EQ(history.position(), 1);
    const LookupHistory::Entry *shown = history.current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->query, QStringLiteral("  Haus "));
    EXPECT_EQ(shown->text, state.view->text);
    EXPECT_EQ(shown->style, state.view->style);
    EXPECT_EQ(shown->status, QStringLiteral("Found 300, displayed 120"));
    EXPECT_EQ(shown->map, state.view->map);
}

TEST_F(StartupStateFileTest, FoundEntryHoldsTwoBigEndianCounts)
{
    State state;
    state.foundDisplayed = 120;
    state.foundReally = 300;
    const QByteArray bytes = StartupStateFile::encode(state);
    // 120 is 0x78 and 300 is 0x12C. With no view, the container holds this one entry and nothing
    // else.
    const QByteArray expected = entry("Found", 0, QByteArray("\x00\x00\x00\x78\x00\x00\x01\x2c", 8));
    EXPECT_EQ(bytes, container(1, expected));
}

TEST_F(StartupStateFileTest, WithoutViewOnlyTheCountsAreWritten)
{
    State state;
    state.foundDisplayed = 0;
    // foundDisplayed 0 and no view still produce a readable user file.
    ASSERT_TRUE(StartupStateFile::write(userPath(), state));
    const auto loaded = StartupStateFile::load(userPath(), defaultPath());
    EXPECT_EQ(loaded.source, Source::UserFile);
    EXPECT_FALSE(loaded.view.has_value());
}

struct DamagedCase {
    const char *name;
    QByteArray bytes;
};

TEST_F(StartupStateFileTest, DamagedOrForeignFilesGiveZeroCountsAndNoView)
{
    // Five items: one whole entry plus the query.
    const QByteArray okView = viewEntries(items({"Haus", "house", "", "Main Dictionary", "Haus"}));
    // Each case breaks exactly one rule. A false count, kind, length or size, or leftover bytes,
    // must all be refused rather than partly read.
    const QList<DamagedCase> cases = {
        {"empty file", {}},
        {"text file", "Found\n120\n300\n"},
        {"other magic", "\x89PNG\r\n\x1a\n" + container(0, {}).mid(8)},
        {"other version", container(1, entry("Found", 0, found(1, 0)), 2)},
        {"header only, count promises entries", container(3, {})},
        {"huge entry count", container(0xffffffffu, entry("Found", 0, found(1, 0)))},
        {"name length 0", container(1, entry("", 0, found(1, 0)))},
        {"unknown kind", container(1, entry("Found", 7, found(1, 0)))},
        {"folder with data", container(1, entry("MainFLD", 1, "x"))},
        {"repeated entry", container(2, entry("Found", 0, found(1, 0)) + entry("Found", 0, found(2, 0)))},
        {"Found of 7 bytes", container(1, entry("Found", 0, found(1, 0).left(7)))},
        {"Found of 9 bytes", container(1, entry("Found", 0, found(1, 0) + "x"))},
        {"negative count", container(1, entry("Found", 0, found(-1, 0)))},
        {"Found is a folder", container(1, entry("Found", 1, {}))},
        {"view file without its folder", container(1, entry("MainFLD/text", 0, "Haus"))},
        {"MainFLD is a file", container(4, entry("MainFLD", 0, {}) + entry("MainFLD/text", 0, "x")
                                             + entry("MainFLD/style", 0, "x")
                                             + entry("MainFLD/stylecP", 0, items({"q"})))},
        {"data length beyond the end", container(1, entry("Found", 0, found(1, 0)).chopped(3))},
        {"trailing bytes", container(1, entry("Found", 0, found(1, 0))) + "x"},
        {"item count beyond the data", container(4, viewEntries(items({"a"}).replace(3, 1, "\x09")))},
        {"item length beyond the data", container(4, viewEntries(QByteArray("\0\0\0\1\0\0\0\x09" "ab", 10)))},
        {"bytes after the last item", container(4, viewEntries(items({"a"}) + "zz"))},
        {"valid view, entry count one short", container(4, entry("Found", 0, found(1, 0)) + okView)},
    };
    for (const DamagedCase &c : cases) {
        SCOPED_TRACE(c.name);
        // decode and load must agree, so a container that decode refuses loads as Damaged.
        EXPECT_FALSE(StartupStateFile::decode(c.bytes).has_value());
        putFile(userPath(), c.bytes);
        // A default copy is there, but a damaged user file does not fall back to it.
        putFile(defaultPath(), validFile());
        const auto loaded = StartupStateFile::load(userPath(), defaultPath());
        // A damaged file must reset both counts to 0 and give no view, even though the default
        // copy beside it is valid.
        EXPECT_EQ(loaded.source, Source::Damaged);
        EXPECT_EQ(loaded.foundDisplayed, 0);
        EXPECT_EQ(loaded.foundReally, 0);
        EXPECT_FALSE(loaded.view.has_value());
    }
    // The hand-built container itself is sound: the cases fail for their own fault.
    EXPECT_TRUE(StartupStateFile::decode(container(5, entry("Found", 0, found(1, 0)) + okView)).has_value());
}

namespace {
// Builds a full five-entry file, so each case below varies only the field named in its label.
QByteArray viewFile(const QByteArray &found8, const QByteArray &text, const QByteArray &style,
                    const QByteArray &itemsData)
{
    return container(5, entry("Found", 0, found8) + entry("MainFLD", 1, {}) + entry("MainFLD/text", 0, text)
                            + entry("MainFLD/style", 0, style) + entry("MainFLD/stylecP", 0, itemsData));
}
} // namespace

// The file brings back one results view: counts a view cannot show, more
// than it holds, or text that takes the results view minutes to lay out
// (one unbroken 1 MB word took 35 s) are damage.
TEST_F(StartupStateFileTest, WhatNoResultsViewCanHoldIsDamage)
{
    const QByteArray okItems = items({"Haus", "house", "", "Main Dictionary", "Haus"});
    // Repeating the 5-byte "word " kMaxTextBytes / 5 times keeps the text within kMaxTextBytes,
    // and adding 5 more bytes always crosses the limit.
    const QByteArray words = QByteArray("word ").repeated(StartupStateFile::kMaxTextBytes / 5);
    // 300 found is refused beside 6 shown but accepted beside 120 shown. A found count equal to
    // the shown count is refused, and more than 120 shown is refused.
    const QList<DamagedCase> cases = {
        {"counts of the largest int", viewFile(found(2147483647, 2147483647), "Haus\r", "QUJD", okItems)},
        {"more shown than a view holds", viewFile(found(121, 0), "Haus\r", "QUJD", okItems)},
        {"a found count beside fewer shown", viewFile(found(6, 300), "Haus\r", "QUJD", okItems)},
        {"a found count not above the shown", viewFile(found(120, 120), "Haus\r", "QUJD", okItems)},
        {"a found count beyond any edition",
         viewFile(found(120, StartupStateFile::kMaxFoundCount + 1), "Haus\r", "QUJD", okItems)},
        {"one unbroken word of 1 MB", viewFile(found(1, 0), QByteArray(1 << 20, 'w'), "QUJD", okItems)},
        {"one unbroken word just too long",
         viewFile(found(1, 0), QByteArray(StartupStateFile::kMaxUnbreakableRun + 1, 'w'), "QUJD", okItems)},
        {"text beyond its size", viewFile(found(1, 0), words + "words", "QUJD", okItems)},
        {"style beyond its size",
         viewFile(found(1, 0), "Haus\r", QByteArray(StartupStateFile::kMaxStyleBytes + 1, 'A'), okItems)},
        {"more items than a view holds",
         viewFile(found(1, 0), "Haus\r", "QUJD", items(QList<QByteArray>(StartupStateFile::kMaxMapItems + 1)))},
        {"items beyond their size",
         viewFile(found(1, 0), "Haus\r", "QUJD", items({QByteArray(StartupStateFile::kMaxMapBytes, 'i')}))},
    };
    // These failures must also reach load as Damaged with counts zeroed, not just make decode
    // return nothing.
    for (const DamagedCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(StartupStateFile::decode(c.bytes).has_value());
        putFile(userPath(), c.bytes);
        const auto loaded = StartupStateFile::load(userPath(), defaultPath());
        EXPECT_EQ(loaded.source, Source::Damaged);
        EXPECT_EQ(loaded.foundDisplayed, 0);
        EXPECT_EQ(loaded.foundReally, 0);
        EXPECT_FALSE(loaded.view.has_value());
    }

    // Up to the limits the view loads.
    const QByteArray longestWord(StartupStateFile::kMaxUnbreakableRun, 'w');
    // Japanese breaks between its letters: a long text without spaces is fine.
    const QByteArray japanese = QString(20000, QChar(0x65E5)).toUtf8();
    const QList<DamagedCase> sound = {
        {"120 shown of 300", viewFile(found(120, 300), "Haus\r", "QUJD", okItems)},
        {"the longest word", viewFile(found(1, 0), longestWord, "QUJD", okItems)},
        {"text of the largest size", viewFile(found(1, 0), words, "QUJD", okItems)},
        {"a long Japanese line", viewFile(found(1, 0), japanese, "QUJD", okItems)},
        {"every item a view holds",
         viewFile(found(120, 0), "Haus\r", "QUJD", items(QList<QByteArray>(StartupStateFile::kMaxMapItems)))},
    };
    for (const DamagedCase &c : sound) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(StartupStateFile::decode(c.bytes).has_value());
    }
}

// A FIFO hung the start-up; a device in the file's place was read as far
// as memory went.
TEST_F(StartupStateFileTest, OnlyRegularFilesAreRead)
{
    // Opening a FIFO for reading would wait for a writer, so load must refuse it as Damaged and
    // must not fall back to the default copy.
    ASSERT_EQ(::mkfifo(QFile::encodeName(userPath()).constData(), 0600), 0);
    putFile(defaultPath(), validFile());
    EXPECT_EQ(StartupStateFile::load(userPath(), defaultPath()).source, Source::Damaged);
    QFile::remove(userPath());
    // A link to /dev/zero would never reach end of file if read, and it must be refused the same
    // way.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), userPath()));
    EXPECT_EQ(StartupStateFile::load(userPath(), defaultPath()).source, Source::Damaged);
    QFile::remove(userPath());

    // A default copy that is no regular file loads nothing either.
    QFile::remove(defaultPath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(defaultPath()).constData(), 0600), 0);
    // With no user file, load turns to the default copy. Because that copy is a FIFO, the given
    // counts {6, 0} are not applied either.
    const auto loaded = StartupStateFile::load(userPath(), defaultPath(), std::pair{6, 0});
    EXPECT_FALSE(loaded.view.has_value());
    EXPECT_EQ(loaded.foundDisplayed, 0);
}

// The writer followed a link at the file's place and put the file over
// the link's target.
TEST_F(StartupStateFileTest, TheWriterReplacesALinkInsteadOfWritingThroughIt)
{
    const QString target = dir.filePath(QStringLiteral("target"));
    putFile(target, "someone else's");
    ASSERT_TRUE(QFile::link(target, userPath()));
    State state;
    state.foundDisplayed = 3;
    state.view = makeView(3);
    ASSERT_TRUE(StartupStateFile::write(userPath(), state));
    // After the write, the user path holds the file itself and not the link.
    EXPECT_FALSE(QFileInfo(userPath()).isSymLink());
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // The link's target keeps its old bytes.
    EXPECT_EQ(t.readAll(), QByteArray("someone else's"));
    EXPECT_EQ(StartupStateFile::load(userPath(), defaultPath()).source, Source::UserFile);
}

TEST_F(StartupStateFileTest, EveryTruncationOfAValidFileIsDamaged)
{
    const QByteArray bytes = validFile();
    ASSERT_TRUE(StartupStateFile::decode(bytes).has_value());
    // Lengths 0 to size - 1 are all tried, so a cut at any boundary, including just before the
    // last byte, must be refused.
    for (qsizetype n = 0; n < bytes.size(); ++n)
        ASSERT_FALSE(StartupStateFile::decode(bytes.left(n)).has_value()) << "length " << n;
}

TEST_F(StartupStateFileTest, RandomAndMutatedFilesNeverCrash)
{
    // A fixed seed makes the same 3000 inputs each run, so a failure can be repeated.
    QRandomGenerator random(20261212);
    const QByteArray valid = validFile();
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes;
        // Odd rounds get up to 199 random bytes. In half of those (i % 4 == 1), the 14-byte header
        // of a valid file is placed in front so decoding gets past the magic and version.
        if (i % 2) {
            bytes.resize(random.bounded(200));
            for (char &c : bytes)
                c = char(random.bounded(256));
            if (i % 4 == 1)
                bytes.prepend(valid.left(14));   // a real header, random entries
        } else {
            bytes = valid;
            // Even rounds overwrite 1 to 4 random bytes of a valid file.
            for (int flips = 1 + random.bounded(4); flips > 0; --flips)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        }
        const auto state = StartupStateFile::decode(bytes);
        if (state && state->view) {
            const ResultMap &map = state->view->map;
            // Whatever decode accepts, the view's query must equal the value of the map's last
            // item, or be empty when the map is empty.
            EXPECT_EQ(state->view->query, map.count() ? map.item(map.count()).second : QString());
        }
    }
}

TEST_F(StartupStateFileTest, MissingPartsOfASoundContainer)
{
    const QByteArray view = viewEntries(items({"Haus", "house", "", "Main Dictionary", "Haus"}));
    {
        SCOPED_TRACE("no Found: counts 0 while the view loads");
        // The declared count of 4 matches the four view entries, since no Found entry is present.
        putFile(userPath(), container(4, view));
        const auto loaded = StartupStateFile::load(userPath(), defaultPath());
        EXPECT_EQ(loaded.source, Source::UserFile);
        EXPECT_EQ(loaded.foundDisplayed, 0);
        ASSERT_TRUE(loaded.view.has_value());
        EXPECT_EQ(loaded.view->text, QStringLiteral("Haus\r"));
        EXPECT_EQ(loaded.view->query, QStringLiteral("Haus"));
        EXPECT_EQ(loaded.view->map.item(1).first, QStringLiteral("W"));
        EXPECT_EQ(loaded.view->map.item(4).first, QStringLiteral("D"));
    }
    {
        SCOPED_TRACE("no MainFLD: counts only");
        putFile(userPath(), container(1, entry("Found", 0, found(4, 0))));
        const auto loaded = StartupStateFile::load(userPath(), defaultPath());
        EXPECT_EQ(loaded.foundDisplayed, 4);
        EXPECT_FALSE(loaded.view.has_value());
    }
    {
        SCOPED_TRACE("MainFLD without its map: counts stand, no view");
        // Without a stylecP entry the view is dropped, but the Found counts are still used.
        putFile(userPath(), container(4, entry("Found", 0, found(4, 0)) + entry("MainFLD", 1, {})
                                             + entry("MainFLD/text", 0, "x") + entry("MainFLD/style", 0, "")));
        const auto loaded = StartupStateFile::load(userPath(), defaultPath());
        EXPECT_EQ(loaded.source, Source::UserFile);
        EXPECT_EQ(loaded.foundDisplayed, 4);
        EXPECT_FALSE(loaded.view.has_value());
    }
    {
        SCOPED_TRACE("an empty map: no query");
        // An item list with count 0 is a valid view whose query is empty.
        putFile(userPath(), container(4, viewEntries(items({}))));
        const auto loaded = StartupStateFile::load(userPath(), defaultPath());
        ASSERT_TRUE(loaded.view.has_value());
        EXPECT_EQ(loaded.view->map.count(), 0);
        EXPECT_TRUE(loaded.view->query.isEmpty());
    }
    {
        SCOPED_TRACE("unknown entries are passed over");
        // Unknown names still count toward the declared total of 2 entries, and are then skipped.
        putFile(userPath(), container(2, entry("Found", 0, found(2, 0)) + entry("Later/thing", 0, "zz")));
        EXPECT_EQ(StartupStateFile::load(userPath(), defaultPath()).foundDisplayed, 2);
    }
    {
        SCOPED_TRACE("a folder where the file should be");
        QFile::remove(userPath());
        // A folder at the user path counts as damage, not as a missing file.
        ASSERT_TRUE(QDir().mkpath(userPath()));
        const auto loaded = StartupStateFile::load(userPath(), defaultPath());
        EXPECT_EQ(loaded.source, Source::Damaged);
        EXPECT_FALSE(loaded.view.has_value());
    }
}

TEST_F(StartupStateFileTest, FirstStartReadsTheDefaultCopy)
{
    State state;
    state.foundDisplayed = 6;
    state.view = makeView(6, QStringLiteral("apple"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(defaultPath()).path()));
    ASSERT_TRUE(StartupStateFile::write(defaultPath(), state));

    const auto loaded = StartupStateFile::load(userPath(), defaultPath(),
                                               StartupStateFile::editionDefaultCounts(QStringLiteral("eg902")));
    EXPECT_EQ(loaded.source, Source::DefaultCopy);
    EXPECT_EQ(loaded.foundDisplayed, 6);
    ASSERT_TRUE(loaded.view.has_value());
    EXPECT_EQ(loaded.view->query, QStringLiteral("apple"));
    // 6 entries times 4 items, plus the query, makes 25.
    EXPECT_EQ(loaded.view->map.count(), 25);
    // Reading the default copy must not create or copy anything to the user path.
    EXPECT_FALSE(QFile::exists(userPath()));   // reading never makes the user's file

    LookupHistory history;
    history.recordStartState(loaded, QStringLiteral("Found: 6"));
    EXPECT_EQ(history.count(), 1);
}

TEST_F(StartupStateFileTest, DefaultCopyWithoutCountsTakesTheEditionsCounts)
{
    // This copy has no Found entry, so any displayed count comes from the edition.
    putFile(defaultPath(), container(4, viewEntries(items({"Haus", "house", "", "Main Dictionary", "Haus"}))));
    struct Case {
        const char *edition;
        int displayed;
    };
    // eg902 and es902 give 6 and ei902 gives 8. je902 gives 0, matching a copy with no counts of
    // its own.
    for (const Case &c : {Case{"eg902", 6}, Case{"es902", 6}, Case{"ei902", 8}, Case{"je902", 0}}) {
        SCOPED_TRACE(c.edition);
        const auto loaded = StartupStateFile::load(
            userPath(), defaultPath(), StartupStateFile::editionDefaultCounts(QString::fromLatin1(c.edition)));
        EXPECT_EQ(loaded.source, Source::DefaultCopy);
        EXPECT_EQ(loaded.foundDisplayed, c.displayed);
        EXPECT_TRUE(loaded.view.has_value());
    }
}

// The default copy's own counts (a lookup that found 375 and showed 120)
// are not what a first start shows: the edition's are, where it has them.
TEST_F(StartupStateFileTest, DefaultCopyWithCountsShowsTheEditionsCounts)
{
    State state;
    state.foundDisplayed = 120;
    state.foundReally = 375;
    state.view = makeView(6, QStringLiteral("apple"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(defaultPath()).path()));
    ASSERT_TRUE(StartupStateFile::write(defaultPath(), state));
    struct Case {
        const char *edition;
        std::pair<int, int> counts;
    };
    // Only je902 shows the copy's own 120 and 375. The other editions show their own counts with 0
    // found.
    for (const Case &c : {Case{"eg902", {6, 0}}, Case{"es902", {6, 0}}, Case{"ei902", {8, 0}}, Case{"je902", {120, 375}}}) {
        SCOPED_TRACE(c.edition);
        const auto loaded = StartupStateFile::load(
            userPath(), defaultPath(), StartupStateFile::editionDefaultCounts(QString::fromLatin1(c.edition)));
        EXPECT_EQ(loaded.source, Source::DefaultCopy);
        EXPECT_EQ(std::pair(loaded.foundDisplayed, loaded.foundReally), c.counts);
    }
}

TEST_F(StartupStateFileTest, NoUserFileAndNoDefaultCopy)
{
    // Edition counts apply only when a default copy loads, so with neither file present they stay
    // 0.
    const auto loaded = StartupStateFile::load(userPath(), defaultPath(), std::pair{6, 0});
    EXPECT_EQ(loaded.source, Source::Missing);
    EXPECT_EQ(loaded.foundDisplayed, 0);
    EXPECT_FALSE(loaded.view.has_value());

    // A default copy that is not a container is reported as Damaged, not Missing, and the edition
    // counts are not applied.
    putFile(defaultPath(), "not ours");
    const auto damaged = StartupStateFile::load(userPath(), defaultPath(), std::pair{6, 0});
    EXPECT_EQ(damaged.source, Source::Damaged);
    EXPECT_EQ(damaged.foundDisplayed, 0);
}

TEST_F(StartupStateFileTest, AFailedWriteLeavesThePreviousFileWhole)
{
    State first;
    first.foundDisplayed = 3;
    first.view = makeView(3);
    ASSERT_TRUE(StartupStateFile::write(userPath(), first));
    const QByteArray before = StartupStateFile::encode(first);
    // QDir::Hidden is included so a leftover hidden temporary file would also show up. Only the
    // state file may remain.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{StartupStateFile::fileName()});

    // A folder that does not exist: nothing is written.
    EXPECT_FALSE(StartupStateFile::write(dir.filePath(QStringLiteral("missing/x")), first));

    // Root ignores folder permissions, so the read-only folder case is skipped under euid 0.
    if (::geteuid() != 0) {
        // A folder that cannot take the temporary file: the old file stays.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        State second;
        second.foundDisplayed = 9;
        EXPECT_FALSE(StartupStateFile::write(userPath(), second));
        // Write permission is restored so QTemporaryDir can remove the folder afterwards.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFile f(userPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file still equals encode(first), which also shows that write stores exactly what encode
    // produces.
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(StartupStateFileTest, UndoAfterBackDropsTheForwardEntriesFirst)
{
    State state;
    state.foundDisplayed = 3;
    state.view = makeView(3, QStringLiteral("Haus"));
    ASSERT_TRUE(StartupStateFile::write(userPath(), state));

    LookupHistory history;
    const auto startup = StartupStateFile::load(userPath(), defaultPath());
    history.recordStartState(startup, QStringLiteral("Found: 3"));
    LookupHistory::Entry lookup;
    lookup.query = QStringLiteral("apple");
    history.record(lookup);
    ASSERT_NE(history.back(), nullptr);
    // Back returns from the apple lookup at position 2 to the start state at position 1, leaving
    // apple ahead.
    ASSERT_EQ(history.position(), 1);

    // Edit > Undo reads the file again and records it after the position.
    const auto undo = StartupStateFile::load(userPath(), defaultPath());
    history.recordStartState(undo, QStringLiteral("Found: 3"));
    // The apple entry ahead of position 1 is dropped before the reloaded state is appended, so the
    // count stays at 2.
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(history.position(), 2);
    EXPECT_FALSE(history.canGoForward());
    ASSERT_NE(history.current(), nullptr);
    EXPECT_EQ(history.current()->query, QStringLiteral("Haus"));
    ASSERT_NE(history.back(), nullptr);
    // Both remaining entries hold the Haus query, so stepping back still shows Haus.
    EXPECT_EQ(history.current()->query, QStringLiteral("Haus"));
}

} // namespace
