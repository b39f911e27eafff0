/*
 * Tests CStyleData, a list of CStyleRun text spans (start, length, font, size, colour, bold,
 * italic). sum() lays one run over another, and deOverlap() splits overlaps and fills gaps between
 * runs. BinaryData() packs the list into a little-endian table with a 16-bit record count and
 * 20-byte records, and decodeStyleTable() reads that table back. toBase64Lines() and
 * fromBase64Lines() move bytes in and out of CR-separated base64 text.
 */
#include "dictionary/CStyleData.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

// Defaults give a plain black 12-point Helvetica run, so each test sets only what it checks.
CStyleRun makeRun(qint32 start, qint32 length, const QString &font = QStringLiteral("Helvetica"),
                  int size = 12, QColor colour = QColor(0, 0, 0), bool bold = false, bool italic = false)
{
    CStyleRun r(start, length);
    r.TextFont = font;
    r.TextSize = size;
    r.TextColor = colour;
    r.Bold = bold;
    r.Italic = italic;
    return r;
}

struct Piece {
    qint32 start;
    qint32 length;
    QString font;
    bool bold;
    bool italic;
};

void expectPieces(const CStyleData &data, const std::vector<Piece> &expected)
{
    // ASSERT stops on a count mismatch before at() could index past the end.
    ASSERT_EQ(data.Count(), int(expected.size()));
    for (size_t k = 0; k < expected.size(); ++k) {
        const CStyleRun &r = data.StyleRun.at(qsizetype(k));
        SCOPED_TRACE(k);
        EXPECT_EQ(r.Start, expected[k].start);
        EXPECT_EQ(r.Length, expected[k].length);
        EXPECT_EQ(r.TextFont, expected[k].font);
        EXPECT_EQ(r.Bold, expected[k].bold);
        EXPECT_EQ(r.Italic, expected[k].italic);
    }
}

// Reads an unsigned 16-bit little-endian value at a byte offset of the table.
quint16 u16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

} // namespace

TEST(CStyleRunSum, SameStartAndEndGiveOneMergedRun)
{
    const CStyleRun a = makeRun(5, 4, QStringLiteral("A"), 10, QColor(1, 2, 3), true, false);
    const CStyleRun b = makeRun(5, 4, QStringLiteral("B"), 14, QColor(0, 0, 255), false, true);
    // Where the runs overlap, the second run's font, size and colour win, while bold and italic
    // are combined. Bold from a and italic from b give a run that is both.
    const CStyleData pieces = a.sum(b);
    expectPieces(pieces, {{5, 4, QStringLiteral("B"), true, true}});
    EXPECT_EQ(pieces.StyleRun.at(0).TextSize, 14);
    EXPECT_EQ(pieces.StyleRun.at(0).TextColor, QColor(0, 0, 255));
}

TEST(CStyleRunSum, InnerRunSplitsOuterIntoThree)
{
    const CStyleRun a = makeRun(0, 10, QStringLiteral("A"), 12, QColor(0, 0, 0), true);
    const CStyleRun b = makeRun(3, 2, QStringLiteral("B"), 12, QColor(0, 0, 255));
    // The middle piece takes B's font but keeps a's bold, and the two outer pieces keep a
    // unchanged.
    expectPieces(a.sum(b), {{0, 3, QStringLiteral("A"), true, false},
                            {3, 2, QStringLiteral("B"), true, false},
                            {5, 5, QStringLiteral("A"), true, false}});
}

TEST(CStyleRunSum, RunReachingPastTheEndKeepsItsOwnStyleForTheRest)
{
    const CStyleRun a = makeRun(0, 6, QStringLiteral("A"), 12, QColor(0, 0, 0), false, true);
    const CStyleRun b = makeRun(4, 6, QStringLiteral("B"));
    // Only 4 to 6 overlaps, so that piece is B with a's italic. From 6 to 10, b stands alone with
    // its own plain face.
    expectPieces(a.sum(b), {{0, 4, QStringLiteral("A"), false, true},
                            {4, 2, QStringLiteral("B"), false, true},
                            {6, 4, QStringLiteral("B"), false, false}});
}

