/*
 * Checks Lookup::formatEntries, which turns lookup records into the result text (lines ending in
 * CR, in UTF-8), a style table of coloured and faced runs, a result map and the found counts and
 * status. format calls it with the found count defaulting to the number of records. decode reads
 * the style table back, and rangesIn and blueTexts rebuild the byte ranges that a colour paints.
 * Each style record starts a run that lasts up to the next record's start, or to the end of the
 * text for the last one. The tests compare text and runs byte for byte, including how senses are
 * split, sense numbers, query matches, book labels, links and malformed UTF-8.
 */
#include "LookupTestInput.h"

#include "dictionary/CStyleData.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"
#include "platform/core/RegEx.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// count is the number of entries found, which may exceed the records passed. For example, the
// display-limit test passes 125 records with a count of 1234.
LookupResult format(const QList<LookupRecord> &records, const LookupInput &in, int count = -1)
{
    LookupResult r;
    r.query = in.query;
    Lookup::formatEntries(records, count < 0 ? int(records.size()) : count, in, r);
    return r;
}

// A style table that does not decode fails the current test through EXPECT_TRUE, and whatever was
// decoded is still returned.
QList<StyleTableRecord> decode(const LookupResult &r)
{
    QList<StyleTableRecord> records;
    EXPECT_TRUE(CStyleData::decodeStyleTable(r.style, &records));
    return records;
}

// The text ranges [start, end) that the style table paints in a colour.
QList<QPair<int, int>> rangesIn(const LookupResult &r, quint16 red, quint16 green, quint16 blue)
{
    const QList<StyleTableRecord> records = decode(r);
    QList<QPair<int, int>> out;
    for (qsizetype k = 0; k < records.size(); ++k) {
        const StyleTableRecord &rec = records[k];
        if (rec.red == red && rec.green == green && rec.blue == blue) {
            // For example, in the one-entry test the last run starts at 62 and reaches the text's
            // end, taking in "Google | Images\r".
            const int end = k + 1 < records.size() ? records[k + 1].start : int(r.text.size());
            out.append({rec.start, end});
        }
    }
    return out;
}

// Pure blue (0, 0, 65280) marks the bytes that match the query, as in the bold blue headword
// "Haus".
QList<QByteArray> blueTexts(const LookupResult &r)
{
    QList<QByteArray> out;
    for (const auto &range : rangesIn(r, 0, 0, 65280))
        out.append(r.text.mid(range.first, range.second - range.first));
    return out;
}

// Builds a record whose texts are stored in UTF-8, as the lookup records hold them. The book stays
// a QString.
LookupRecord record(const QString &original, const QString &translated,
                    const QString &book = QStringLiteral("Main Dictionary"), const QString &alt = {})
{
    return {original.toUtf8(), translated.toUtf8(), book, alt.toUtf8()};
}

} // namespace

TEST(LookupFormat, OneEntryByteForByteWithItsRuns)
{
    const LookupResult r = format({record(QStringLiteral("Haus"), QStringLiteral("1. house; 2. building"))},
                                  lookupInput(QStringLiteral("haus")));
    EXPECT_EQ(r.outcome, LookupResult::Outcome::Found);
    EXPECT_EQ(r.text, QByteArray("\r  Haus\r\t    1. house\r\t    2. building\r\t    [Main Dictionary] Google | Images\r"));
    EXPECT_EQ(r.displayed, 1);
    EXPECT_EQ(r.really, 0);
    EXPECT_EQ(r.status, QStringLiteral("Found: 1"));

    // head "  " bold, "Haus" bold blue, filler, "1." bold, filler, "2." bold,
    // filler, the green italic book label, the grey links.
    struct Expected {
        int start;
        quint16 face;
        quint16 red, green, blue;
    };
    // The starts are traced on the text: byte 0 is the leading CR, which no run covers, "  " is at
    // 1, "Haus" at 3 and the CR at 7. "1." is at 13 after "\t    ", "2." is at 27, and the label
    // line's four spaces start at 40. "[Main Dictionary] " takes 18 bytes, so the links start at
    // 62.
    const Expected expected[] = {
        {1, 1, 0, 0, 0},   {3, 1, 0, 0, 65280},   {7, 0, 0, 0, 0},  {13, 1, 0, 0, 0},
        {15, 0, 0, 0, 0},  {27, 1, 0, 0, 0},      {29, 0, 0, 0, 0}, {40, 2, 0, 46080, 0},
        {62, 0, 37376, 37376, 37632},
    };
    const QList<StyleTableRecord> records = decode(r);
    // A two-byte lead followed by 20 bytes for each of the 9 runs gives 182 bytes.
    EXPECT_EQ(r.style.size(), 2 + 20 * 9);
    ASSERT_EQ(records.size(), 9);
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(records[k].start, expected[k].start);
        EXPECT_EQ(records[k].face, expected[k].face);
        EXPECT_EQ(records[k].red, expected[k].red);
        EXPECT_EQ(records[k].green, expected[k].green);
        EXPECT_EQ(records[k].blue, expected[k].blue);
        EXPECT_EQ(records[k].textSize, 12);
    }
    EXPECT_EQ(r.text.mid(40, 22), QByteArray("    [Main Dictionary] "));
    EXPECT_EQ(r.text.mid(62), QByteArray("Google | Images\r"));
}

