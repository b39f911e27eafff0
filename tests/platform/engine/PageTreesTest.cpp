#include "EngineTestDatabase.h"
#include "platform/engine/DatabaseHeader.h"
#include "platform/engine/PageTrees.h"
#include "platform/engine/RecordValues.h"
#include "platform/engine/VException.h"
#include "support/CraftedImage.h"
#include "support/DamagedImage.h"

#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr auto kKey = "testkey0123456789abcdefghi";

// Two tables of some pages each: their roots are pages 2 and 3.
const QStringList kTwoTables = {
    QStringLiteral("CREATE TABLE a (t TEXT)"),
    QStringLiteral("CREATE TABLE b (t TEXT)"),
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                   "INSERT INTO a (t) SELECT printf('%.*c', 100, 'a') FROM n"),
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                   "INSERT INTO b (t) SELECT printf('%.*c', 100, 'b') FROM n"),
};

std::unique_ptr<const PageTrees> walkedAhead(const QByteArray &image)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(image.constData());
    return PageTrees::walkedAhead(bytes, image.size(), DatabaseHeader(bytes, image.size()), VDatabase::kMaxValueBytes);
}

// What checking the trees walked ahead against the roots finds: its
// words, or "passes".
QString checked(const PageTrees &trees, const std::vector<uint32_t> &roots)
{
    try {
        trees.checkTableTrees(roots);
    } catch (const VException &e) {
        return e.message();
    }
    return QStringLiteral("passes");
}

// The words table's records, and an insert of one whose word is "%1" bytes.
const WordsTable kWords;
const testsupport::DamagedImage kDamaged{{kWords.createStatement()},
                                         QStringLiteral("Words"),
                                         QStringLiteral("INSERT INTO Words (word) VALUES (printf('%.*c', %1, 'x'))")};

} // namespace

// The trees are walked once, where the image is read: the schema's, then
// the tables' in the order of the schema's records. The opening checks
// the tables' roots it read from the schema against them: they pass only
// as the trees walked, in that order, and each tree keeps its leaves.
TEST(PageTrees, TheTreesWalkedAheadPassOnlyForTheRootsTheSchemaNames)
{
    const QByteArray image = testsupport::craftedImage(kTwoTables);
    const std::unique_ptr<const PageTrees> trees = walkedAhead(image);
    EXPECT_NO_THROW(trees->checkSchemaTree());
    EXPECT_EQ(checked(*trees, {2, 3}), QStringLiteral("passes"));
    for (const uint32_t root : {2u, 3u}) {
        ASSERT_NE(trees->leavesOf(root), nullptr);
        EXPECT_GT(trees->leavesOf(root)->size(), 1u);
    }
    EXPECT_EQ(trees->leavesOf(4), nullptr);
    EXPECT_EQ(checked(*trees, {3, 2}), QStringLiteral("the dictionary database is damaged (the tree of page 3 was not walked)"));
    EXPECT_EQ(checked(*trees, {2}), QStringLiteral("the dictionary database is damaged (its schema names trees it does not hold)"));
    EXPECT_EQ(checked(*trees, {2, 3, 4}), QStringLiteral("the dictionary database is damaged (the tree of page 4 was not walked)"));
}

