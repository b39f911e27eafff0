#include "dictionary/EIdb.h"
#include "platform/engine/DatabaseKey.h"
#include "platform/engine/VException.h"
#include "support/CraftedImage.h"
#include "support/DamagedImage.h"
#include "support/ProcessMemory.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <new>
#include <sys/resource.h>

namespace {
// The key setting as the build installs it, unless the environment names one.
struct ShippedKey {
    ShippedKey()
    {
        if (qEnvironmentVariableIsEmpty(DatabaseKey::kEnvironmentVariable))
            qputenv("DICTIONARY_DATA_DIR", BUILD_DATA_DIR);
    }
};

QString fixturePath()
{
    return QStringLiteral(BUILD_BIN_DIR "/../tests/fixture.vdb");
}
} // namespace

TEST(EIdb, NewEmptyDatabaseHasBothTablesAndNoRecords)
{
    ShippedKey key;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("database_01.vdb"));
    {
        EIdb created(path);
        EXPECT_TRUE(QFile::exists(path));
    }
    EIdb db;
    db.Open(path);
    EXPECT_TRUE(db.IsReadOnly());
    EXPECT_EQ(db.SchemaVersion(), 2);
    EXPECT_EQ(db.booksT->RecordCount(), 0);
    EXPECT_EQ(db.dic->RecordCount(), 0);
    QStringList names;
    QList<qint32> ids;
    db.booksT->getList(names, ids, {});
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(ids.isEmpty());

    // The declared columns, in order, after the record id.
    auto columns = db.SqlSelect(QStringLiteral("SELECT name FROM pragma_table_xinfo('Dictionary') ORDER BY cid"));
    QStringList names2;
    do
        names2 << columns->VarCharField(1).GetString();
    while (columns->NextRecord());
    EXPECT_EQ(names2, (QStringList{"RecID", "original", "translated", "searchAlt", "searchIn", "myBook"}));

    // A lookup statement runs and finds nothing.
    auto lookup = db.SqlSelect(QStringLiteral(
        "SELECT d.original, d.myBook, d.translated, b.bookName, d.searchAlt FROM [Dictionary] d, [books] b "
        "WHERE d.myBook=b.RecID AND (d.searchIn REGEX '(a|á)') ORDER BY d.myBook, d.original"), 1, 2, 1);
    EXPECT_EQ(lookup->RecordCount(), 0);
    EXPECT_FALSE(lookup->FirstRecord());
}

TEST(EIdb, AddComputesSearchInAndKeepsTheBook)
{
    ShippedKey key;
    QTemporaryDir dir;
    EIdb db(dir.filePath(QStringLiteral("d.vdb")));
    const qint64 book = db.booksT->add(QStringLiteral("Main Dictionary"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    db.dic->add(QStringLiteral("ÄPFEL"), QStringLiteral("1. Apples; 2. ÉTÉ"), QStringLiteral("Apfel"), static_cast<qint32>(book));
    db.dic->add(QStringLiteral("Haus"), QStringLiteral("house"), QString(), static_cast<qint32>(book));
    auto c = db.SqlSelect(QStringLiteral(
        "SELECT d.searchIn, d.searchAlt, b.bookName, b.modifyDate FROM [Dictionary] d, [books] b "
        "WHERE d.myBook=b.RecID ORDER BY d.RecID"));
    EXPECT_EQ(c->VarCharField(1).GetString(), QStringLiteral("äpfel 1. apples; 2. été apfel"));
    EXPECT_EQ(c->VarCharField(3).GetString(), QStringLiteral("Main Dictionary"));
    EXPECT_EQ(c->VarCharField(4).GetString(), QStringLiteral("2024-05-06 07:08:09"));
    ASSERT_TRUE(c->NextRecord());
    EXPECT_EQ(c->VarCharField(1).GetString(), QStringLiteral("haus house ")) << "a missing search key still gives two blanks";
    EXPECT_TRUE(c->VarCharField(2).IsNull());
}

TEST(EIdb, CreateRefusesAnExistingFile)
{
    ShippedKey key;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user.vdb"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    EXPECT_THROW(EIdb{path}, VException);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the user's own file"));
}

TEST(FixtureDatabase, OpensWithTheProgramsKeyAndFailsWithAnother)
{
    ShippedKey key;
    ASSERT_TRUE(QFile::exists(fixturePath()));
    {
        EIdb db;
        db.Open(fixturePath());
        EXPECT_GT(db.dic->RecordCount(), 30);
        EXPECT_EQ(db.booksT->RecordCount(), 4);
    }
    EIdb other;
    other.Encrypt(QStringLiteral("notthekey0123456789abcdef"));
    EXPECT_THROW(other.Open(fixturePath()), VException);
}