// At most 120 entries are shown. really is 0 when everything found is shown, and otherwise it is
// the full count, written in the status with thousands grouped by commas.
TEST(LookupFormat, DisplayLimitAndStatusTexts)
{
    struct Case {
        int count;
        int displayed;
        int really;
        const char *status;
    };
    const Case cases[] = {
        {120, 120, 0, "Found: 120"},
        {121, 120, 121, "Found 121, displayed 120"},
        {1234, 120, 1234, "Found 1,234, displayed 120"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        QList<LookupRecord> records;
        // Only up to 125 records are built, because no more than 120 can be shown even when count
        // is 1234.
        for (int k = 0; k < std::min(c.count, 125); ++k)
            records.append(record(QStringLiteral("w%1").arg(k), QStringLiteral("t")));
        const LookupResult r = format(records, lookupInput(QStringLiteral("zz")), c.count);
        EXPECT_EQ(r.displayed, c.displayed);
        EXPECT_EQ(r.really, c.really);
        EXPECT_EQ(r.status, QString::fromUtf8(c.status));
        // 120 shown entries have 119 separators between them and one link line each. The map has 4
        // items per entry plus the query item, which makes 481.
        EXPECT_EQ(r.text.count("\r   ____"), 119);
        EXPECT_EQ(r.text.count("Google | Images"), 120);
        EXPECT_EQ(r.map.count(), 4 * 120 + 1);
        // The last entry shown is w119, and records w120 to w124 are left out.
        EXPECT_TRUE(r.text.endsWith("  w119\r\t    t\r\t    [Main Dictionary] Google | Images\r"));
        EXPECT_FALSE(r.text.contains("w120"));
    }
}

TEST(LookupFormat, SeparatorLineBetweenEntriesAndSensesSplitOnSemicolonSpace)
{
    const LookupResult r = format({record(QStringLiteral("a"), QStringLiteral("x; y;z")),
                                   record(QStringLiteral("b"), QStringLiteral("one line"), QStringLiteral("Slang"))},
                                  lookupInput(QStringLiteral("q")));
    // The separator is 3 spaces and 77 underscores, 80 bytes in all, followed by "\r\r" before the
    // next entry. Senses split only at "; ", so "x; y;z" gives "x" and "y;z".
    const QByteArray separator = "   " + QByteArray(77, '_');
    EXPECT_EQ(r.text, "\r  a\r\t    x\r\t    y;z\r\t    [Main Dictionary] Google | Images\r" + separator
                          + "\r\r  b\r\t    one line\r\t    [Slang] Google | Images\r");
    EXPECT_EQ(QByteArray(Lookup::kSeparatorLine), separator);
}

TEST(LookupFormat, SenseNumbersOneToFifteenBoldTenAndUpOverTwoBytes)
{
    QStringList senses;
    for (int k = 1; k <= 15; ++k)
        senses << QStringLiteral("%1. s").arg(k);
    // The senses are "1. s; 2. s; ... ; 15. s". The headword run "  w" is also bold, so it is left
    // out of the count below.
    const LookupResult r = format({record(QStringLiteral("w"), senses.join(QStringLiteral("; ")))},
                                  lookupInput(QStringLiteral("zz")));
    const QList<StyleTableRecord> records = decode(r);
    int boldNumbers = 0;
    for (qsizetype k = 0; k < records.size(); ++k) {
        const int end = k + 1 < records.size() ? records[k + 1].start : int(r.text.size());
        const QByteArray piece = r.text.mid(records[k].start, end - records[k].start);
        if (records[k].face == 1 && piece != "  w") {
            ++boldNumbers;
            EXPECT_EQ(piece.size(), 2);
            const int number = boldNumbers;
            // For example, sense 3 is bold as "3." and sense 12 as "12". From 10 up, the two
            // digits take both bytes and the full stop is not bold.
            EXPECT_EQ(piece, number < 10 ? QByteArray::number(number) + "." : QByteArray::number(number)) << number;
        }
    }
    EXPECT_EQ(boldNumbers, 15);
}

// Each sense number "1." to "15." is bold over two bytes where the
// alternation 1\.|2\.|...|15\. finds it searching from left to right: a
// "1" and a digit up to 5 before a full stop make a number of two digits.
TEST(LookupFormat, SenseNumbersWhereTheAlternationFindsThem)
{
    struct Case {
        const char *translated;
        std::vector<int> starts; // of the bold numbers, from the first sense's first byte
    };
    // Some traces of the alternation: in "16." no alternative matches at byte 0, so "6." matches
    // at 1. In "115." and "111.", "15." and "11." match at 1. "10.5." gives "10." at 0 and "5." at
    // 3. "é" takes two bytes in UTF-8, so "é1." matches at 2.
    const Case cases[] = {
        {"1. a", {0}},
        {"10. a", {0}},
        {"15.", {0}},
        {"16.", {1}},
        {"21.", {1}},
        {"115.", {1}},
        {"111.", {1}},
        {"1.1.", {0, 2}},
        {"10.5.", {0, 3}},
        {"12.3", {0}},
        {".1.", {1}},
        {"3..", {0}},
        {"a1.b", {1}},
        {"\u00e91.", {2}},
        {"0. 1 . 1", {}},
        {"etw. jdn.", {}},
        {"1. a; 2. b; 10. c", {0, 10, 20}},
        {"", {}},
    };
    const platform::RegEx senseNumbers(
        QStringLiteral("1\\.|2\\.|3\\.|4\\.|5\\.|6\\.|7\\.|8\\.|9\\.|10\\.|11\\.|12\\.|13\\.|14\\.|15\\."));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.translated);
        const LookupResult r = format({record(QStringLiteral("w"), QString::fromUtf8(c.translated))},
                                      lookupInput(QStringLiteral("zz")));
        // first is the offset of the first sense's first byte, 6 bytes after its "\r\t    ". Bold
        // runs before it belong to the headword, and runs from label onward belong to the book
        // label line.
        const int first = int(r.text.indexOf("\r\t    ")) + 6;
        const int label = int(r.text.indexOf("\r\t    [Main Dictionary]"));
        std::vector<int> bold;
        for (const StyleTableRecord &rec : decode(r)) {
            if (rec.face == 1 && rec.start >= first && rec.start < label)
                bold.push_back(rec.start - first);
        }
        EXPECT_EQ(bold, c.starts);
        QList<platform::RegExMatch> found;
        // The same alternation, run over the text up to the label line, must find exactly the bold
        // starts, measured from the same first byte.
        platform::findAllMatches(senseNumbers, r.text.left(label), 0, found);
        std::vector<int> byPattern;
        for (const platform::RegExMatch &m : std::as_const(found))
            byPattern.push_back(int(m.start) - first);
        EXPECT_EQ(bold, byPattern);
    }
}

