#include "platform/engine/VDatabase.h"

#include "platform/core/AtomicFile.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/ImageRecords.h"
#include "platform/engine/PageTrees.h"
#include "platform/engine/RowStore.h"
#include "platform/engine/SealedImage.h"
#include "platform/engine/SearchIndex.h"
#include "platform/engine/SqlTranslator.h"
#include "platform/engine/SqliteCall.h"
#include "platform/engine/SqliteExtensions.h"
#include "platform/engine/StatementPool.h"
#include "platform/engine/VException.h"
#include "platform/engine/VField.h"
#include "platform/engine/VTable.h"

#include <QFileInfo>
#include <sodium.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <bit>
#include <chrono>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>
#include <sqlite3.h>

namespace {

// The places in a table's order of the records a search found: a list,
// or a bit for every place of the table. The list is sorted up to
// sortedUpTo, and its places after that come after those before.
struct Places {
    bool sorted = false;
    std::vector<uint32_t> list;
    size_t sortedUpTo = 0;
    std::vector<uint64_t> bits;
};

// A search sorts the places of its records while it finds fewer than one
// record for this many words of the map of every place.
constexpr size_t kSortedPlacesPerWord = 8;

QString quoted(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// "[a], [b]"
QString quotedList(const QStringList &names)
{
    QStringList list;
    for (const QString &name : names)
        list << quoted(name);
    return list.join(QStringLiteral(", "));
}

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;

// Every record of the table: its id, then the columns, ordered by orderBy.
Statement everyRecord(sqlite3 *db, const QString &table, const QStringList &columns, const QString &orderBy)
{
    const QByteArray sql = QStringLiteral("SELECT RecID, %1 FROM %2 ORDER BY %3")
                               .arg(quotedList(columns), quoted(table), orderBy)
                               .toUtf8();
    return Statement(engine::prepared(db, sql.constData(), int(sql.size())), sqlite3_finalize);
}

void execute(sqlite3 *db, const char *sql)
{
    engine::checked(db, [&] { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); });
}

// Binds the statement's literals to ?1, ?2 ... in their order; a literal
// longer than the engine takes raises.
void bindParameters(sqlite3_stmt *stmt, const QStringList &parameters)
{
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QByteArray value = parameters.at(i).toUtf8();
        const int rc = sqlite3_bind_text64(stmt, static_cast<int>(i) + 1, value.constData(),
                                           static_cast<sqlite3_uint64>(value.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        if (rc != SQLITE_OK)
            throw VException(QString::fromUtf8(sqlite3_errstr(rc)), rc);
    }
}

// How many of SQLite's steps a statement makes between two looks at
// whether its database has been interrupted: a few rows of a scan, and a
// call that costs nothing beside them.
constexpr int kStepsPerInterruptCheck = 1000;

int isInterrupted(void *interrupted)
{
    return static_cast<const std::atomic<bool> *>(interrupted)->load(std::memory_order_relaxed) ? 1 : 0;
}

// A new connection to an empty database in memory, with the engine's
// functions and limits; its statements end (SQLITE_INTERRUPT) once
// interrupted is set.
std::shared_ptr<sqlite3> newConnection(std::shared_ptr<std::atomic<bool>> interrupted)
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw VException(message, rc);
    }
    engine::connectionOpened();
    sqlite3_progress_handler(db, kStepsPerInterruptCheck, isInterrupted, interrupted.get());
    std::shared_ptr<sqlite3> connection(db, [interrupted](sqlite3 *p) {
        sqlite3_progress_handler(p, 0, nullptr, nullptr);
        sqlite3_close_v2(p);
        engine::connectionClosed();
    });
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A text or record (stored, bound or computed) and a statement's text
    // are as long as the engine writes them at most.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, engine::kMaxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, engine::kMaxValueBytes);
    engine::registerExtensions(db);
    return connection;
}