TEST(FixtureDatabase, LookupStatementFindsAccentsApostrophesAndDots)
{
    ShippedKey key;
    EIdb db;
    db.Open(fixturePath());
    const QString prefix = QStringLiteral(
        "SELECT d.original, d.myBook, d.translated, b.bookName, d.searchAlt FROM [Dictionary] d, [books] b "
        "WHERE d.myBook=b.RecID AND ");
    struct Case { const char *condition; QStringList headwords; };
    const Case cases[] = {
        // "equal" on "Haus": the headword and the idiom's translation, not "Hausaufgabe".
        {"((d.searchIn REGEX '^h(a|á|à|â|ä|ã|å)(u|ú|ù|û|ü)s[ )?.,;]' OR d.searchIn REGEX '[ (?.,;]h(a|á|à|â|ä|ã|å)(u|ú|ù|û|ü)s[ )?.,;]' OR d.searchIn REGEX '^h(a|á|à|â|ä|ã|å)(u|ú|ù|û|ü)s$'))",
         {"Haus", "the house (on the hill)", "house and home"}},
        {"(d.searchIn REGEX '(e|é|è|ê|ë)\\.g\\.')", {"e.g."}},
        {"((d.searchIn REGEX '^d(o|ó|ò|ô|ö|õ)(n|ñ)\\'t' OR d.searchIn REGEX '[ (?.,;]d(o|ó|ò|ô|ö|õ)(n|ñ)\\'t'))",
         {"don't", "I don't know"}},
        {"((d.searchIn REGEX '^str(a|á|à|â|ä|ã|å)(ss|ß)(e|é|è|ê|ë)' OR d.searchIn REGEX '[ (?.,;]str(a|á|à|â|ä|ã|å)(ss|ß)(e|é|è|ê|ë)'))",
         {"Strasse", "Straße", "Straßenbahn"}},
    };
    for (const Case &c : cases) {
        auto cursor = db.SqlSelect(prefix + QString::fromUtf8(c.condition) + QStringLiteral(" ORDER BY d.myBook, d.original"), 1, 2, 1);
        QStringList found;
        if (cursor->RecordCount() > 0 && cursor->FirstRecord()) {
            do
                found << cursor->VarCharField(1).GetString();
            while (cursor->NextRecord());
        }
        EXPECT_EQ(found, c.headwords) << c.condition;
    }
}

namespace {
// The dictionary's tables, sealed with the program's key, with the column
// of the given table computing a text of 900 MB whenever a record is read:
// the records are written while it computes nothing, and the schema is
// rewritten after.
QByteArray imageComputingInto(const EIdb &schema, const VField &column)
{
    const QString computed = QStringLiteral("[%1] TEXT GENERATED ALWAYS AS (%2) VIRTUAL").arg(column.Name());
    QString written = column.table().createStatement();
    written.replace(column.columnDefinition(), computed.arg(QStringLiteral("''")));
    QString read = column.table().createStatement();
    read.replace(column.columnDefinition(), computed.arg(QStringLiteral("printf('%.*c', 900000000, 'x')")));
    QStringList statements;
    for (const VTable *t : schema.Tables())
        statements << (t == &column.table() ? written : t->createStatement());
    statements << QStringLiteral("INSERT INTO books (fileName) VALUES ('Main Dictionary'), ('Phrase Book'), ('Idioms')")
               << QStringLiteral("INSERT INTO Dictionary (original, translated, myBook) "
                                 "VALUES ('Haus', 'house', 1), ('Apfel', 'apple', 1), ('guten Tag', 'good day', 2)")
               << testsupport::rewrittenTable(column.table().Name(), read);
    return testsupport::craftedImage(statements);
}

// Opens the file (and lists its books) in a process limited to the
// megabytes of address space given; exits 0 with the error on stderr when
// the open is refused.
void openWithLittleMemory(const QString &file, qint64 megabytes)
{
    const rlim_t limit = rlim_t(megabytes) * 1024 * 1024;
    const rlimit tight{limit, limit};
    setrlimit(RLIMIT_AS, &tight);
    try {
        EIdb db;
        db.Open(file);
        QStringList names;
        QList<qint32> ids;
        db.booksT->getList(names, ids, {});
        db.prepareIndex(QStringLiteral("Dictionary"), QStringLiteral("searchIn"));
    } catch (const VException &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        std::_Exit(0);
    } catch (const std::bad_alloc &) {
        std::_Exit(2);
    }
    std::_Exit(1);
}
} // namespace

