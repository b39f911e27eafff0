#include "EngineTestDatabase.h"
#include "platform/engine/ImageReadAhead.h"
#include "platform/engine/VException.h"
#include "support/CaseName.h"
#include "support/CraftedImage.h"
#include "support/DamagedImage.h"

#include <QRegularExpression>

// Files sealed with our key but made by another program: only our schema
// opens, and no text longer than the engine writes is ever read whole.

namespace {

const QString kKey = QStringLiteral("testkey0123456789abcdefghi");

// What opening the crafted image raises, or the empty text when it opens
// (then with the records the statements wrote).
QString openError(const QStringList &statements, qint64 *records = nullptr)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("crafted.vdb"));
    testsupport::writeSealedImage(file, testsupport::craftedImage(statements), kKey);
    WordsDb db;
    try {
        db.Open(file);
        if (records)
            *records = db.words.RecordCount();
    } catch (const VException &e) {
        EXPECT_FALSE(db.IsOpen());
        return e.message();
    }
    return QString();
}

// Our table's statement with the definition of one of its columns replaced.
QString ourTableWith(const VField &field, const QString &definition)
{
    QString statement = field.table().createStatement();
    statement.replace(field.columnDefinition(), definition);
    return statement;
}

struct SchemaCase {
    const char *name;
    // The table's statement and whatever else the file holds.
    std::function<QStringList(const WordsTable &)> schema;
    bool opens;
};

void PrintTo(const SchemaCase &c, std::ostream *os)
{
    *os << c.name;
}

// A text of 2 MB, twice the longest the engine reads.
const char *const kLong = "printf('%.*c', 2000000, 'x')";

class ForeignSchema : public testing::TestWithParam<SchemaCase> {};

} // namespace

TEST_P(ForeignSchema, OnlyExactlyOurSchemaOpens)
{
    const SchemaCase &c = GetParam();
    const WordsTable ours;
    QStringList statements = c.schema(ours);
    statements << QStringLiteral("INSERT INTO Words (word, note) VALUES ('Haus', 'house'), ('Straße', NULL)");
    qint64 records = -1;
    const QString error = openError(statements, &records);
    if (c.opens) {
        EXPECT_EQ(error, QString());
        EXPECT_EQ(records, 2);
    } else {
        EXPECT_TRUE(error.contains(QStringLiteral("not a dictionary database"))) << error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignSchema,
    testing::Values(
        SchemaCase{"Ours", [](const WordsTable &table) { return QStringList{table.createStatement()}; }, true},
        SchemaCase{"CalculationOfItsOwn",
                   [](const WordsTable &table) {
                       return QStringList{ourTableWith(
                           table.folded, QStringLiteral("[folded] TEXT GENERATED ALWAYS AS (%1) VIRTUAL").arg(kLong))};
                   },
                   false},
        SchemaCase{"StoredCalculationOfItsOwn",
                   [](const WordsTable &table) {
                       return QStringList{ourTableWith(
                           table.folded, QStringLiteral("[folded] TEXT GENERATED ALWAYS AS (upper(word)) STORED"))};
                   },
                   false},
        SchemaCase{"DefaultOfItsOwn",
                   [](const WordsTable &table) {
                       return QStringList{ourTableWith(
                           table.note, table.note.columnDefinition() + QStringLiteral(" DEFAULT (%1)").arg(kLong))};
                   },
                   false},
        SchemaCase{"FurtherColumn",
                   [](const WordsTable &table) {
                       return QStringList{table.createStatement().chopped(1) + QStringLiteral(", [more] TEXT)")};
                   },
                   false},
        SchemaCase{"View",
                   [](const WordsTable &table) {
                       return QStringList{table.createStatement(),
                                          QStringLiteral("CREATE VIEW Long AS SELECT %1 FROM Words").arg(kLong)};
                   },
                   false},
        SchemaCase{"Trigger",
                   [](const WordsTable &table) {
                       return QStringList{table.createStatement(),
                                          QStringLiteral("CREATE TRIGGER Later AFTER DELETE ON Words BEGIN "
                                                         "SELECT 1; END")};
                   },
                   false},
        SchemaCase{"Index",
                   [](const WordsTable &table) {
                       return QStringList{table.createStatement(), QStringLiteral("CREATE INDEX ByNote ON Words (note)")};
                   },
                   false},
        SchemaCase{"FurtherTable",
                   [](const WordsTable &table) {
                       return QStringList{table.createStatement(), QStringLiteral("CREATE TABLE More (x TEXT)")};
                   },
                   false}),
    testsupport::CaseName());

using EngineLimits = WordsFixture;

// The builder writes through the engine: what it cannot write, a file
// cannot make the engine read or compute either.
TEST_F(EngineLimits, NoTextLongerThanTheLimitIsWrittenOrComputed)
{
    EXPECT_NO_THROW(db.words.add(QString(100000, QLatin1Char('x'))));
    EXPECT_THROW(db.words.add(QString(VDatabase::kMaxValueBytes + 1, QLatin1Char('x'))), VException);
    EXPECT_EQ(db.words.RecordCount(), 1);
    // A text that grows past the limit stops there, or raises.
    EXPECT_LE(db.SqlSelect(QStringLiteral("SELECT length(%1)").arg(kLong))->ULongField(1).Value(),
              VDatabase::kMaxValueBytes);
    EXPECT_THROW(db.SqlSelect(QStringLiteral("SELECT randomblob(%1)").arg(VDatabase::kMaxValueBytes + 1)), VException);
}

TEST(EngineLimitsOfFiles, AStoredTextLongerThanTheLimitIsRefusedWhenTheFileOpens)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.vdb"));
    const WordsTable ours;
    testsupport::writeSealedImage(
        file,
        testsupport::craftedImage(
            {ours.createStatement(), QStringLiteral("INSERT INTO Words (word) VALUES ('Haus')"),
             QStringLiteral("INSERT INTO Words (word) VALUES (printf('%.*c', %1, 'x'))").arg(2 * VDatabase::kMaxValueBytes)}),
        kKey);
    WordsDb db;
    try {
        db.Open(file);
        ADD_FAILURE() << "the file opened";
    } catch (const VException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("is longer than 1048576 bytes"))) << e.message().toStdString();
    }
    EXPECT_FALSE(db.IsOpen());
}

