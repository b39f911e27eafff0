/*
 * Tests the preferences file format: scrambled MacRoman text, per-version blocks followed by an
 * index of version and end-offset pairs, compose() that rewrites a file with our version's values,
 * readBlock() that reads ours back, the limits checked before writing, list bodies and dates.
 * Files are built by hand with PrefsBytes so each byte layout is exact, and other version names
 * stand beside ours.
 */
#include "PrefsBytes.h"

#include "platform/core/MacRoman.h"
#include "prefs/PrefsFileFormat.h"
#include "prefs/PrefsInStream.h"
#include "prefs/PrefsOutStream.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using prefsfile::PrefMap;

namespace {

// The version name of our block throughout.
const QString k685 = QStringLiteral("685");

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

} // namespace

TEST(Scrambling, SwapsHalvesAndIsItsOwnInverse)
{
    EXPECT_EQ(prefsfile::encodeText(QStringLiteral("abc")), hex("162636"));
    EXPECT_EQ(prefsfile::encodeText(k685), hex("638353"));
    EXPECT_EQ(prefsfile::decodeText(hex("162636")), QStringLiteral("abc"));
    EXPECT_TRUE(prefsfile::encodeText(QString()).isEmpty());
    // Scrambling twice must return each of the 256 byte values, so one function both encodes and
    // decodes.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(prefsfile::scramble(prefsfile::scramble(all)), all);
}

TEST(MacRoman, EveryByteRoundTripsAndMissingCharactersBecomeQuestionMarks)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // Every byte maps to a character that maps back, so toUnicode loses nothing.
    EXPECT_EQ(macroman::fromUnicode(macroman::toUnicode(all)), all);

    EXPECT_EQ(macroman::fromUnicode(QStringLiteral("Caf\u00e9 \u20ac \u00fc")), hex("436166 8E 20 DB 20 9F"));
    // CJK and a character outside the BMP (one "?" for the surrogate pair).
    EXPECT_EQ(macroman::fromUnicode(QStringLiteral("a\u65e5\U0001F600b")), QByteArray("a??b"));
    // The surrogate pair counts as one, matching the four bytes written above.
    EXPECT_EQ(macroman::encodedLength(QStringLiteral("a\u65e5\U0001F600b")), 4);
    EXPECT_EQ(macroman::toUnicode(hex("F0")), QString(QChar(0xF8FF)));
}

TEST(FileFormat, WorkedExampleIsWrittenAndReadByteForByte)
{
    // One bool entry for the 11-character key is 1 length byte + 11 + tag + value = 14 bytes, then
    // our pair is 1 + 3 + 4 = 8 bytes, 22 in all, with 14 as our block's end.
    const QByteArray expected = hex("0B 75 94 E4 37 86 F6 77 14 26 26 27 0B 01 03 63 83 53 00 00 00 0E");
    ASSERT_EQ(expected.size(), 22);

    PrefMap values;
    values.emplace(QStringLiteral("WINshowAbbr"), PrefValue(true));
    const auto composed = prefsfile::compose(std::nullopt, k685, values);
    ASSERT_TRUE(composed.ok) << composed.error.toStdString();
    EXPECT_EQ(composed.bytes.toHex(' '), expected.toHex(' '));

    const auto block = prefsfile::readBlock(expected, k685);
    ASSERT_TRUE(block.ok) << block.error.toStdString();
    ASSERT_EQ(block.values.size(), 1u);
    EXPECT_EQ(std::get<bool>(block.values.at(QStringLiteral("WINshowAbbr"))), true);
}

TEST(FileFormat, EmptyStoreIsEightBytes)
{
    // With no values only our pair remains: a length byte, the 3-byte name and an end offset of 0.
    const QByteArray expected = hex("03 638353 00000000");
    const auto composed = prefsfile::compose(std::nullopt, k685, {});
    ASSERT_TRUE(composed.ok);
    EXPECT_EQ(composed.bytes, expected);

    const auto block = prefsfile::readBlock(expected, k685);
    EXPECT_TRUE(block.ok);
    EXPECT_TRUE(block.found);
    EXPECT_TRUE(block.values.empty());

    // Writing it again gives the same 8 bytes.
    const auto again = prefsfile::compose(QByteArrayView(expected), k685, {});
    EXPECT_EQ(again.bytes, expected);
}

