// Fuzzes what the engine reads from outside: a sealed database file, the
// database image inside it, and statements, on the dictionary's tables.
// A database that opens is read whole, as the program reads it and more:
// the book list, every column of every record, every record by its id, a
// lookup (a full scan; the statements run through the index of the small
// dictionary), then the search index, the order and the kept values that
// the program builds when it opens the file, and the lookup again through
// them. A file that opens must read whole: any failure after the open
// traps, as does a record that its id does not find and a text longer than
// the engine writes (a file or statement that computes one); a file that
// reads as far more than it holds runs out of the fuzzer's memory. A
// statement of the third target is stopped (and fails) once it has made
// 50,000 of SQLite's steps, and makes no text over 1,000 bytes, so that
// no input stalls the run; a file's statements are never stopped.
// The first byte picks the target:
//   0  the rest is a database file, opened with the key;
//   1  the rest is a database image, sealed with the key and opened;
//   2  the rest is a statement, run on a small dictionary.
//
// corpus/computed_search_in and corpus/computed_book_name are images of the
// dictionary's tables whose searchIn or bookName computes a text of 900 MB
// (as EIdbTest makes them); such files once took the program past 4 GB.
// corpus/shared_chain, corpus/overlapping_cells, corpus/looping_tree,
// corpus/tree_of_31_levels, corpus/tree_of_1001_levels,
// corpus/interior_page_without_cells, corpus/leaf_without_cells,
// corpus/cell_told_twice and corpus/cell_moved_into_itself are images
// whose pages SQLite reads as far more than they hold, or not at all,
// corpus/id_out_of_order_last_leaf and corpus/id_out_of_order_first_leaf
// ones whose records a lookup by id misses, and corpus/tree_of_20_levels
// one as deep as SQLite reads (testsupport::DamagedImage);
// corpus/ids_in_order_negative_and_huge holds ids from -2^63 to 2^63 - 1.
// corpus/statement_printing_a_wide_character stalled a run in one step of
// SQLite's printf, building a text as long as the engine takes, and
// corpus/statement_computing_a_long_text took seconds in that step with
// texts of 100,000 bytes; corpus/statement_repeating_a_long_text builds
// texts as long as a statement may, row after row.

#include "dictionary/EIdb.h"
#include "platform/engine/SealedImage.h"
#include "platform/engine/VException.h"

#include <QCoreApplication>
#include <sqlite3.h>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

const QString kKey = QStringLiteral("fuzzkey0123456789abcdefgh");

// The dictionary, opened with the fuzzing key; its search index is built
// when asked for (prepareSearch), not by a worker of Open.
struct Dictionary : EIdb {
    Dictionary()
    {
        Encrypt(kKey);
        setUseIndex(false);
    }
};

// Whether the statements of the input are stopped after some work (the
// statement target), and the work they have made so far.
bool boundWork = false;
int workDone = 0;
// Called every kStepsPerCall steps of a statement on the statement
// target's connection (in place of the database's own look at whether it
// has been interrupted, which nothing here does); stops the statement
// (SQLITE_INTERRUPT) once the input's work is spent.
constexpr int kStepsPerCall = 1000;
constexpr int kMostCalls = 50;
// The longest text a statement of the statement target makes.
//
// A statement takes its steps times what each step builds, and one step
// may build a text this long (a longer one fails at once). Past half of
// the limit SQLite grows a text a few bytes at a time, each time a copy:
// under AddressSanitizer a text of 1,000 bytes (printf with a precision of
// 999) takes some 0.5 ms, and 50,000 steps of them (some 2,000 rows) about
// 1 s. A limit of 100,000 bytes took seconds for one text.
constexpr int kStatementTextBytes = 1000;
int countWork(void *)
{
    return boundWork && ++workDone > kMostCalls ? 1 : 0;
}
// The connection opened last (the statement target's, once its state is
// made).
sqlite3 *lastConnection = nullptr;
int noteConnection(sqlite3 *db, const char **, const struct sqlite3_api_routines *)
{
    lastConnection = db;
    return SQLITE_OK;
}

void readWhole(const std::shared_ptr<VCursor> &cursor)
{
    if (cursor->RecordCount() <= 0 || !cursor->FirstRecord())
        return;
    do {
        for (int column = 1; column <= cursor->ColumnCount(); ++column) {
            if (cursor->VarCharField(column).GetString().size() > VDatabase::kMaxValueBytes)
                __builtin_trap();
        }
    } while (cursor->NextRecord());
}