// Headword and senses are in the text as QString::toUtf8 writes them (a
// lone surrogate as "?"), the senses split where the UTF-8 text has "; ".
TEST(LookupFormat, TextHoldsTheRecordsInUtf8)
{
    const char16_t loneHigh[] = {u'a', 0xD800, u'b', 0};
    const char16_t loneLow[] = {0xDC00, u'x', 0};
    const char16_t highAtEnd[] = {u'z', 0xDBFF, 0};
    const char16_t twoHighsThenLow[] = {0xD83D, 0xD83D, 0xDE00, 0};
    const struct {
        QString original;
        QString translated;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("x; y;z")},
        {QStringLiteral("H\u00e4user \u20ac"), QStringLiteral("\u00df; \u0101\u0800\uffff")},
        {QStringLiteral("\U0001F600 smile"), QStringLiteral("a;; b; ; c;")},
        {QString::fromUtf16(loneHigh), QString::fromUtf16(loneLow)},
        {QString::fromUtf16(highAtEnd), QString::fromUtf16(twoHighsThenLow) + QStringLiteral("; ") + QString::fromUtf16(loneHigh)},
        {QString(), QStringLiteral("; ")},
        // ASCII beside other characters at every offset of a group of four.
        {QStringLiteral("abc\u00e9defg\u20achijkl\U0001F600mn"), QStringLiteral("o\u00e9; abcd; ef\u00e9ghij; \u00e9")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.original.toStdString());
        const LookupResult r = format({record(c.original, c.translated)}, lookupInput(QStringLiteral("zz")));
        // The expected text splits in the UTF-8 bytes. For example, "a;; b; ; c;" gives the senses
        // "a;", "b", an empty one and "c;", and an empty headword with "; " gives two empty
        // senses.
        QByteArray senses = "    " + c.translated.toUtf8();
        senses.replace("; ", "\r\t    ");
        EXPECT_EQ(r.text, "\r  " + c.original.toUtf8() + "\r\t" + senses + "\r\t    [Main Dictionary] Google | Images\r");
    }
}