TEST(FileFormat, OtherVersionsKeepTheirBlocksInOrderWithOursLastAndEmptyOnesDropped)
{
    // Blocks: "684", "685" (ours), "700", and "600" with an empty block.
    PrefsBytes b684;
    b684.intEntry("A", 1).strEntry("B", "x");
    PrefsBytes b685;
    b685.intEntry("old", 5);
    PrefsBytes b700;
    b700.boolEntry("C", true).raw(hex("FFFF")); // not ours to understand
    // Each end offset is the running total of block sizes, in block order.
    const qint32 e684 = qint32(b684.size());
    const qint32 e685 = e684 + qint32(b685.size());
    const qint32 e700 = e685 + qint32(b700.size());
    PrefsBytes file;
    // "600" ends where "685" ends, so its block is empty.
    file.raw(b684.bytes).raw(b685.bytes).raw(b700.bytes)
        .pair("684", e684).pair("685", e685).pair("600", e685).pair("700", e700);

    PrefMap values;
    values.emplace(QStringLiteral("WINshowAbbr"), PrefValue(true));
    const auto composed = prefsfile::compose(QByteArrayView(file.bytes), k685, values);
    ASSERT_TRUE(composed.ok) << composed.error.toStdString();

    PrefsBytes ours;
    ours.boolEntry("WINshowAbbr", true);
    PrefsBytes expected;
    const qint32 n684 = qint32(b684.size());
    const qint32 n700 = n684 + qint32(b700.size());
    // Ours moves to the last place and the blocks after it move up, so each end offset is
    // recomputed; "600" is gone.
    expected.raw(b684.bytes).raw(b700.bytes).raw(ours.bytes)
        .pair("684", n684).pair("700", n700).pair("685", n700 + qint32(ours.size()));
    EXPECT_EQ(composed.bytes.toHex(' '), expected.bytes.toHex(' '));

    // An empty store of ours drops its own pair when other blocks remain.
    const auto emptied = prefsfile::compose(QByteArrayView(file.bytes), k685, {});
    PrefsBytes expectedEmpty;
    expectedEmpty.raw(b684.bytes).raw(b700.bytes).pair("684", n684).pair("700", n700);
    EXPECT_EQ(emptied.bytes.toHex(' '), expectedEmpty.bytes.toHex(' '));
    // No block of ours is a normal empty store, not damage.
    const auto reread = prefsfile::readBlock(emptied.bytes, k685);
    EXPECT_TRUE(reread.ok);
    EXPECT_FALSE(reread.found);
}

// Other versions' blocks of one or two bytes in all, and no values of
// ours (our first pair is empty; a second pair of ours holds bytes that
// are not read): the file written had its index at offset 1 or 2, which
// every reader rejects, so starts alternated between normal and damaged.
TEST(FileFormat, TinyOtherBlocksWithAnEmptyStoreStillGiveAReadableFile)
{
    // Each file is the tiny blocks followed by the 3 bytes "xyz", with our first pair ending where
    // "600" ends.
    for (const QByteArray &blocks : {hex("AA"), hex("AABB")}) {
        SCOPED_TRACE(blocks.toHex().toStdString());
        for (const bool twoVersions : {false, true}) {
            PrefsBytes file;
            const qint32 n = qint32(blocks.size());
            file.raw(blocks).raw("xyz");
            if (twoVersions && n == 2)
                file.pair("600", 1).pair("685", 1).pair("700", 2).pair("685", 5);
            else
                file.pair("600", n).pair("685", n).pair("685", n + 3);
            // The source file itself reads fine; the check is on what compose makes of it.
            ASSERT_TRUE(prefsfile::readBlock(file.bytes, k685).ok);

            const auto composed = prefsfile::compose(QByteArrayView(file.bytes), k685, {});
            ASSERT_TRUE(composed.ok);
            // The same eight bytes EmptyStoreIsEightBytes expects, so the tiny blocks of other
            // versions are not carried over.
            EXPECT_EQ(composed.bytes, hex("0363835300000000")); // the empty store alone
            const auto reread = prefsfile::readBlock(composed.bytes, k685);
            EXPECT_TRUE(reread.ok) << reread.error.toStdString();
            EXPECT_TRUE(reread.values.empty());
        }
    }
    // With a value of ours the short blocks are kept byte for byte.
    PrefsBytes file;
    // "600" holds the single byte, our first pair is empty and our second ends at 4, after "xyz".
    file.raw(hex("AA")).raw("xyz").pair("600", 1).pair("685", 1).pair("685", 4);
    PrefMap values;
    values.emplace(QStringLiteral("k"), PrefValue(true));
    const auto composed = prefsfile::compose(QByteArrayView(file.bytes), k685, values);
    ASSERT_TRUE(composed.ok);
    EXPECT_TRUE(composed.bytes.startsWith(hex("AA")));
    const auto reread = prefsfile::readBlock(composed.bytes, k685);
    ASSERT_TRUE(reread.ok) << reread.error.toStdString();
    EXPECT_EQ(reread.values.size(), 1u);
}