// Each fault of a file's trees that SQLite would read as more than the
// file holds, or not at all, or whose records a lookup by id would miss,
// refuses the file when it opens, before any statement reads a record: one
// file for each. A tree as deep as SQLite reads (20 pages from its root to
// its leaves) opens and reads whole.
TEST(DamagedTrees, EachFaultIsRefusedWhenTheFileOpens)
{
    using Change = testsupport::DamagedImage::Change;
    const auto changed = [](Change change) { return [change] { return kDamaged.changed(change); }; };
    const auto levels = [](int count) { return [count] { return kDamaged.treeOfLevels(count); }; };
    struct Case {
        const char *name;
        std::function<QByteArray()> image;
        const char *refusal; // a pattern; null: the file opens and reads whole
        int records = 0;
    };
    const Case cases[] = {
        {"a page outside the image", changed(Change::RootLeadsOutsideTheImage), "damaged \\(page [0-9]+ lies outside it\\)"},
        {"a page used twice", [] { return kDamaged.treeLeadingIntoItself(); }, "damaged \\(page [0-9]+ is used twice\\)"},
        {"no page of a table", changed(Change::LeafIsNoPageOfATable), "damaged \\(page [0-9]+ is not a page of a table\\)"},
        {"more cells than a page holds", changed(Change::LeafTellsMoreCellsThanItHolds),
         "damaged \\(page [0-9]+ holds more cells than it can\\)"},
        {"too little room in a page",
         [] {
             QByteArray image = testsupport::craftedImage(QStringList(QStringLiteral("PRAGMA page_size = 512"))
                                                          << kWords.createStatement());
             image[20] = 64; // bytes reserved at the end of each page
             return image;
         },
         "damaged \\(its pages keep too little room\\)"},
        {"a cell told twice", changed(Change::CellToldTwice), "damaged \\(the cells of page [0-9]+ overlap\\)"},
        {"a cell moved three bytes into itself", changed(Change::CellMovedThreeBytesIntoItself),
         "damaged \\(a record of page [0-9]+ does not hold what its header says\\)"},
        {"a record header taking a byte more", changed(Change::RecordHeaderTakesAByteMore),
         "damaged \\(a record of page [0-9]+ does not hold what its header says\\)"},
        {"an interior page without cells", changed(Change::RootHasNoCells),
         "damaged \\(interior page [0-9]+ has no cells\\)"},
        {"a leaf without cells below the root", changed(Change::LeafHasNoCells),
         "damaged \\(leaf page [0-9]+ has no cells\\)"},
        {"the last id of the last leaf -5", changed(Change::LastIdOfTheLastLeafMinusFive),
         "damaged \\(the ids of page [0-9]+ are out of order\\)"},
        {"the second id of the first leaf 2^40", changed(Change::SecondIdOfTheFirstLeafTwoToThe40),
         "damaged \\(the ids of page [0-9]+ are out of order\\)"},
        {"a tree of 20 levels", levels(20), nullptr, 20},
        {"a tree of 21 levels", levels(21), "damaged \\(page [0-9]+ lies more than 20 pages below its root\\)"},
        {"a tree of 31 levels", levels(31), "damaged \\(page [0-9]+ lies more than 20 pages below its root\\)"},
        {"a tree of 1,001 levels", levels(1001), "damaged \\(page [0-9]+ lies more than 20 pages below its root\\)"},
        {"a record over the limit",
         [] { return testsupport::craftedImage({kWords.createStatement(), kDamaged.insert.arg(2 * VDatabase::kMaxValueBytes)}); },
         "damaged \\(a record of page [0-9]+ is longer than 1048576 bytes\\)"},
        {"an unchanged file", [] { return testsupport::craftedImage(QStringList(kWords.createStatement()) << kDamaged.insert.arg(500)); },
         nullptr, 1},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("damaged.vdb"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray image = c.image();
        ASSERT_FALSE(image.isEmpty());
        testsupport::writeSealedImage(file, image, QString::fromLatin1(kKey));
        WordsDb db;
        try {
            db.Open(file);
        } catch (const VException &e) {
            EXPECT_TRUE(c.refusal && QRegularExpression(QLatin1String(c.refusal)).match(e.message()).hasMatch())
                << e.message().toStdString();
            EXPECT_FALSE(db.IsOpen());
            continue;
        }
        EXPECT_FALSE(c.refusal) << "the file opened";
        if (c.refusal)
            continue;
        // Read whole, by a full scan and record by record.
        auto all = db.SqlSelect(QStringLiteral("SELECT RecID, word, note, folded FROM Words ORDER BY RecID"));
        EXPECT_EQ(all->RecordCount(), c.records);
        for (int id = 1; id <= c.records; ++id) {
            auto one = db.SqlSelect(QStringLiteral("SELECT word FROM Words WHERE RecID = %1").arg(id));
            EXPECT_EQ(one->RecordCount(), 1) << id;
        }
    }
}

// Ids that SQLite itself wrote, in order, pass whatever their values:
// negative, huge and the extremes, in a tree of three levels whose
// interior keys are as large. The file opens and reads whole: a full scan
// gives every record in the order of the ids, and each is found by its id.
TEST(DamagedTrees, IdsInOrderOpenAndReadWholeWhateverTheirValues)
{
    std::vector<long long> ids{std::numeric_limits<long long>::min(), -5, 1, 2, 1LL << 40,
                               std::numeric_limits<long long>::max()};
    for (long long k = -100; k < 100; ++k)
        ids.push_back(k * (1LL << 55) + 7); // (steps of 2^55, within ±2^62)
    std::sort(ids.begin(), ids.end());
    QStringList values;
    for (const long long id : ids)
        values << QStringLiteral("(%1, printf('%.*c', 100, 'x'))").arg(id);
    const QByteArray image = testsupport::craftedImage(
        {QStringLiteral("PRAGMA page_size = 512"), kWords.createStatement(),
         QStringLiteral("INSERT INTO Words (RecID, word) VALUES ") + values.join(QLatin1Char(','))});
    // Three levels: the root (page 2) and its last child are interior pages.
    const auto pageType = [&image](uint32_t page) { return quint8(image[qsizetype(page - 1) * 512]); };
    const auto lastChild = qFromBigEndian<quint32>(image.constData() + 512 + 8);
    ASSERT_EQ(pageType(2), 5);
    ASSERT_EQ(pageType(lastChild), 5);
    EXPECT_EQ(checked(*walkedAhead(image), {2}), QStringLiteral("passes"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ids.vdb"));
    testsupport::writeSealedImage(file, image, QString::fromLatin1(kKey));
    WordsDb db;
    db.Open(file);
    auto all = db.SqlSelect(QStringLiteral("SELECT RecID, word, note, folded FROM Words"));
    std::vector<long long> scanned;
    for (bool more = all->FirstRecord(); more; more = all->NextRecord())
        scanned.push_back(all->VarCharField(1).GetString().toLongLong());
    EXPECT_EQ(scanned, ids);
    for (const long long id : ids) {
        auto one = db.SqlSelect(QStringLiteral("SELECT word FROM Words WHERE RecID = %1").arg(id));
        EXPECT_EQ(one->RecordCount(), 1) << id;
    }
}

// The values of a record as its header tells them, and whether the
// record holds them.
TEST(RecordValues, ReadsTheValuesTheHeaderTellsAndOnlyARecordThatHoldsThem)
{
    struct Case {
        const char *name;
        QByteArray record;
        bool holds;       // holdsItsValues over the whole record
        int64_t second;   // the second field as an integer, when it holds
    };
    const Case cases[] = {
        // header of 4 bytes: null, 1-byte integer, text of 2 bytes
        {"null, integer, text", QByteArray::fromHex("04000111" "07" "6869"), true, 7},
        {"the constant one", QByteArray::fromHex("03" "00" "09"), true, 1},
        {"a negative 2-byte integer", QByteArray::fromHex("03" "00" "02" "fffe"), true, -2},
        {"a value past the end", QByteArray::fromHex("0300" "13" "6869"), false, 0},
        {"bytes after the values", QByteArray::fromHex("030001" "07" "00"), false, 0},
        {"a serial type no record holds", QByteArray::fromHex("03000a"), false, 0},
        {"a header longer than the record", QByteArray::fromHex("09000107"), false, 0},
        {"a header that does not end its last type", QByteArray::fromHex("030081"), false, 0},
        {"an empty header", QByteArray::fromHex("00"), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto *p = reinterpret_cast<const unsigned char *>(c.record.constData());
        const unsigned char *end = p + c.record.size();
        EXPECT_EQ(RecordValues::holdsItsValues(p, end, uint64_t(c.record.size())), c.holds);
        if (!c.holds)
            continue;
        RecordValues::Value second;
        ASSERT_TRUE(RecordValues::values(p, end, {1}, &second));
        ASSERT_TRUE(RecordValues::isInteger(second.serialType));
        EXPECT_EQ(RecordValues::integerOf(second), c.second);
    }
    // A header that lies beyond the bytes on the record's page.
    const QByteArray record = QByteArray::fromHex("04000111" "07" "6869");
    const auto *p = reinterpret_cast<const unsigned char *>(record.constData());
    EXPECT_FALSE(RecordValues::holdsItsValues(p, p + 3, uint64_t(record.size())));
    EXPECT_TRUE(RecordValues::holdsItsValues(p, p + 4, uint64_t(record.size())));
}