// Records come in UTF-8 as the database holds them, and read as
// QString::fromUtf8 reads them (malformed bytes as replacement characters, a
// leading byte order mark dropped), in the text (written back in UTF-8, where
// the runs count bytes) and in the result map alike.
TEST(LookupFormat, MalformedUtf8ReadsAsQStringReadsIt)
{
    const QByteArray cases[] = {
        QByteArray("a\xff" "b"),                   // a byte that starts nothing
        QByteArray("x\xed\xa0\x80y"),            // an encoded surrogate
        QByteArray("\xc3"),                       // cut short at the end
        QByteArray("\xc3; z"),                    // cut short before a sense break
        QByteArray("\xf4\x90\x80\x80"),           // beyond U+10FFFF
        QByteArray("\xc0\xaf"),                   // overlong
        QByteArray("\xef\xbb\xbf" "bom"),          // a byte order mark, which QString drops
        QByteArray("b\xef\xbb\xbf" "om"),          // one inside, which it keeps
        QByteArray("nul\0inside", 10),            // well formed
        QByteArray("\xf0\x9f\x98\x80 ok"),         // well formed
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const LookupResult r = format({{bytes, bytes + "; t", QStringLiteral("Main Dictionary"), bytes}},
                                      lookupInput(QStringLiteral("zz")));
        // The expected bytes are the decoded text encoded again. For example, the lone 0xFF in
        // "a\xff" "b" becomes the three bytes of U+FFFD, and the runs are counted over those
        // bytes.
        const QByteArray read = QString::fromUtf8(bytes).toUtf8();
        QByteArray senses = "    " + read + "; t";
        senses.replace("; ", "\r\t    ");
        EXPECT_EQ(r.text, "\r  " + read + "\r\t" + senses + "\r\t    [Main Dictionary] Google | Images\r");
        // Item numbers count from 1: item 1 is the headword, item 2 the translation and item 3 the
        // alternative spelling, all given here the same malformed bytes.
        EXPECT_EQ(r.map.item(1).second, QString::fromUtf8(bytes));
        EXPECT_EQ(r.map.item(2).second, QString::fromUtf8(bytes + "; t"));
        EXPECT_EQ(r.map.item(3).second, QString::fromUtf8(bytes));
    }
}