TEST(CStyleDataDeOverlap, GapGetsBlackPlainFillerWithTheFirstRunsFontAndSize)
{
    CStyleData data;
    data.append(makeRun(0, 4, QStringLiteral("A"), 11, QColor(0, 180, 0), true, true));
    data.append(makeRun(10, 5, QStringLiteral("B"), 13));
    // The gap from 4 to 10 is filled with the preceding run's font and size, but black and neither
    // bold nor italic.
    data.deOverlap();
    expectPieces(data, {{0, 4, QStringLiteral("A"), true, true},
                        {4, 6, QStringLiteral("A"), false, false},
                        {10, 5, QStringLiteral("B"), false, false}});
    EXPECT_EQ(data.StyleRun.at(1).TextSize, 11);
    EXPECT_EQ(data.StyleRun.at(1).TextColor, QColor(0, 0, 0));
}

TEST(CStyleDataDeOverlap, TouchingRunsStayAsTheyAre)
{
    CStyleData data;
    data.append(makeRun(0, 10, QStringLiteral("A")));
    data.append(makeRun(10, 3, QStringLiteral("B")));
    data.deOverlap();
    expectPieces(data, {{0, 10, QStringLiteral("A"), false, false}, {10, 3, QStringLiteral("B"), false, false}});
}

TEST(CStyleDataDeOverlap, SeveralMatchesInsideABoldHeadword)
{
    // "  Haus Haus" bold, two blue matches inside, then a touching run.
    CStyleData data;
    data.append(makeRun(1, 11, QStringLiteral("A"), 12, QColor(0, 0, 0), true));
    data.append(makeRun(3, 4, QStringLiteral("A"), 12, QColor(0, 0, 255)));
    data.append(makeRun(8, 4, QStringLiteral("A"), 12, QColor(0, 0, 255)));
    data.append(makeRun(12, 2, QStringLiteral("A")));
    data.deOverlap();
    // Each blue match splits the bold run. The pieces keep the bold face and take blue only where
    // a match lies, and the touching run at 12 stays plain.
    expectPieces(data, {{1, 2, QStringLiteral("A"), true, false},
                        {3, 4, QStringLiteral("A"), true, false},
                        {7, 1, QStringLiteral("A"), true, false},
                        {8, 4, QStringLiteral("A"), true, false},
                        {12, 2, QStringLiteral("A"), false, false}});
    EXPECT_EQ(data.StyleRun.at(1).TextColor, QColor(0, 0, 255));
    EXPECT_EQ(data.StyleRun.at(2).TextColor, QColor(0, 0, 0));
    EXPECT_EQ(data.StyleRun.at(3).TextColor, QColor(0, 0, 255));
}

TEST(CStyleDataDeOverlap, NothingIsAddedBeforeTheFirstOrAfterTheLastRun)
{
    CStyleData data;
    data.append(makeRun(7, 3));
    data.deOverlap();
    // A single run is left as it is, with no filler added on either side.
    expectPieces(data, {{7, 3, QStringLiteral("Helvetica"), false, false}});
}

TEST(CStyleDataBinary, EmptyListGivesEmptyTable)
{
    // An empty list gives no bytes at all, not even a zero count.
    EXPECT_TRUE(CStyleData().BinaryData().isEmpty());
}

TEST(CStyleDataBinary, OneBoldItalicGreenRunIs22Bytes)
{
    CStyleData data;
    data.append(makeRun(1234567, 3, QStringLiteral("Helvetica"), 14, QColor(0, 180, 0), true, true));
    const QByteArray table = data.BinaryData();
    // 2 bytes of count plus one 20-byte record.
    ASSERT_EQ(table.size(), 22);
    EXPECT_EQ(qFromLittleEndian<qint16>(table.constData()), 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(table.constData() + 2), 1234567);
    // Face is bit 1 for bold and bit 2 for italic, so bold plus italic is 3, held in the low byte
    // at record offset 10.
    EXPECT_EQ(u16(table, 2 + 10), 3); // face: bold + italic
    EXPECT_EQ(quint8(table.at(2 + 10)), 3);
    EXPECT_EQ(quint8(table.at(2 + 11)), 0);
    EXPECT_EQ(u16(table, 2 + 12), 14);
    EXPECT_EQ(u16(table, 2 + 14), 0);
    // Each colour channel is scaled by 256, so 180 becomes 46080.
    EXPECT_EQ(u16(table, 2 + 16), 46080);
    EXPECT_EQ(u16(table, 2 + 18), 0);
}