// A file sealed with the key that ships beside the program proves nothing:
// a column that computes a text of 900 MB took the program past 4 GB (in
// the search index) or held it in the book list. Such a file is refused
// when it opens, before any record is read.
TEST(EIdbForeignFile, AColumnComputingAHugeTextIsRefusedBeforeAnyRecordIsRead)
{
    ShippedKey key;
    QTemporaryDir dir;
    const EIdb schema;
    for (const VField *column : {static_cast<const VField *>(&schema.dic->searchIn),
                                 static_cast<const VField *>(&schema.booksT->bookName)}) {
        SCOPED_TRACE(column->Name().toStdString());
        const QString file = dir.filePath(column->Name() + QStringLiteral(".vdb"));
        testsupport::writeSealedImage(file, imageComputingInto(schema, *column), DatabaseKey::value());
        const qint64 held = testsupport::addressSpaceMB();
        ASSERT_GT(held, 0);
        EXPECT_EXIT(openWithLittleMemory(file, held + 300), ::testing::ExitedWithCode(0), "not a dictionary database");
    }
}

namespace {
// The dictionary's tables as the builder writes them, and a record of the
// main dictionary whose translation is "%1" bytes long.
testsupport::DamagedImage damagedDictionary(const EIdb &schema)
{
    QStringList tables;
    for (const VTable *t : schema.Tables())
        tables << t->createStatement();
    tables << QStringLiteral("INSERT INTO books (fileName, bookName) VALUES ('Main Dictionary', 'Main Dictionary')");
    return {tables, QStringLiteral("Dictionary"),
            QStringLiteral("INSERT INTO Dictionary (original, translated, myBook) "
                           "VALUES ('Haus', printf('%.*c', %1, 'x'), 1)")};
}
} // namespace

// Files with exactly the builder's schema and every text within the limit,
// whose pages SQLite reads as far more than they hold or not at all: 400
// records whose cells all lead to one overflow chain of 1 MB read as 400 MB
// from a file of 8 MB (the search index of 2,000 such records went past
// 2 GB), and cells told many times over read one page as many; a tree whose
// page leads back to itself, or a stored text of 2 MiB, failed every lookup
// once the file had opened. Each is refused when the file opens, before any
// record is read.
TEST(EIdbDamagedFile, RecordsSharingPagesATreeLeadingIntoItselfAndAnOverlongTextAreRefusedWhenTheFileOpens)
{
    ShippedKey key;
    QTemporaryDir dir;
    const EIdb schema;
    const testsupport::DamagedImage damaged = damagedDictionary(schema);
    struct Case {
        const char *name;
        std::function<QByteArray()> image;
        const char *refusal;
    };
    const Case cases[] = {
        {"records sharing one overflow chain",
         [&] { return damaged.recordsSharingOneChain(400, VDatabase::kMaxValueBytes); },
         "damaged \\(page [0-9]+ is used twice\\)"},
        {"cells overlapping", [&] { return damaged.cellsOverlapping(); },
         "damaged \\(the cells of page [0-9]+ overlap\\)"},
        {"a tree leading into itself", [&] { return damaged.treeLeadingIntoItself(); },
         "damaged \\(page [0-9]+ is used twice\\)"},
        {"a text of 2 MiB",
         [&] {
             return testsupport::craftedImage(QStringList(damaged.schema)
                                              << damaged.insert.arg(2 * VDatabase::kMaxValueBytes));
         },
         "damaged \\(a record of page [0-9]+ is longer than 1048576 bytes\\)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".vdb"));
        const QByteArray image = c.image();
        ASSERT_FALSE(image.isEmpty());
        testsupport::writeSealedImage(file, image, DatabaseKey::value());
        const qint64 held = testsupport::addressSpaceMB();
        ASSERT_GT(held, 0);
        EXPECT_EXIT(openWithLittleMemory(file, held + 300), ::testing::ExitedWithCode(0), c.refusal);
    }

    // A record almost as long as the builder writes them opens and reads
    // whole (its translation is kept twice: as itself and in searchIn).
    const QString longest = dir.filePath(QStringLiteral("longest.vdb"));
    const qsizetype text = (VDatabase::kMaxValueBytes - 1000) / 2;
    testsupport::writeSealedImage(
        longest, testsupport::craftedImage(QStringList(damaged.schema) << damaged.insert.arg(text)),
        DatabaseKey::value());
    EIdb db;
    db.Open(longest);
    EXPECT_EQ(db.SqlSelect(QStringLiteral("SELECT translated FROM Dictionary"))->VarCharField(1).GetString().size(),
              text);
}