TEST(FileFormat, VersionIsFoundAmongOtherPairsAndOtherBlocksAreNotOurs)
{
    PrefsBytes other;
    // Tag 99 would be damage in our block, but readBlock never parses another version's block.
    other.intEntry("k", 1).u8(99); // an unknown tag in another version's block
    PrefsBytes ours;
    ours.intEntry("MainWDTextSize", 12);
    PrefsBytes file;
    const qint32 e1 = qint32(other.size());
    const qint32 e2 = e1 + qint32(ours.size());
    // Pairs "2" and "3" also end at e2, so they are empty blocks after ours.
    file.raw(other.bytes).raw(ours.bytes).pair("1", e1).pair("685", e2).pair("2", e2).pair("3", e2);
    const auto block = prefsfile::readBlock(file.bytes, k685);
    ASSERT_TRUE(block.ok) << block.error.toStdString();
    EXPECT_EQ(std::get<qint32>(block.values.at(QStringLiteral("MainWDTextSize"))), 12);

    // Only another version: an empty store for ours, not damage.
    PrefsBytes only;
    only.raw(ours.bytes).pair("684", qint32(ours.size()));
    const auto none = prefsfile::readBlock(only.bytes, k685);
    EXPECT_TRUE(none.ok);
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(none.values.empty());
}

TEST(FileFormat, LaterEntryWithTheSameKeyWins)
{
    PrefsBytes ours;
    // Two entries with one key; readBlock keeps the later value, 2.
    ours.intEntry("k", 1).intEntry("k", 2);
    ours.pair("685", qint32(ours.size()));
    const auto block = prefsfile::readBlock(ours.bytes, k685);
    ASSERT_TRUE(block.ok);
    EXPECT_EQ(std::get<qint32>(block.values.at(QStringLiteral("k"))), 2);
}

// Every way a file can fail to read completely; each is damage.
struct DamageCase {
    const char *what;
    QByteArray bytes;
};

std::vector<DamageCase> damagedFiles()
{
    std::vector<DamageCase> cases;
    // Puts our pair after the given bytes, so they form our whole block.
    const auto withOurBlock = [](const PrefsBytes &block) {
        PrefsBytes f = block;
        f.pair("685", qint32(block.size()));
        return f.bytes;
    };
    cases.push_back({"empty file", QByteArray()});
    cases.push_back({"four bytes", hex("00000000")});
    {
        PrefsBytes f;
        f.boolEntry("WINshowAbbr", true).pair("685", 14);
        // The valid file is 14 bytes of entry and 8 of pair; the last 4 bytes, our block's end,
        // are replaced by 1 and 2, negatives, and 18 and 1000, both past where the index starts at
        // 14.
        for (const qint32 bad : {1, 2, -1, -100, 18, 1000}) {
            QByteArray b = f.bytes;
            qToBigEndian(bad, b.data() + b.size() - 4);
            cases.push_back({"bad index offset", b});
        }
    }
    // The tags this file uses as known are 2, 5, 8, 11, 20 and 21; these four are none of them.
    for (const int tag : {0, 3, 22, 255}) {
        PrefsBytes b;
        b.name("k").u8(tag).i32(0);
        cases.push_back({"unknown tag", withOurBlock(b)});
    }
    {
        // An Integer cut short by the block end (the index follows at once).
        PrefsBytes b;
        // An Integer needs 4 bytes after tag 2 but gets 2; below, the double after tag 5 gets 4 of
        // its 8.
        b.name("k").u8(2).u8(0).u8(0);
        cases.push_back({"truncated integer", withOurBlock(b)});
        PrefsBytes d;
        d.name("k").u8(5).i32(0);
        cases.push_back({"truncated double", withOurBlock(d)});
        PrefsBytes k;
        // The length byte promises 9 key bytes but only 3 follow.
        k.u8(9).raw("abc");
        cases.push_back({"key running past its block", withOurBlock(k)});
        PrefsBytes t;
        t.name("k");
        cases.push_back({"entry without tag", withOurBlock(t)});
    }
    {
        PrefsBytes s;
        // The 16-bit length asks for 10 bytes and only 3 follow.
        s.name("k").u8(8).i16(10).raw("abc");
        cases.push_back({"string running past its block", withOurBlock(s)});
        PrefsBytes n;
        n.name("k").u8(8).i16(-1);
        cases.push_back({"negative string length", withOurBlock(n)});
    }
    {
        PrefsBytes l;
        // A list starts with its last index, -1 for empty, so anything below -1 is damage.
        l.name("k").u8(20).i32(-2);
        cases.push_back({"integer list bound below -1", withOurBlock(l)});
        PrefsBytes m;
        // Bound 2 means three items, and only two follow.
        m.name("k").u8(20).i32(2).i32(1).i32(2);
        cases.push_back({"integer list with too few items", withOurBlock(m)});
        PrefsBytes h;
        // Bound 0x7FFFFFFF means 2^31 items, and the block holds none of them.
        h.name("k").u8(20).i32(0x7FFFFFFF);
        cases.push_back({"integer list promising 2^31 items", withOurBlock(h)});
        PrefsBytes s;
        s.name("k").u8(21).i32(-5);
        cases.push_back({"string list bound below -1", withOurBlock(s)});
        PrefsBytes t;
        // The second item claims 7 bytes and has 2.
        t.name("k").u8(21).i32(1).u8(1).raw("a").u8(7).raw("ab");
        cases.push_back({"string list item running past its block", withOurBlock(t)});
    }
    {
        // Block ends that decrease, or run past the index.
        PrefsBytes b;
        b.intEntry("a", 1).intEntry("b", 2);
        PrefsBytes dec = b;
        // Ends 10 then 5 go backwards.
        dec.pair("684", 10).pair("685", 5).pair("686", qint32(b.size()));
        cases.push_back({"decreasing block ends", dec.bytes});
        PrefsBytes past = b;
        past.pair("684", 1000).pair("685", qint32(b.size()));
        cases.push_back({"block end past the index", past.bytes});
        PrefsBytes cut = b;
        // The length byte 200 promises a version name far longer than the bytes left.
        cut.u8(200).raw("685").i32(qint32(b.size()));
        cases.push_back({"index pair cut off", cut.bytes});
    }
    return cases;
}