// A lookup of one letter works on lists of some megabytes: they are kept
// in the heap between lookups, instead of new pages from the system each
// time (larger blocks, such as those of building the search index, still
// go back to the system when freed).
void keepSmallBlocksInHeap()
{
#ifdef __GLIBC__
    static std::once_flag tuned;
    std::call_once(tuned, [] {
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
#endif
}

QString columnText(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

} // namespace

VDatabase::VDatabase() : useIndex_(qEnvironmentVariableIntValue("DICTIONARY_NO_INDEX") != 1)
{
}

VDatabase::~VDatabase()
{
    stopPreparing();
    // The tables may be gone already (they are members of the subclass);
    // each finalizes its own statements, and SQLite closes the connection
    // once the last statement is finalized.
    statements_.reset();
    connection_.reset();
}

void VDatabase::Encrypt(const QString &key)
{
    key_ = key;
}

void VDatabase::addTable(VTable &table)
{
    table.attach(this);
    tables_.push_back(&table);
}

VTable *VDatabase::Table(const QString &name) const
{
    for (VTable *t : tables_) {
        if (t->Name().compare(name, Qt::CaseInsensitive) == 0)
            return t;
    }
    return nullptr;
}

QByteArray VDatabase::derivedKey() const
{
    if (key_.isEmpty())
        throw VException(QStringLiteral("no database key: set DICTIONARY_DB_KEY or install the key file"));
    return SealedImage::deriveKey(key_);
}

void VDatabase::openConnection()
{
    interrupted_ = std::make_shared<std::atomic<bool>>(false);
    connection_ = newConnection(interrupted_);
    statements_ = std::make_shared<StatementPool>(connection_);
    if (const qint64 cache = engine::cacheSize(); cache > 0) {
        const QByteArray pragma = "PRAGMA cache_size = -" + QByteArray::number(std::max<qint64>(1, cache / 1024));
        execute(handle(), pragma.constData());
    }
}

void VDatabase::Create(const QString &file)
{
    if (IsOpen())
        throw VException(QStringLiteral("the database is already open"));
    if (QFileInfo::exists(file))
        throw VException(QStringLiteral("cannot create %1: the file exists").arg(file));
    const QByteArray key = derivedKey();
    openConnection();
    try {
        sqlite3 *db = handle();
        execute(db, "PRAGMA journal_mode = MEMORY");
        execute(db, "BEGIN");
        for (const VTable *t : tables_)
            execute(db, t->createStatement().toUtf8().constData());
        execute(db, ("PRAGMA user_version = " + QByteArray::number(schemaVersion_)).constData());
        execute(db, "COMMIT");
        file_ = file;
        readOnly_ = false;
        Flush();
        tablesOpened();
    } catch (...) {
        Close();
        throw;
    }
}

void VDatabase::Open(const QString &file, std::unique_ptr<ImageReadAhead> readAhead)
{
    if (IsOpen())
        throw VException(QStringLiteral("the database is already open"));
    keepSmallBlocksInHeap();
    ImageReadAhead::Image image = imageOf(file, std::move(readAhead));
    openConnection();
    try {
        std::shared_ptr<const PageTrees> trees = deserialize(std::move(image));
        checkTrees(*trees);
        file_ = file;
        readOnly_ = true;
        trees_ = std::move(trees);
        tablesOpened();
    } catch (...) {
        Close();
        throw;
    }
    startPreparing();
}

ImageReadAhead::Image VDatabase::imageOf(const QString &file, std::unique_ptr<ImageReadAhead> readAhead) const
{
    const QByteArray key = derivedKey();
    // The image read ahead of this file with this key is taken (raising
    // what its reading raised); otherwise the file is read now.
    if (readAhead && readAhead->matches(file, key))
        return readAhead->take();
    readAhead.reset();
    return ImageReadAhead::read(file, key);
}

std::shared_ptr<const PageTrees> VDatabase::deserialize(ImageReadAhead::Image image)
{
    sqlite3 *db = handle();
    const qsizetype size = image.size();
    const qsizetype capacity = image.capacity();
    std::shared_ptr<const PageTrees> trees = image.trees();
    // SQLite owns the buffer from here, even when this call fails; it
    // stays where it is while the connection is open.
    unsigned char *bytes = image.release();
    engine::checked(db, [&] {
        return sqlite3_deserialize(db, "main", bytes, size, capacity,
                                   SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    });
    // Pages are read where they lie in the image instead of being copied
    // into the page cache first (a setting: it reads no page).
    const QByteArray mmap = "PRAGMA mmap_size = " + QByteArray::number(capacity);
    execute(db, mmap.constData());
    return trees;
}

void VDatabase::checkTrees(const PageTrees &trees)
{
    // The trees of the schema and then of the tables pass before any
    // statement reads a record of them: a file whose records share pages
    // or whose tree loops never opens. They were walked where the image
    // was read (on the read-ahead's worker when there is one), and what
    // each walk found is raised here in its turn: the schema's faults
    // before the schema is read, the tables' after the schema is found to
    // be ours.
    trees.checkSchemaTree();
    trees.checkTableTrees(checkSchema());
}

void VDatabase::setPreparedSearch(const QString &table, const QString &column, const QStringList &orderColumns,
                                  const QStringList &readColumns)
{
    PreparedSearch search{table, column, orderColumns, readColumns, indexKey(table, column),
                          orderKey(table, orderColumns), readColumns.isEmpty() ? QString() : rowsKey(table, readColumns)};
    preparedSearch_ = std::move(search);
}

// The keys of the prepared search are made once (it is declared before
// Open and stays): every search asks for them.
QString VDatabase::indexKey(const QString &table, const QString &column) const
{
    if (preparedSearch_ && table == preparedSearch_->table && column == preparedSearch_->column)
        return preparedSearch_->indexKey;
    return (table + QLatin1Char('.') + column).toLower();
}

QString VDatabase::orderKey(const QString &table, const QStringList &columns) const
{
    if (preparedSearch_ && table == preparedSearch_->table && columns == preparedSearch_->orderColumns)
        return preparedSearch_->orderKey;
    return (table + QLatin1Char('.') + columns.join(QLatin1Char(','))).toLower();
}

QString VDatabase::rowsKey(const QString &table, const QStringList &columns) const
{
    if (preparedSearch_ && !columns.isEmpty() && table == preparedSearch_->table
        && columns == preparedSearch_->readColumns)
        return preparedSearch_->rowsKey;
    return QStringLiteral("rows:") + orderKey(table, columns);
}

bool VDatabase::isPrepared(const QString &key)
{
    if (preparedSearch_
        && (key == preparedSearch_->indexKey || key == preparedSearch_->orderKey
            || (!preparedSearch_->rowsKey.isEmpty() && key == preparedSearch_->rowsKey)))
        return true;
    std::lock_guard lock(mutex_);
    return indexes_.count(key) > 0 || orders_.count(key) > 0 || rows_.count(key) > 0;
}

void VDatabase::startPreparing()
{
    if (!preparedSearch_ || !useIndex_)
        return;
    const PreparedSearch search = *preparedSearch_;
    std::lock_guard lock(preparingMutex_);
    stopPreparing_ = false;
    preparingKeys_ = {indexKey(search.table, search.column), orderKey(search.table, search.orderColumns),
                      rowsKey(search.table, search.readColumns)};
    // The worker runs its statements on the connection (which serializes
    // them with the caller's) and only stores what it built; a failure
    // leaves the work to the first statement that needs it.
    preparing_ = std::async(std::launch::async, [this, search] {
        try {
            if (beforePreparing_)
                beforePreparing_();
            indexOf(search.table, search.column, Use::OnWorker);
            if (!search.orderColumns.isEmpty() && !stopPreparing_)
                orderOf(search.table, search.orderColumns, Use::OnWorker);
            if (!search.readColumns.isEmpty() && !stopPreparing_)
                rowsOf(search.table, search.readColumns, Use::OnWorker);
        } catch (...) {
        }
#ifdef __GLIBC__
        // What the building freed goes back to the system (the heap keeps
        // free blocks up to the trim threshold set at open otherwise).
        malloc_trim(0);
#endif
    });
}

void VDatabase::waitForPreparing(const QString &key)
{
    std::lock_guard lock(preparingMutex_);
    if (preparing_.valid() && preparingKeys_.contains(key)) {
        preparing_.wait();
        preparingKeys_.clear();
    }
}

bool VDatabase::stillPreparing(const QString &key)
{
    std::lock_guard lock(preparingMutex_);
    return preparing_.valid() && preparingKeys_.contains(key)
        && preparing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

std::vector<uint32_t> VDatabase::checkSchema()
{
    // A file that unseals but does not hold our tables is not ours, nor is
    // one whose tables differ from ours in anything: a column computed by
    // the file's own expression, a view, a trigger or an index could make
    // every read of a record compute anything.
    std::map<QString, QString> expected; // table name -> its CREATE TABLE
    for (const VTable *t : tables_)
        expected.emplace(t->Name(), t->createStatement());
    sqlite3 *db = handle();
    const Statement owner(engine::prepared(db, "SELECT type, name, tbl_name, sql, rootpage FROM sqlite_schema"),
                          sqlite3_finalize);
    sqlite3_stmt *stmt = owner.get();
    std::vector<uint32_t> roots;
    while (engine::step(stmt) == SQLITE_ROW) {
        const QString type = columnText(stmt, 0);
        const QString name = columnText(stmt, 1);
        const auto found = expected.find(name);
        if (type != QLatin1String("table") || found == expected.end() || columnText(stmt, 2) != name
            || columnText(stmt, 3) != found->second)
            throw VException(QStringLiteral("the file is not a dictionary database (its %1 %2 is not ours)").arg(type, name));
        expected.erase(found);
        // (A root outside the pages is page 0, which no tree has.)
        const sqlite3_int64 root = sqlite3_column_int64(stmt, 4);
        roots.push_back(root > 0 && root <= UINT32_MAX ? uint32_t(root) : 0);
    }
    if (!expected.empty())
        throw VException(QStringLiteral("the file is not a dictionary database (table %1 is missing)")
                             .arg(expected.begin()->first));
    return roots;
}

void VDatabase::tablesOpened()
{
    for (VTable *t : tables_)
        t->connected(handle(), readOnly_);
    for (VTable *t : tables_)
        t->opened();
}

void VDatabase::Flush()
{
    if (!IsOpen())
        throw VException(QStringLiteral("the database is not open"));
    if (readOnly_)
        throw VException(QStringLiteral("the database is open read-only"));
    sqlite3 *db = handle();
    if (!sqlite3_get_autocommit(db))
        throw VException(QStringLiteral("cannot write the database inside a transaction"));
    sqlite3_int64 size = 0;
    unsigned char *raw = sqlite3_serialize(db, "main", &size, 0);
    if (!raw)
        throw VException(QStringLiteral("out of memory"));
    QByteArray image(reinterpret_cast<const char *>(raw), static_cast<qsizetype>(size));
    sqlite3_free(raw);
    const QByteArray sealed = SealedImage::seal(image, derivedKey());
    sodium_memzero(image.data(), static_cast<size_t>(image.size()));

    // The new file replaces the old one only once it is complete and on disk.
    const QString error = platform::writeFileAtomically(file_, sealed);
    if (!error.isEmpty())
        throw VException(error);
}

void VDatabase::stopPreparing()
{
    std::lock_guard lock(preparingMutex_);
    if (preparing_.valid()) {
        // A worker still building is stopped: its statement ends with an
        // interrupt, which it takes as the end of its work.
        stopPreparing_ = true;
        if (preparing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready && connection_)
            sqlite3_interrupt(handle());
        preparing_.get();
    }
    preparingKeys_.clear();
}

void VDatabase::interrupt()
{
    if (!connection_)
        return;
    // The flag stops a statement that has started, and every later one;
    // SQLite's own interrupt stops the step under way at once.
    interrupted_->store(true);
    sqlite3_interrupt(handle());
}

void VDatabase::Close()
{
    stopPreparing();
    for (VTable *t : tables_)
        t->disconnected();
    statements_.reset();
    connection_.reset();
    interrupted_.reset();
    trees_.reset();
    std::lock_guard lock(mutex_);
    indexes_.clear();
    orders_.clear();
    rows_.clear();
    readOnly_ = false;
}

std::shared_ptr<const SearchIndex> VDatabase::indexOf(const QString &table, const QString &column, Use use)
{
    const QString key = indexKey(table, column);
    if (auto index = builtOrNull(indexes_, key, use); index && (*index || use == Use::IfReady))
        return *index;
    const Statement records = everyRecord(handle(), table, {column}, QStringLiteral("RecID"));
    auto index = SearchIndex::build(records.get(), use == Use::OnWorker ? &stopPreparing_ : nullptr);
    std::lock_guard lock(mutex_);
    indexes_.emplace(key, index);
    return index;
}

bool VDatabase::prepareIndex(const QString &table, const QString &column)
{
    if (!IsOpen() || !readOnly_)
        return false;
    indexOf(table, column);
    return true;
}

bool VDatabase::prepareSearch()
{
    if (!preparedSearch_ || !prepareIndex(preparedSearch_->table, preparedSearch_->column))
        return false;
    if (!preparedSearch_->orderColumns.isEmpty() && !prepareOrder(preparedSearch_->table, preparedSearch_->orderColumns))
        return false;
    if (!preparedSearch_->readColumns.isEmpty())
        rowsOf(preparedSearch_->table, preparedSearch_->readColumns);
    return true;
}

bool VDatabase::prepareOrder(const QString &table, const QStringList &columns)
{
    if (!IsOpen() || !readOnly_)
        return false;
    orderOf(table, columns);
    return true;
}

namespace {

using Ids = std::vector<long long>;

// The statement, prepared (or taken from the pool when given and it holds
// one), with its texts bound to ?1, ?2 ... and the list of record ids
// (when not null) to the parameter after them.
sqlite3_stmt *prepareBound(sqlite3 *db, const QByteArray &sql, const QStringList &texts, const Ids *ids,
                           StatementPool *pool = nullptr)
{
    sqlite3_stmt *stmt = pool ? pool->take(sql) : nullptr;
    if (!stmt)
        stmt = engine::prepared(db, sql.constData(), static_cast<int>(sql.size()));
    if (!stmt)
        throw VException(QStringLiteral("empty statement"));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owner(stmt, sqlite3_finalize);
    if (!sqlite3_stmt_readonly(stmt))
        throw VException(QStringLiteral("SqlSelect runs only statements that read: %1").arg(QString::fromUtf8(sql)));
    bindParameters(stmt, texts);
    if (ids) {
        static_assert(std::is_same_v<long long, sqlite3_int64>);
        sqlite3_bind_pointer(stmt, int(texts.size()) + 1, const_cast<Ids *>(ids), engine::kRowidListType, nullptr);
    }
    return owner.release();
}

// "[t].[a], [t].[b]"
QString columnList(const QString &table, const QStringList &columns)
{
    QStringList list;
    for (const QString &c : columns)
        list << quoted(table) + QLatin1Char('.') + quoted(c);
    return list.join(QStringLiteral(", "));
}

// The request's conditions as SQL, its patterns as ?1, ?2 ...: the REGEX
// conditions (any of them) and the filter.
QString conditionOf(const SearchRequest &r)
{
    QStringList conditions;
    QStringList anyPattern;
    for (qsizetype k = 0; k < r.patterns.size(); ++k)
        anyPattern << quoted(r.table) + QLatin1Char('.') + quoted(r.column) + QStringLiteral(" REGEXP ?")
                + QString::number(k + 1);
    if (!anyPattern.isEmpty())
        conditions << QLatin1Char('(') + anyPattern.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    if (!r.filterColumn.isEmpty()) {
        QStringList values;
        for (const qint64 v : r.filterValues)
            values << QString::number(v);
        conditions << quoted(r.table) + QLatin1Char('.') + quoted(r.filterColumn) + QStringLiteral(" IN (")
                + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return conditions.isEmpty() ? QStringLiteral("1") : conditions.join(QStringLiteral(" AND "));
}

// The records of the list of ids bound to ?1, in the list's order.
QByteArray rowsOfIdsSql(const QString &table, const QStringList &columns)
{
    return (QStringLiteral("SELECT ") + columnList(table, columns) + QStringLiteral(" FROM dict_rowids(?1) AS ids CROSS JOIN ")
            + quoted(table) + QStringLiteral(" ON ") + quoted(table) + QStringLiteral(".RecID = ids.value"))
        .toUtf8();
}

// The clause that restricts a statement to the record ids bound after the
// request's patterns.
QString idsCondition(const SearchRequest &r)
{
    return quoted(r.table) + QStringLiteral(".RecID IN (SELECT value FROM dict_rowids(?")
        + QString::number(r.patterns.size() + 1) + QStringLiteral("))");
}

} // namespace

struct VDatabase::RecordOrder {
    std::vector<uint32_t> rankOfId;  // record id -> 1 + its place in the order; 0 for no record
    std::vector<long long> idOfRank; // place -> record id
    // The places where the value of the first column changes (its type or
    // its bytes), beginning with 0: the records of one value stand
    // together; and that value where it is an integer.
    std::vector<uint32_t> firstColumnStarts;
    std::vector<std::optional<qint64>> firstColumnValues;
};

SearchRequest VDatabase::declaredNames(const SearchRequest &request) const
{
    VTable *table = Table(request.table);
    if (!table)
        throw VException(QStringLiteral("no table %1").arg(request.table));
    const auto name = [table](const QString &column) {
        VField *field = table->Field(column);
        if (!field)
            throw VException(QStringLiteral("no column %1 in table %2").arg(column, table->Name()));
        return field->Name();
    };
    SearchRequest r = request;
    r.table = table->Name();
    r.column = name(r.column);
    if (!r.filterColumn.isEmpty())
        r.filterColumn = name(r.filterColumn);
    for (QString &c : r.orderColumns)
        c = name(c);
    for (QString &c : r.columns)
        c = name(c);
    if (r.columns.isEmpty())
        throw VException(QStringLiteral("a search reads at least one column"));
    return r;
}

std::shared_ptr<VCursor> VDatabase::sortedSearch(const SearchRequest &r, std::shared_ptr<const Ids> ids,
                                                 VCursor::Plan plan)
{
    QString sql = QStringLiteral("SELECT ") + columnList(r.table, r.columns) + QStringLiteral(" FROM ")
        + quoted(r.table) + QStringLiteral(" WHERE ");
    if (ids)
        sql += idsCondition(r) + QStringLiteral(" AND ");
    sql += conditionOf(r) + QStringLiteral(" ORDER BY ");
    for (const QString &c : r.orderColumns)
        sql += quoted(r.table) + QLatin1Char('.') + quoted(c) + QStringLiteral(", ");
    sql += quoted(r.table) + QStringLiteral(".RecID");
    std::shared_ptr<VCursor> cursor(
        new VCursor(connection_, prepareBound(handle(), sql.toUtf8(), r.patterns, ids.get()), plan));
    cursor->bound_ = std::move(ids);
    cursor->FirstRecord();
    return cursor;
}

std::shared_ptr<const std::vector<long long>> VDatabase::checkedIds(const SearchRequest &r, const Ids &candidates)
{
    const QString sql = QStringLiteral("SELECT ") + quoted(r.table) + QStringLiteral(".RecID FROM ") + quoted(r.table)
        + QStringLiteral(" WHERE ") + idsCondition(r) + QStringLiteral(" AND ") + conditionOf(r);
    sqlite3_stmt *stmt = prepareBound(handle(), sql.toUtf8(), r.patterns, &candidates);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owner(stmt, sqlite3_finalize);
    auto ids = std::make_shared<Ids>();
    while (engine::step(stmt) == SQLITE_ROW)
        ids->push_back(sqlite3_column_int64(stmt, 0));
    std::sort(ids->begin(), ids->end());
    return ids;
}

namespace {

// Calls take(place) for the places in order until it returns false.
template<typename Take>
void forEachPlace(const Places &places, Take &&take)
{
    if (places.sorted) {
        for (const uint32_t place : places.list) {
            if (!take(place))
                return;
        }
        return;
    }
    for (size_t w = 0; w < places.bits.size(); ++w) {
        for (uint64_t bits = places.bits[w]; bits; bits &= bits - 1) {
            if (!take(uint32_t(w * 64 + size_t(std::countr_zero(bits)))))
                return;
        }
    }
}

// The groups of records (one value of the first order column each, with
// the values given) that the request's filter lets through.
std::vector<bool> groupsPassingFilter(const SearchRequest &r, const std::vector<std::optional<qint64>> &groupValues)
{
    std::vector<bool> allowed(groupValues.size(), true);
    if (!r.filterColumn.isEmpty()) {
        for (size_t g = 0; g < allowed.size(); ++g)
            allowed[g] = groupValues[g] && r.filterValues.contains(*groupValues[g]);
    }
    return allowed;
}

// The places in the order (rankOfId: record id -> 1 + its place, of
// records places in all) of the records of ids whose group (beginning at
// the places groupStarts) is allowed, and their count. Few places are
// listed to be sorted; many are set as the bits of a map, whose places come
// out in order without sorting them, but which costs a pass over a bit for
// every record of the table. Null when a record has no place.
std::shared_ptr<Places> placesOf(const Ids &ids, const std::vector<uint32_t> &rankOfId, size_t records,
                                 const std::vector<uint32_t> &groupStarts, const std::vector<bool> &allowed,
                                 qint64 &count)
{
    const size_t words = (records + 63) / 64;
    auto placed = std::make_shared<Places>();
    placed->sorted = ids.size() * kSortedPlacesPerWord < words;
    if (placed->sorted)
        placed->list.reserve(ids.size());
    else
        placed->bits.assign(words, 0);
    const bool someLeftOut = std::find(allowed.begin(), allowed.end(), false) != allowed.end();
    count = 0;
    // (The places of the ids a little ahead are fetched while one is read.)
    constexpr size_t kAhead = 16;
    for (size_t k = 0; k < ids.size(); ++k) {
        if (k + kAhead < ids.size() && ids[k + kAhead] >= 0 && size_t(ids[k + kAhead]) < rankOfId.size())
            __builtin_prefetch(&rankOfId[size_t(ids[k + kAhead])]);
        const long long id = ids[k];
        if (id < 0 || size_t(id) >= rankOfId.size() || rankOfId[size_t(id)] == 0)
            return nullptr;
        const uint32_t place = rankOfId[size_t(id)] - 1;
        if (someLeftOut
            && !allowed[size_t(std::upper_bound(groupStarts.begin(), groupStarts.end(), place) - groupStarts.begin()) - 1])
            continue;
        ++count;
        if (placed->sorted)
            placed->list.push_back(place);
        else
            placed->bits[place / 64] |= uint64_t(1) << (place % 64);
    }
    return placed;
}

// The record ids (idOfRank: place -> record id) of the first places, in
// order; of a list, only they are sorted.
std::shared_ptr<Ids> firstIdsOf(Places &placed, const std::vector<long long> &idOfRank, size_t first)
{
    if (placed.sorted) {
        std::vector<uint32_t> &list = placed.list;
        std::nth_element(list.begin(), list.begin() + long(first), list.end());
        std::sort(list.begin(), list.begin() + long(first));
        placed.sortedUpTo = first;
        for (size_t k = 0; k < first; ++k)
            __builtin_prefetch(&idOfRank[list[k]]);
    }
    auto prefix = std::make_shared<Ids>();
    prefix->reserve(first);
    forEachPlace(placed, [&](uint32_t place) {
        prefix->push_back(idOfRank[place]);
        return prefix->size() < first;
    });
    return prefix;
}

// The statement of the records of every place (count of them, their ids
// put in whole), for a reader that goes past the first ones. It may
// outlive the database object: it keeps what it needs.
std::function<sqlite3_stmt *()> everyPlaceStatement(std::shared_ptr<sqlite3> connection,
                                                    std::shared_ptr<StatementPool> pool, const QString &table,
                                                    const QStringList &columns, std::shared_ptr<Places> placed,
                                                    std::shared_ptr<const std::vector<long long>> idOfRank,
                                                    std::shared_ptr<Ids> whole, qint64 count)
{
    return [connection = std::move(connection), pool = std::move(pool), table, columns, placed = std::move(placed),
            idOfRank = std::move(idOfRank), whole = std::move(whole), count] {
        whole->reserve(size_t(count));
        if (placed->sorted && placed->sortedUpTo < placed->list.size()) {
            std::sort(placed->list.begin() + long(placed->sortedUpTo), placed->list.end());
            placed->sortedUpTo = placed->list.size();
        }
        forEachPlace(*placed, [&](uint32_t place) {
            whole->push_back((*idOfRank)[place]);
            return true;
        });
        return prepareBound(connection.get(), rowsOfIdsSql(table, columns), {}, whole.get(), pool.get());
    };
}

// The values of the records of ids from the rows kept in memory; empty
// when one of them is not there.
std::vector<CursorValue> rowsInMemory(const RowStore &rows, const Ids &ids, size_t columns)
{
    std::vector<CursorValue> values;
    rows.prefetch(ids);
    values.reserve(ids.size() * columns);
    for (const long long id : ids) {
        if (!rows.appendRow(id, values))
            return {};
    }
    return values;
}

} // namespace

std::shared_ptr<VCursor> VDatabase::orderedSearch(const SearchRequest &r, const Ids &ids,
                                                  std::shared_ptr<const RecordOrder> order,
                                                  std::shared_ptr<const RowStore> rows, VCursor::Plan plan)
{
    qint64 count = 0;
    const std::shared_ptr<Places> placed =
        placesOf(ids, order->rankOfId, order->idOfRank.size(), order->firstColumnStarts,
                 groupsPassingFilter(r, order->firstColumnValues), count);
    if (!placed)
        return nullptr;
    // Only the first records are read until a reader goes further.
    const size_t first = std::min(size_t(count), size_t(std::max(1, r.firstRecords)));
    const std::shared_ptr<Ids> prefix = firstIdsOf(*placed, order->idOfRank, first);
    auto whole = std::make_shared<Ids>();
    std::function<sqlite3_stmt *()> makeWhole =
        everyPlaceStatement(connection_, statements_, r.table, r.columns, placed,
                            std::shared_ptr<const std::vector<long long>>(order, &order->idOfRank), whole, count);

    std::vector<CursorValue> firstRows;
    if (rows && !prefix->empty())
        firstRows = rowsInMemory(*rows, *prefix, size_t(r.columns.size()));
    std::shared_ptr<VCursor> cursor;
    if (!firstRows.empty()) {
        cursor.reset(new VCursor(connection_, int(r.columns.size()), plan, count, std::move(firstRows), rows,
                                 std::move(makeWhole), whole));
    } else {
        cursor.reset(new VCursor(connection_,
                                 prepareBound(handle(), rowsOfIdsSql(r.table, r.columns), {}, prefix.get(),
                                              statements_.get()),
                                 plan));
        cursor->bound_ = prefix;
        cursor->setPrefix(count, qint64(first), std::move(makeWhole), whole);
    }
    cursor->pool_ = statements_;
    cursor->FirstRecord();
    return cursor;
}

std::shared_ptr<VCursor> VDatabase::Search(const SearchRequest &request)
{
    if (!IsOpen())
        throw VException(QStringLiteral("the database is not open"));
    const SearchRequest r = declaredNames(request);

    // While Open's worker still builds the index or the order, the search
    // does not wait for them.
    std::shared_ptr<const SearchIndex> index;
    if (useIndex_ && readOnly_ && !r.patterns.isEmpty() && isPrepared(indexKey(r.table, r.column)))
        index = indexOf(r.table, r.column, Use::IfReady);
    if (!index)
        return sortedSearch(r, nullptr, VCursor::Plan::Scan);

    // The records any pattern matches; exact when the index decided every
    // pattern, otherwise candidates that REGEX still checks.
    std::optional<SearchIndex::Matches> matches = index->matchesAny(r.patterns);
    if (!matches) // every record may match
        return sortedSearch(r, nullptr, VCursor::Plan::Scan);
    const bool exact = matches->exact;
    auto found = std::make_shared<const Ids>(std::move(matches->ids));

    std::shared_ptr<const RecordOrder> order;
    if (isPrepared(orderKey(r.table, r.orderColumns)))
        order = orderOf(r.table, r.orderColumns, Use::IfReady);
    const bool filterByOrder = r.filterColumn.isEmpty()
        || (!r.orderColumns.isEmpty() && r.filterColumn.compare(r.orderColumns.front(), Qt::CaseInsensitive) == 0);
    if (order && filterByOrder) {
        std::shared_ptr<const Ids> ids = exact ? found : checkedIds(r, *found);
        std::shared_ptr<const RowStore> rows;
        if (isPrepared(rowsKey(r.table, r.columns)))
            rows = rowsOf(r.table, r.columns, Use::IfReady);
        if (auto cursor = orderedSearch(r, *ids, order, std::move(rows),
                                        exact ? VCursor::Plan::Decided : VCursor::Plan::Ordered))
            return cursor;
    }
    return sortedSearch(r, found, VCursor::Plan::Restricted);
}

template<typename T>
std::optional<std::shared_ptr<const T>> VDatabase::builtOrNull(const std::map<QString, std::shared_ptr<const T>> &built,
                                                               const QString &key, Use use)
{
    const auto find = [&]() -> std::optional<std::shared_ptr<const T>> {
        std::lock_guard lock(mutex_);
        auto found = built.find(key);
        if (found == built.end())
            return std::nullopt;
        return found->second;
    };
    if (auto value = find())
        return value;
    if (use == Use::IfReady && stillPreparing(key))
        return std::shared_ptr<const T>();
    if (use != Use::OnWorker) {
        waitForPreparing(key);
        return find();
    }
    return std::nullopt;
}

std::shared_ptr<const RowStore> VDatabase::rowsOf(const QString &table, const QStringList &columns, Use use)
{
    const QString key = rowsKey(table, columns);
    if (auto rows = builtOrNull(rows_, key, use))
        return *rows;
    const Statement records = everyRecord(handle(), table, columns, QStringLiteral("RecID"));
    std::vector<int> fields;
    std::shared_ptr<ImageRecords> image = recordsInImage(table, columns, fields);
    auto rows = RowStore::build(records.get(), use == Use::OnWorker ? &stopPreparing_ : nullptr, std::move(image),
                                std::move(fields));
    std::lock_guard lock(mutex_);
    rows_.emplace(key, rows);
    return rows;
}

std::shared_ptr<ImageRecords> VDatabase::recordsInImage(const QString &table, const QStringList &columns,
                                                         std::vector<int> &fields)
{
    // The trees of the image SQLite reads in place (it never moves: the
    // database is read-only), walked when the file opened.
    if (!trees_)
        return nullptr;
    sqlite3 *db = handle();
    // The table's first page, and the record field of each column: its
    // place among the table's columns, as long as none is computed at each
    // reading (such a column is not stored in its place).
    const QByteArray name = table.toUtf8();
    Statement root(engine::prepared(db, "SELECT rootpage FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
                   sqlite3_finalize);
    sqlite3_stmt *stmt = root.get();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        return nullptr;
    const sqlite3_int64 rootPage = sqlite3_column_int64(stmt, 0);
    if (rootPage <= 0 || rootPage > UINT32_MAX)
        return nullptr;
    const QByteArray info = "PRAGMA table_xinfo(" + quoted(table).toUtf8() + ")";
    Statement columnsOf(engine::prepared(db, info.constData(), int(info.size())), sqlite3_finalize);
    stmt = columnsOf.get();
    QStringList names;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (sqlite3_column_int(stmt, 6) == 2) // hidden 2: a virtual column
            return nullptr;
        names << columnText(stmt, 1);
    }
    fields.clear();
    for (const QString &column : columns) {
        const auto at = std::find_if(names.begin(), names.end(), [&](const QString &n) {
            return n.compare(column, Qt::CaseInsensitive) == 0;
        });
        if (at == names.end())
            return nullptr;
        fields.push_back(int(at - names.begin()));
    }
    return std::make_shared<ImageRecords>(trees_, uint32_t(rootPage), connection_);
}

std::shared_ptr<const VDatabase::RecordOrder> VDatabase::orderOf(const QString &table, const QStringList &columns,
                                                                Use use)
{
    const QString key = orderKey(table, columns);
    // (A table whose ids are too sparse keeps null as its order.)
    if (auto order = builtOrNull(orders_, key, use))
        return *order;
    sqlite3 *db = handle();
    // Records that sort equal stand by their ids.
    const Statement records = everyRecord(db, table, columns, quotedList(columns) + QStringLiteral(", RecID"));
    sqlite3_stmt *stmt = records.get();
    auto order = std::make_shared<RecordOrder>();
    std::pair<int, QByteArray> previousFirst;
    long long maxId = 0;
    while (engine::step(stmt) == SQLITE_ROW) {
        if (use == Use::OnWorker && stopPreparing_)
            throw VException(QStringLiteral("stopped"));
        const long long id = sqlite3_column_int64(stmt, 0);
        // Numbers compare by value, whatever their storage; texts by their
        // bytes (the columns' collations hold only identical texts equal).
        const int type = sqlite3_column_type(stmt, 1);
        std::pair<int, QByteArray> first;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            const double value = sqlite3_column_double(stmt, 1);
            first = {SQLITE_FLOAT, QByteArray(reinterpret_cast<const char *>(&value), sizeof value)};
        } else {
            first = {type, QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, 1)), sqlite3_column_bytes(stmt, 1))};
        }
        const auto place = uint32_t(order->idOfRank.size());
        if (place == 0 || first != previousFirst) {
            order->firstColumnStarts.push_back(place);
            order->firstColumnValues.push_back(type == SQLITE_INTEGER ? std::optional(qint64(sqlite3_column_int64(stmt, 1)))
                                                                      : std::nullopt);
        }
        order->idOfRank.push_back(id);
        previousFirst = std::move(first);
        if (id < 0)
            maxId = std::numeric_limits<long long>::max();
        else if (maxId != std::numeric_limits<long long>::max())
            maxId = std::max(maxId, id);
    }
    const auto count = uint32_t(order->idOfRank.size());
    std::shared_ptr<const RecordOrder> result;
    if (maxId <= 4 * qint64(count) + 1024) { // (never when an id is negative)
        order->rankOfId.assign(size_t(maxId) + 1, 0);
        for (uint32_t k = 0; k < count; ++k)
            order->rankOfId[size_t(order->idOfRank[k])] = k + 1;
        result = order;
    }
    std::lock_guard lock(mutex_);
    orders_.emplace(key, result);
    return result;
}

std::shared_ptr<VCursor> VDatabase::SqlSelect(const QString &statement, int, int, int)
{
    if (!IsOpen())
        throw VException(QStringLiteral("the database is not open"));
    const TranslatedSql translated = SqlTranslator::translate(statement);
    std::shared_ptr<VCursor> cursor(
        new VCursor(connection_, prepareBound(handle(), translated.sql.toUtf8(), translated.parameters, nullptr)));
    cursor->FirstRecord();
    return cursor;
}

void VDatabase::BeginTransaction()
{
    if (!IsOpen())
        throw VException(QStringLiteral("the database is not open"));
    execute(handle(), "BEGIN");
}

void VDatabase::Commit()
{
    if (!IsOpen())
        throw VException(QStringLiteral("the database is not open"));
    execute(handle(), "COMMIT");
}