const QString kLookup = QStringLiteral(
    "SELECT d.original, d.myBook, d.translated, b.bookName, d.searchAlt FROM [Dictionary] d, [books] b "
    "WHERE d.myBook=b.RecID AND (d.searchIn REGEX '^h(a|á)' OR d.searchIn REGEX '[ (?.,;]h(a|á)') "
    "ORDER BY d.myBook, d.original");

void readWhole(Dictionary &db)
{
    QStringList names;
    QList<qint32> ids;
    db.booksT->getList(names, ids, {});
    for (const QString &name : names) {
        if (name.size() > VDatabase::kMaxValueBytes)
            __builtin_trap();
    }
    for (const VTable *table : db.Tables()) {
        QString columns = QStringLiteral("RecID");
        for (const VField *field : table->Fields())
            columns += QStringLiteral(", [%1]").arg(field->Name());
        readWhole(db.SqlSelect(QStringLiteral("SELECT %1 FROM [%2]").arg(columns, table->Name())));
        // Each record the scan reads is found by its id, as a lookup finds it.
        const auto unfound = db.SqlSelect(QStringLiteral("SELECT count(*) FROM [%1] a WHERE NOT EXISTS "
                                                         "(SELECT 1 FROM [%1] b WHERE b.RecID = a.RecID)")
                                              .arg(table->Name()));
        if (unfound->VarCharField(1).GetString() != QLatin1String("0")) {
            std::fprintf(stderr, "a record of %s is not found by its id\n", qPrintable(table->Name()));
            __builtin_trap();
        }
    }
    readWhole(db.SqlSelect(kLookup));
}

struct State {
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<Dictionary> queryDb;
    State()
    {
        file = dir.filePath(QStringLiteral("input.vdb"));
        const QString query = dir.filePath(QStringLiteral("query.vdb"));
        {
            Dictionary created;
            created.Create(query);
            const qint64 main = created.booksT->add(QStringLiteral("Main Dictionary"), {});
            const qint64 idioms = created.booksT->add(QStringLiteral("Idioms"), {});
            for (const char *w : {"Haus", "Straße", "don't", "e.g.", "ÉCOLE", "a\\b"})
                created.dic->add(QString::fromUtf8(w), QStringLiteral("translation"), QString(), qint32(main));
            created.dic->add(QStringLiteral("Hals über Kopf"), QStringLiteral("head over heels"), QString(), qint32(idioms));
            created.Flush();
        }
        queryDb = std::make_unique<Dictionary>();
        queryDb->Open(query);
        queryDb->setUseIndex(true);
        queryDb->prepareSearch();
        sqlite3_progress_handler(lastConnection, kStepsPerCall, countWork, nullptr);
        // A statement's texts stay short: one text of the engine's longest
        // can take SQLite's printf minutes to build, in one step.
        sqlite3_limit(lastConnection, SQLITE_LIMIT_LENGTH, kStatementTextBytes);
    }
};

State &state()
{
    // The fuzzer's own program needs an application object; the corpus
    // replay has one already.
    static int argc = 1;
    static char name[] = "fuzz_dbfile";
    static char *argv[] = {name, nullptr};
    static const int noted = sqlite3_auto_extension(reinterpret_cast<void (*)()>(noteConnection));
    (void)noted;
    static const std::unique_ptr<QCoreApplication> app(
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv));
    static State s;
    return s;
}

void openFile(const QByteArray &bytes)
{
    State &s = state();
    {
        QFile f(s.file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(bytes);
    }
    Dictionary db;
    try {
        db.Open(s.file);
    } catch (const VException &) {
        return;
    }
    try {
        readWhole(db);
        db.prepareSearch();
        db.setUseIndex(true);
        readWhole(db.SqlSelect(kLookup));
    } catch (const VException &e) {
        std::fprintf(stderr, "a file that opened failed to read: %s\n", qPrintable(e.message()));
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 3) {
    case 0:
        openFile(rest);
        break;
    case 1:
        openFile(SealedImage::seal(rest, SealedImage::deriveKey(kKey)));
        break;
    default: {
        Dictionary &db = *state().queryDb;
        boundWork = true;
        workDone = 0;
        try {
            readWhole(db.SqlSelect(QString::fromUtf8(rest)));
        } catch (const VException &) {
        }
        boundWork = false;
    }
    }
    return 0;
}