// Values given in UTF-8 read, when the map is read, as QString::fromUtf8
// reads them, in their places among the others; copies made before then
// read the same.
TEST(LookupFormat, ResultMapReadsUtf8ValuesWhenRead)
{
    // addUtf8 keeps bytes and add keeps a QString, yet both maps must compare equal and read the
    // same. The copy is taken before any value is read.
    ResultMap map;
    map.addUtf8(QStringLiteral("W"), "H\xc3\xa4user");
    map.add(QStringLiteral("T"), QStringLiteral("houses"));
    map.addUtf8(QStringLiteral("K"), "");
    map.addUtf8(QStringLiteral("D"), "bad \xff");
    const ResultMap copy = map;
    EXPECT_EQ(map.count(), 4);
    // The four items W, T, K and D make one entry.
    EXPECT_EQ(map.entryCount(), 1);
    EXPECT_EQ(map.headword(1), QString::fromUtf8("H\xc3\xa4user"));
    EXPECT_EQ(map.value(QStringLiteral("D")), QString::fromUtf8("bad \xff"));

    ResultMap plain;
    plain.add(QStringLiteral("W"), QString::fromUtf8("H\xc3\xa4user"));
    plain.add(QStringLiteral("T"), QStringLiteral("houses"));
    plain.add(QStringLiteral("K"), QString());
    plain.add(QStringLiteral("D"), QString::fromUtf8("bad \xff"));
    EXPECT_EQ(map, plain);
    EXPECT_EQ(copy, plain);
    EXPECT_EQ(copy.items(), plain.items());
    // The empty UTF-8 value reads as an empty QString in item 3, the K item.
    EXPECT_EQ(copy.item(3).second, QString());
}

TEST(LookupFormat, MatchesPerKindFollowTheAsciiLetterRule)
{
    struct Case {
        int kind;
        QList<QByteArray> marked;
    };
    const Case cases[] = {
        {LookupQuery::BeginWith, {"arm", "arm", "arm", "arm"}},        // arm, (arm, army, éarm
        {LookupQuery::Equal, {"arm", "arm", "arm"}},                   // arm, (arm, éarm
        {LookupQuery::Contain, {"arm", "arm", "arm", "arm", "arm"}},   // and Farm
        {LookupQuery::Separator, {"arm", "arm", "arm", "arm"}},        // runs as begin with
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const LookupResult r = format({record(QStringLiteral("arm"), QStringLiteral("the (arm; Farm; army; éarm"))},
                                      lookupInput(QStringLiteral("ARM"), c.kind));
        EXPECT_EQ(blueTexts(r), c.marked);
    }
    // Accent groups and case: "Häuser" shows its first five bytes in blue.
    const LookupResult r = format({record(QStringLiteral("Häuser"), QStringLiteral("houses"))},
                                  lookupInput(QStringLiteral("haus"), LookupQuery::Contain));
    // "ä" takes two bytes in UTF-8, so "Häus" is five bytes long.
    EXPECT_EQ(blueTexts(r), QList<QByteArray>{QByteArray("Häus")});
}

TEST(LookupFormat, SenseNumberAndMatchAtTheSameByteMerge)
{
    // The query "1." matches at the same byte where the sense number "1." is bold.
    const LookupResult r = format({record(QStringLiteral("w"), QStringLiteral("1. one"))},
                                  lookupInput(QStringLiteral("1."), LookupQuery::Contain));
    const QList<StyleTableRecord> records = decode(r);
    const int at = int(r.text.indexOf("1."));
    bool found = false;
    for (const StyleTableRecord &rec : records) {
        if (rec.start == at) {
            found = true;
            // Both marks fall into one run that is bold and blue, not two runs at the same start.
            EXPECT_EQ(rec.face, 1);
            EXPECT_EQ(rec.blue, 65280);
        }
    }
    EXPECT_TRUE(found);
}