TEST(CStyleDataBinary, RecordsInListOrderWithFaceAndColourScaled)
{
    CStyleData data;
    data.append(makeRun(0, 2, QStringLiteral("Helvetica"), 12, QColor(0, 0, 0), true));
    data.append(makeRun(2, 5, QStringLiteral("Helvetica"), 12, QColor(146, 146, 147)));
    data.append(makeRun(7, 1, QStringLiteral("Helvetica"), 12, QColor(255, 0, 0), false, true));
    const QByteArray table = data.BinaryData();
    // 3 records of 20 bytes after the 2-byte count.
    ASSERT_EQ(table.size(), 2 + 3 * 20);
    QList<StyleTableRecord> records;
    ASSERT_TRUE(CStyleData::decodeStyleTable(table, &records));
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].face, 1);
    EXPECT_EQ(records[1].face, 0);
    EXPECT_EQ(records[2].face, 2);
    EXPECT_EQ(records[1].start, 2);
    // 146 times 256 is 37376, and 147 times 256 is 37632.
    EXPECT_EQ(records[1].red, 37376);
    EXPECT_EQ(records[1].green, 37376);
    EXPECT_EQ(records[1].blue, 37632);
    // 255 times 256 is 65280.
    EXPECT_EQ(records[2].red, 65280);
    // Runs with the same font name share a font family id.
    EXPECT_EQ(records[0].fontFamilyId, records[2].fontFamilyId);
}

TEST(CStyleDataBinary, TooManyRunsAreMergedWhereNeighboursShareAStyle)
{
    CStyleData data;
    for (int k = 0; k < 40000; ++k)
        data.append(makeRun(k, 1, QStringLiteral("A"), 12, k % 4 == 0 ? QColor(0, 0, 255) : QColor(0, 0, 0)));
    const QByteArray table = data.BinaryData();
    QList<StyleTableRecord> records;
    ASSERT_TRUE(CStyleData::decodeStyleTable(table, &records));
    // Each group of four becomes a blue run and a 3-character black run, so 40000 / 4 × 2 = 20000
    // records. The second record starts at 1 and the third at 4.
    EXPECT_EQ(records.size(), 20000); // blue, black (3 bytes), blue, ...
    EXPECT_EQ(records[1].start, 1);
    EXPECT_EQ(records[2].start, 4);
}

TEST(CStyleDataBinary, DecodeRejectsMalformedTables)
{
    QList<StyleTableRecord> records;
    // An empty table is valid and decodes to no records.
    EXPECT_TRUE(CStyleData::decodeStyleTable(QByteArray(), &records));
    EXPECT_FALSE(CStyleData::decodeStyleTable(QByteArray("\x01", 1), &records));
    // A count of 2 followed by only one 20-byte record is refused.
    EXPECT_FALSE(CStyleData::decodeStyleTable(QByteArray("\x02\x00", 2) + QByteArray(20, '\0'), &records));
    // FFFF read as a signed count is -1.
    EXPECT_FALSE(CStyleData::decodeStyleTable(QByteArray("\xff\xff", 2), &records));
    QByteArray descending("\x02\x00", 2);
    descending += QByteArray("\x05\x00\x00\x00", 4) + QByteArray(16, '\0');
    descending += QByteArray("\x04\x00\x00\x00", 4) + QByteArray(16, '\0');
    // Record starts must not go down: 5 followed by 4 is refused.
    EXPECT_FALSE(CStyleData::decodeStyleTable(descending, &records));
    // A refused table leaves the output list empty.
    EXPECT_TRUE(records.isEmpty());
}

TEST(CStyleDataBase64, LinesOf76CharactersSeparatedByCR)
{
    QByteArray bytes;
    for (int k = 0; k < 200; ++k)
        bytes.append(char(k));
    const QString text = CStyleData::toBase64Lines(bytes);
    const QStringList lines = text.split(QChar(13));
    // 200 bytes make 67 base64 groups of 4, which is 268 characters: three lines of 76 and a last
    // line of 40.
    ASSERT_EQ(lines.size(), 4); // 268 characters
    EXPECT_EQ(lines[0].size(), 76);
    EXPECT_EQ(lines[1].size(), 76);
    EXPECT_EQ(lines[2].size(), 76);
    EXPECT_EQ(lines[3].size(), 268 - 3 * 76);
    QByteArray back;
    ASSERT_TRUE(CStyleData::fromBase64Lines(text, &back));
    EXPECT_EQ(back, bytes);
    // Other line ends are read as well; anything else is refused.
    ASSERT_TRUE(CStyleData::fromBase64Lines(QString(text).replace(QChar(13), QStringLiteral("\r\n")), &back));
    EXPECT_EQ(back, bytes);
    EXPECT_FALSE(CStyleData::fromBase64Lines(QStringLiteral("AAAA*AAA"), &back));
    EXPECT_FALSE(CStyleData::fromBase64Lines(QStringLiteral("AAAAé"), &back));
}