// The trees of a file are walked where its image is read, ahead of the
// open, which raises what the walks found in its own order: a fault of a
// table's tree only once the schema is found to be ours, so that a foreign
// file is told as foreign however damaged its trees. The same with the
// image read ahead and without.
TEST(DamagedTrees, AForeignSchemaIsToldBeforeTheFaultsOfItsTrees)
{
    const WordsTable ours;
    const QString insert = QStringLiteral("INSERT INTO Words (word) VALUES (printf('%.*c', %1, 'x'))");
    const struct {
        const char *name;
        QStringList schema;
        const char *refusal;
    } cases[] = {
        {"ours", {ours.createStatement()}, "the dictionary database is damaged \\(page [0-9]+ is used twice\\)"},
        {"a further table",
         {ours.createStatement(), QStringLiteral("CREATE TABLE More (x TEXT)")},
         "the file is not a dictionary database \\(its table More is not ours\\)"},
        {"an index",
         {ours.createStatement(), QStringLiteral("CREATE INDEX ByNote ON Words (note)")},
         "the file is not a dictionary database \\(its index ByNote is not ours\\)"},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("damaged.vdb"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::DamagedImage damaged{c.schema, QStringLiteral("Words"), insert};
        testsupport::writeSealedImage(file, damaged.treeLeadingIntoItself(), kKey);
        for (const bool readAhead : {false, true}) {
            SCOPED_TRACE(readAhead ? "read ahead" : "read by the open");
            WordsDb db;
            try {
                db.Open(file, readAhead ? std::make_unique<ImageReadAhead>(file, kKey) : nullptr);
                ADD_FAILURE() << "the file opened";
            } catch (const VException &e) {
                EXPECT_TRUE(QRegularExpression(QLatin1String(c.refusal)).match(e.message()).hasMatch())
                    << e.message().toStdString();
            }
            EXPECT_FALSE(db.IsOpen());
        }
    }
}