TEST(LookupFormat, BookLabelsLinkTextsAndTheResultMap)
{
    // The spaces around the query are kept, and the map's last item holds it exactly as typed.
    LookupInput in = lookupInput(QStringLiteral("  Haus "));
    in.texts.phraseBook = QStringLiteral("Frasario");
    in.texts.mainDictionary = QStringLiteral("Dizionario");
    in.texts.googleSearch = QStringLiteral("Web");
    in.texts.googleImagesSearch = QStringLiteral("Bilder");
    const LookupResult r = format({record(QStringLiteral("Haus"), QStringLiteral("house"), QStringLiteral("Main Dictionary"), QStringLiteral("Häuser")),
                                   record(QStringLiteral("Haus halten"), QStringLiteral("to keep house"), QStringLiteral("Phrase Book")),
                                   record(QStringLiteral("Hausfrau"), QStringLiteral("housewife"), QStringLiteral("Slang"))},
                                  in);
    // "Main Dictionary" and "Phrase Book" are shown under the translated label texts, while
    // "Slang" keeps its own name. The link text joins the two search captions with " | ".
    EXPECT_TRUE(r.text.contains("    [Dizionario] Web | Bilder\r"));
    EXPECT_TRUE(r.text.contains("    [Frasario] Web | Bilder\r"));
    EXPECT_TRUE(r.text.contains("    [Slang] Web | Bilder\r"));
    // The grey links make one run per entry, so three runs for three entries.
    const QList<QPair<int, int>> links = rangesIn(r, 37376, 37376, 37632);
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(r.text.mid(links[0].first, links[0].second - links[0].first), QByteArray("Web | Bilder"));

    // K holds the record's alternative spelling and is empty when there is none. D holds the book
    // as stored, not its shown label.
    const QList<ResultMap::Item> expected = {
        {"W", "Haus"}, {"T", "house"}, {"K", "Häuser"}, {"D", "Main Dictionary"},
        {"W", "Haus halten"}, {"T", "to keep house"}, {"K", ""}, {"D", "Phrase Book"},
        {"W", "Hausfrau"}, {"T", "housewife"}, {"K", ""}, {"D", "Slang"},
        {"ParolaRicercata", "  Haus "},
    };
    EXPECT_EQ(r.map.items(), expected);
    EXPECT_EQ(r.map.count(), 13);
    EXPECT_EQ(r.map.headword(2), QStringLiteral("Haus halten"));
}

// With a correction link caption (the start-up state tool's), each entry
// gets a line of its book label and the caption in the correction grey,
// which the results view reads back as 146, 146, 146; without one, none.
TEST(LookupFormat, CorrectionLinksOnlyWhenAsked)
{
    LookupInput in = lookupInput(QStringLiteral("Haus"));
    const QList<LookupRecord> records = {record(QStringLiteral("Haus"), QStringLiteral("house; home")),
                                         record(QStringLiteral("Hausfrau"), QStringLiteral("housewife"),
                                                QStringLiteral("Slang"))};
    const LookupResult plain = format(records, in);
    EXPECT_FALSE(plain.text.contains("] S"));
    // Without a caption there is no grey run in the correction colour (37632 in each channel).
    EXPECT_TRUE(rangesIn(plain, 37632, 37632, 37632).isEmpty());

    in.correctionLink = QStringLiteral("Suggest a Correction");
    const LookupResult r = format(records, in);
    EXPECT_TRUE(r.text.contains("    [Main Dictionary] Google | Images\r\t    [Main Dictionary] Suggest a Correction\r"));
    EXPECT_TRUE(r.text.endsWith("    [Slang] Google | Images\r\t    [Slang] Suggest a Correction\r"));
    const QList<QPair<int, int>> links = rangesIn(r, 37632, 37632, 37632);
    ASSERT_EQ(links.size(), 2);
    // The last run reaches the text's closing CR.
    EXPECT_EQ(r.text.mid(links[0].first, links[0].second - links[0].first), QByteArray("Suggest a Correction"));
    EXPECT_EQ(r.text.mid(links[1].first), QByteArray("Suggest a Correction\r"));
    // The web and image link runs keep their own colour, with one run for each of the two entries.
    EXPECT_EQ(rangesIn(r, 37376, 37376, 37632).size(), 2) << "the web and image links stay";
    // The correction lines change the text and the style only, never the result map.
    EXPECT_EQ(r.map, plain.map);
}

// The arguments are displayed, then really. A really of 0 or -1 gives "Found: n" with comma
// grouping, and a positive one gives the too-many text.
TEST(LookupFormat, FoundLabelText)
{
    LookupTexts texts;
    EXPECT_EQ(Lookup::foundLabelText(7, 0, texts), QStringLiteral("Found: 7"));
    EXPECT_EQ(Lookup::foundLabelText(120, 25000, texts), QStringLiteral("Found 25,000, displayed 120"));
    EXPECT_EQ(Lookup::foundLabelText(1534, -1, texts), QStringLiteral("Found: 1,534"));
    texts.foundTooManyLabel = QStringLiteral("%d von %f");
    // In the caption template, %d takes the displayed count and %f takes the found count.
    EXPECT_EQ(Lookup::foundLabelText(120, 121, texts), QStringLiteral("120 von 121"));
}