TEST(FileFormat, EveryIncompleteReadIsDamage)
{
    for (const DamageCase &c : damagedFiles()) {
        SCOPED_TRACE(c.what);
        const auto block = prefsfile::readBlock(c.bytes, k685);
        EXPECT_FALSE(block.ok);
        EXPECT_FALSE(block.error.isEmpty());
        EXPECT_TRUE(block.values.empty());
        // The writer refuses to build on a damaged index rather than guess.
        if (!prefsfile::readIndex(c.bytes).ok) {
            EXPECT_FALSE(prefsfile::compose(QByteArrayView(c.bytes), k685, {}).ok);
        }
    }
}

TEST(FileFormat, LimitsAreCheckedBeforeWriting)
{
    struct Case {
        const char *what;
        PrefMap values;
        QString version;
    };
    auto longItem = std::make_shared<PrefStringArray>(QStringList{QString(128, QChar(0xE9))}); // 256 UTF-8 bytes
    // Each map made in place: a value copied out of a braced list makes
    // GCC's sanitizer builds warn of a variant they cannot follow.
    const auto one = [](const QString &key, PrefValue value) {
        PrefMap map;
        map.emplace(key, std::move(value));
        return map;
    };
    std::vector<Case> cases;
    // Each case goes one past a limit: a 255-byte key, a 32767-byte string, a 255-byte list item
    // and a 255-byte version.
    cases.push_back({"long key", one(QString(256, 'k'), PrefValue(qint32(1))), k685});
    cases.push_back({"long string", one("k", PrefValue(QString(32768, 'x'))), k685});
    cases.push_back({"long list item", one("k", PrefValue(longItem)), k685});
    // A null list pointer is refused as well.
    cases.push_back({"null list", one("k", PrefValue(std::shared_ptr<PrefsIntArray>())), k685});
    cases.push_back({"long version", {}, QString(256, 'v')});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(prefsfile::checkLimits(c.values, c.version).isEmpty());
        EXPECT_FALSE(prefsfile::compose(std::nullopt, c.version, c.values).ok);
    }
    // The largest values that fit are accepted.
    PrefMap fits{{QString(255, 'k'), PrefValue(QString(32767, 'x'))},
                 {"l", PrefValue(std::make_shared<PrefStringArray>(QStringList{QString(255, 'a')}))}};
    // Each value sits at its limit: 255-character key and version, a 32767-character string and a
    // 255-byte list item.
    const auto composed = prefsfile::compose(std::nullopt, QString(255, 'v'), fits);
    ASSERT_TRUE(composed.ok);
    const auto block = prefsfile::readBlock(composed.bytes, QString(255, 'v'));
    ASSERT_TRUE(block.ok);
    EXPECT_EQ(std::get<QString>(block.values.at(QString(255, 'k'))).size(), 32767);
}

TEST(ArrayValues, BodiesAreWrittenAsTheFileExpects)
{
    struct Case {
        const char *what;
        std::function<void(PrefsOutStream &)> write;
        QByteArray expected;
    };
    // Lists write their last index first, -1 for empty, so {3, 1, 7} starts with 2; string items
    // get a one-byte length and their UTF-8 bytes, so "née" is 4 bytes.
    const std::vector<Case> cases = {
        {"empty int list", [](PrefsOutStream &o) { PrefsIntArray().write(o); }, hex("FFFFFFFF")},
        {"3 1 7", [](PrefsOutStream &o) { PrefsIntArray({3, 1, 7}).write(o); },
         hex("00000002 00000003 00000001 00000007")},
        {"empty string list", [](PrefsOutStream &o) { PrefStringArray().write(o); }, hex("FFFFFFFF")},
        {"hello", [](PrefsOutStream &o) { PrefStringArray({"hello"}).write(o); },
         hex("00000000 05 68656C6C6F")},
        {"n e-acute e", [](PrefsOutStream &o) { PrefStringArray({QStringLiteral("n\u00e9e")}).write(o); },
         hex("00000000 04 6EC3A965")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray out;
        PrefsOutStream stream(out);
        c.write(stream);
        EXPECT_EQ(out.toHex(' '), c.expected.toHex(' '));
    }

    const QByteArray word = hex("00000000 04 6EC3A965");
    // Reading those bytes gives the word back.
    PrefsInStream in(word, 0, word.size());
    PrefStringArray list;
    ASSERT_TRUE(list.read(in));
    EXPECT_EQ(list.arr, QStringList{QStringLiteral("n\u00e9e")});
}

TEST(ArrayValues, EmptyBoundClearsAndBadBoundsLeaveTheListAlone)
{
    PrefsIntArray list({4, 5});
    const QByteArray empty = hex("FFFFFFFF");
    PrefsInStream in(empty, 0, empty.size());
    // Bound -1 empties a list that held items.
    ASSERT_TRUE(list.read(in));
    EXPECT_TRUE(list.arr.isEmpty());

    PrefsIntArray kept({4, 5});
    // Bound 5 asks for six items and one follows; the read fails and the old items stay.
    const QByteArray tooMany = hex("00000005 00000001");
    PrefsInStream in2(tooMany, 0, tooMany.size());
    EXPECT_FALSE(kept.read(in2));
    EXPECT_EQ(kept.arr, (QList<qint32>{4, 5}));

    // clone() gives a separate list: appending to the copy leaves the original at 2 items.
    auto copy = kept.clone();
    copy->arr.append(6);
    EXPECT_EQ(kept.arr.size(), 2);
}

TEST(ArrayValues, InvalidUtf8ItemFromAFileCanBeWrittenAgain)
{
    // 200 bytes that are not UTF-8 would grow to 600 bytes as U+FFFD.
    PrefsBytes block;
    // A string list with bound 0 and one item of 200 bytes of 0xFF, which are not UTF-8.
    block.name("UnfoundedWords").u8(21).i32(0).u8(200).raw(QByteArray(200, '\xFF'));
    block.pair("685", qint32(block.size()));
    const auto read = prefsfile::readBlock(block.bytes, k685);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    const auto &list = std::get<std::shared_ptr<PrefStringArray>>(read.values.at("UnfoundedWords"));
    // The item kept after reading must still fit the 255-byte limit, so compose accepts the values
    // as read.
    EXPECT_LE(list->arr.at(0).toUtf8().size(), 255);
    EXPECT_TRUE(prefsfile::compose(QByteArrayView(block.bytes), k685, read.values).ok);
}

TEST(Dates, CountsFrom1904AndRefusesAbsurdCounts)
{
    // Seconds count from midnight on 1 January 1904, UTC.
    EXPECT_EQ(PrefDate(0).toDateTime(), QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC));
    // 1904 to 2001 is 97 years with 25 leap years (1904 through 2000): 35430 days, times 86400 =
    // 3061152000 seconds.
    EXPECT_EQ(PrefDate::fromDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC)).totalSeconds(),
              3061152000.0);
    // Counts too large, or NaN, give an invalid date.
    EXPECT_FALSE(PrefDate(1e300).toDateTime().isValid());
    EXPECT_FALSE(PrefDate(std::nan("")).toDateTime().isValid());
}
