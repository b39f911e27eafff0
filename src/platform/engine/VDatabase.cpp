#include "platform/engine/VDatabase.h"

#include "platform/core/AtomicFile.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/SealedImage.h"
#include "platform/engine/SearchIndex.h"
#include "platform/engine/SqlTranslator.h"
#include "platform/engine/SqliteExtensions.h"
#include "platform/engine/VException.h"
#include "platform/engine/VField.h"
#include "platform/engine/VTable.h"

#include <QFileInfo>
#include <sodium.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>
#include <sqlite3.h>

namespace {

[[noreturn]] void raise(sqlite3 *db)
{
    throw VException(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db));
}

void execute(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        const int code = sqlite3_extended_errcode(db);
        sqlite3_free(error);
        throw VException(message, code);
    }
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

// A new connection to an empty database in memory, with the engine's
// functions and limits.
std::shared_ptr<sqlite3> newConnection()
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw VException(message, rc);
    }
    engine::connectionOpened();
    std::shared_ptr<sqlite3> connection(db, [](sqlite3 *p) {
        sqlite3_close_v2(p);
        engine::connectionClosed();
    });
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A text or record (stored, bound or computed) and a statement's text
    // are as long as the engine writes them at most.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, VDatabase::kMaxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, VDatabase::kMaxValueBytes);
    engine::registerExtensions(db);
    return connection;
}

QString columnText(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

} // namespace

VDatabase::VDatabase(int storageType)
    : storageType_(storageType), useIndex_(qEnvironmentVariableIntValue("DICTIONARY_NO_INDEX") != 1)
{
}

VDatabase::~VDatabase()
{
    stopPreparing();
    // The tables may be gone already (they are members of the subclass);
    // each finalizes its own statements, and SQLite closes the connection
    // once the last statement is finalized.
    connection_.reset();
}

void VDatabase::Encrypt(const QString &key, int mode)
{
    key_ = key;
    encryptionMode_ = mode;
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
    connection_ = newConnection();
    if (const qint64 cache = engine::cacheSize(); cache > 0) {
        const QByteArray pragma = "PRAGMA cache_size = -" + QByteArray::number(std::max<qint64>(1, cache / 1024));
        execute(handle(), pragma.constData());
    }
}

void VDatabase::Create(const QString &file, int, int, int)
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
#ifdef __GLIBC__
    // A lookup of one letter works on lists of some megabytes: kept in the
    // heap between lookups, instead of new pages from the system each time
    // (larger blocks, such as those of building the search index, still go
    // back to the system when freed).
    static std::once_flag tuned;
    std::call_once(tuned, [] {
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
#endif
    const QByteArray key = derivedKey();
    // The image read ahead of this file with this key is taken (raising
    // what its reading raised); otherwise the file is read now.
    const bool readAlready = readAhead && readAhead->matches(file, key);
    ImageReadAhead::Image image;
    if (readAlready)
        image = readAhead->take();
    readAhead.reset();
    if (!readAlready)
        image = ImageReadAhead::read(file, key);

    openConnection();
    try {
        sqlite3 *db = handle();
        const qsizetype imageSize = image.size();
        const qsizetype capacity = image.capacity();
        // SQLite owns the buffer from here, even when this call fails.
        const int rc = sqlite3_deserialize(db, "main", image.release(), imageSize, capacity,
                                           SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
        if (rc != SQLITE_OK)
            raise(db);
        // Pages are read where they lie in the image instead of being
        // copied into the page cache first.
        const QByteArray mmap = "PRAGMA mmap_size = " + QByteArray::number(capacity);
        execute(db, mmap.constData());
        file_ = file;
        readOnly_ = true;
        checkSchema();
        tablesOpened();
    } catch (...) {
        Close();
        throw;
    }
    startPreparing();
}

void VDatabase::setPreparedSearch(const QString &table, const QString &column, const QStringList &orderColumns)
{
    preparedSearch_ = PreparedSearch{table, column, orderColumns};
}

namespace {
QString indexKey(const QString &table, const QString &column)
{
    return (table + QLatin1Char('.') + column).toLower();
}
QString orderKey(const QString &table, const QStringList &columns)
{
    return (table + QLatin1Char('.') + columns.join(QLatin1Char(','))).toLower();
}
} // namespace

bool VDatabase::isPrepared(const QString &key)
{
    if (preparedSearch_
        && (key == indexKey(preparedSearch_->table, preparedSearch_->column)
            || key == orderKey(preparedSearch_->table, preparedSearch_->orderColumns)))
        return true;
    std::lock_guard lock(mutex_);
    return indexes_.count(key) > 0 || orders_.count(key) > 0;
}

void VDatabase::startPreparing()
{
    if (!preparedSearch_ || !useIndex_)
        return;
    const PreparedSearch search = *preparedSearch_;
    std::lock_guard lock(preparingMutex_);
    stopPreparing_ = false;
    preparingKeys_ = {indexKey(search.table, search.column), orderKey(search.table, search.orderColumns)};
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
        } catch (...) {
        }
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

void VDatabase::checkSchema()
{
    // A file that unseals but does not hold our tables is not ours, nor is
    // one whose tables differ from ours in anything: a column computed by
    // the file's own expression, a view, a trigger or an index could make
    // every read of a record compute anything.
    std::map<QString, QString> expected; // table name -> its CREATE TABLE
    for (const VTable *t : tables_)
        expected.emplace(t->Name(), t->createStatement());
    sqlite3 *db = handle();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema", -1, &stmt, nullptr) != SQLITE_OK)
        raise(db);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owner(stmt, sqlite3_finalize);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString type = columnText(stmt, 0);
        const QString name = columnText(stmt, 1);
        const auto found = expected.find(name);
        if (type != QLatin1String("table") || found == expected.end() || columnText(stmt, 2) != name
            || columnText(stmt, 3) != found->second)
            throw VException(QStringLiteral("the file is not a dictionary database (its %1 %2 is not ours)").arg(type, name));
        expected.erase(found);
    }
    if (rc != SQLITE_DONE)
        raise(db);
    if (!expected.empty())
        throw VException(QStringLiteral("the file is not a dictionary database (table %1 is missing)")
                             .arg(expected.begin()->first));
}

void VDatabase::tablesOpened()
{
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

void VDatabase::Close()
{
    stopPreparing();
    for (VTable *t : tables_)
        t->finalizeStatements();
    connection_.reset();
    {
        std::lock_guard discovering(discoveryMutex_);
        discovery_.reset();
    }
    std::lock_guard lock(mutex_);
    indexes_.clear();
    orders_.clear();
    restReads_.clear();
    readOnly_ = false;
}

std::shared_ptr<const SearchIndex> VDatabase::indexOf(const QString &table, const QString &column, Use use)
{
    const QString key = indexKey(table, column);
    const auto built = [&]() -> std::shared_ptr<const SearchIndex> {
        std::lock_guard lock(mutex_);
        auto found = indexes_.find(key);
        return found != indexes_.end() ? found->second : nullptr;
    };
    if (auto index = built())
        return index;
    if (use == Use::IfReady && stillPreparing(key))
        return nullptr;
    if (use != Use::OnWorker) {
        waitForPreparing(key);
        if (auto index = built())
            return index;
    }
    auto index = SearchIndex::build(handle(), table, column, use == Use::OnWorker ? &stopPreparing_ : nullptr);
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
    return preparedSearch_->orderColumns.isEmpty() || prepareOrder(preparedSearch_->table, preparedSearch_->orderColumns);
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
using Condition = TranslatedSql::Condition;

// The candidates of a condition for the records of one table alias: null
// stands for every record. A leaf's list is shared, not copied.
using IdsPtr = std::shared_ptr<const Ids>;

IdsPtr candidatesOf(const Condition &c, const std::vector<IdsPtr> &leaves)
{
    switch (c.kind) {
    case Condition::Kind::Other:
        return nullptr;
    case Condition::Kind::Regex:
        return leaves[size_t(c.regex)];
    case Condition::Kind::And: {
        // Any one part's records hold the whole condition's; the
        // intersection of all of them is the closest.
        IdsPtr result;
        for (const auto &child : c.children) {
            IdsPtr part = candidatesOf(child, leaves);
            if (!part || part == result)
                continue;
            if (!result) {
                result = std::move(part);
            } else {
                auto both = std::make_shared<Ids>();
                std::set_intersection(result->begin(), result->end(), part->begin(), part->end(),
                                      std::back_inserter(*both));
                result = std::move(both);
            }
        }
        return result;
    }
    case Condition::Kind::Or: {
        IdsPtr result;
        for (const auto &child : c.children) {
            IdsPtr part = candidatesOf(child, leaves);
            if (!part)
                return nullptr;
            if (!result || result->empty()) {
                result = std::move(part);
            } else if (!part->empty() && part != result) {
                auto either = std::make_shared<Ids>();
                std::set_union(result->begin(), result->end(), part->begin(), part->end(),
                               std::back_inserter(*either));
                result = std::move(either);
            }
        }
        return result;
    }
    }
    return nullptr;
}

bool holdsRegex(const Condition &c)
{
    if (c.kind == Condition::Kind::Regex)
        return true;
    return std::any_of(c.children.begin(), c.children.end(), holdsRegex);
}

// Whether the condition is made only of REGEX conditions that the index
// decided.
bool decidedByIndex(const Condition &c, const std::vector<bool> &decided)
{
    switch (c.kind) {
    case Condition::Kind::Other:
        return false;
    case Condition::Kind::Regex:
        return decided[size_t(c.regex)];
    case Condition::Kind::And:
    case Condition::Kind::Or:
        return std::all_of(c.children.begin(), c.children.end(),
                           [&](const Condition &child) { return decidedByIndex(child, decided); });
    }
    return false;
}

} // namespace

VDatabase::Restriction VDatabase::restriction(const TranslatedSql &translated)
{
    Restriction out;
    if (!useIndex_ || !readOnly_ || !translated.plan || translated.regexConditions.empty())
        return out;
    const TranslatedSql::Plan &plan = *translated.plan;
    // The table alias of the first REGEX condition that names a column of
    // a table of the statement; the conditions on other aliases count as
    // any other condition.
    std::vector<IdsPtr> leaves(translated.regexConditions.size());
    std::vector<bool> decided(translated.regexConditions.size(), false);
    struct Answer {
        IdsPtr ids;
        bool exact = false;
    };
    std::map<QString, Answer> byPattern;
    SearchIndex::CandidateMemo memo;
    for (size_t k = 0; k < translated.regexConditions.size(); ++k) {
        const auto &condition = translated.regexConditions[k];
        QString subjectAlias;
        QString column = condition.subject;
        const qsizetype dot = condition.subject.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            subjectAlias = condition.subject.left(dot);
            column = condition.subject.mid(dot + 1);
        } else if (plan.tables.size() == 1) {
            subjectAlias = plan.tables.front().first;
        }
        if (column.isEmpty() || column.contains(QLatin1Char('.')) || subjectAlias.isEmpty())
            continue;
        QString table;
        int aliasMatches = 0;
        for (const auto &[a, t] : plan.tables) {
            if (a.compare(subjectAlias, Qt::CaseInsensitive) == 0) {
                table = t;
                ++aliasMatches;
            }
        }
        if (aliasMatches != 1)
            continue;
        if (out.alias.isEmpty()) {
            VTable *declared = Table(table);
            if (!declared || !declared->Field(column))
                continue;
            out.alias = subjectAlias;
            out.table = declared->Name();
        } else if (subjectAlias.compare(out.alias, Qt::CaseInsensitive) != 0) {
            continue;
        }
        VField *field = Table(out.table)->Field(column);
        if (!field || !isPrepared(indexKey(out.table, field->Name())))
            continue;
        // While Open's worker still builds the index, the condition is left
        // to the scan.
        const std::shared_ptr<const SearchIndex> index = indexOf(out.table, field->Name(), Use::IfReady);
        if (!index)
            continue;
        const QString key = column.toLower() + QLatin1Char('\n') + condition.pattern;
        auto found = byPattern.find(key);
        if (found == byPattern.end()) {
            Answer answer;
            if (auto told = index->matches(condition.pattern, &memo)) {
                answer.ids = std::make_shared<const Ids>(std::move(told->ids));
                answer.exact = told->exact;
            }
            found = byPattern.emplace(key, std::move(answer)).first;
        }
        leaves[k] = found->second.ids;
        decided[k] = found->second.exact;
    }
    if (out.alias.isEmpty())
        return out;

    // "rest AND parts", where the index decided every part that holds a
    // REGEX condition: the parts' records are exactly the intersection of
    // theirs.
    std::vector<const Condition *> parts;
    if (plan.where.kind == Condition::Kind::And) {
        for (const Condition &child : plan.where.children)
            parts.push_back(&child);
    } else {
        parts.push_back(&plan.where);
    }
    IdsPtr exact;
    QString rest = translated.sql.mid(plan.whereStart, plan.whereEnd - plan.whereStart);
    bool allDecided = true;
    for (auto part = parts.rbegin(); part != parts.rend() && allDecided; ++part) {
        if (!holdsRegex(**part))
            continue;
        allDecided = decidedByIndex(**part, decided);
        if (!allDecided)
            break;
        IdsPtr ids = candidatesOf(**part, leaves);
        if (!exact) {
            exact = std::move(ids);
        } else if (ids != exact) {
            auto both = std::make_shared<Ids>();
            std::set_intersection(exact->begin(), exact->end(), ids->begin(), ids->end(), std::back_inserter(*both));
            exact = std::move(both);
        }
        const qsizetype start = (*part)->start - plan.whereStart;
        const qsizetype end = std::min((*part)->end, plan.whereEnd) - plan.whereStart;
        rest.replace(start, end - start, QStringLiteral(" 1 "));
    }
    if (allDecided && exact) {
        out.ids = std::move(exact);
        out.rest = rest;
        return out;
    }
    out.ids = candidatesOf(plan.where, leaves);
    return out;
}

namespace {

// The statement, with its literals and the list of record ids (when not
// null) bound.
sqlite3_stmt *prepareBound(sqlite3 *db, const QByteArray &sql, const TranslatedSql &translated,
                           const std::vector<long long> *ids)
{
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK)
        raise(db);
    if (!stmt)
        throw VException(QStringLiteral("empty statement"));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owner(stmt, sqlite3_finalize);
    if (!sqlite3_stmt_readonly(stmt))
        throw VException(QStringLiteral("SqlSelect runs only statements that read: %1").arg(translated.sql));
    bindParameters(stmt, translated.parameters);
    if (ids) {
        static_assert(std::is_same_v<long long, sqlite3_int64>);
        sqlite3_bind_pointer(stmt, int(translated.parameters.size()) + 1, const_cast<std::vector<long long> *>(ids),
                             engine::kRowidListType, nullptr);
    }
    return owner.release();
}

} // namespace

QByteArray VDatabase::restrictedSql(const TranslatedSql &translated, const Restriction &restricted,
                                    const std::vector<long long> *ids, const QString &selectHead)
{
    if (!ids && selectHead.isEmpty())
        return translated.sql.toUtf8();
    // Only the records the index found are read; every condition of the
    // statement still decides on each of them, but for the parts the index
    // decided, which hold for every record of the restriction.
    const TranslatedSql::Plan &plan = *translated.plan;
    const QString condition = restricted.rest && ids ? *restricted.rest
                                                     : translated.sql.mid(plan.whereStart, plan.whereEnd - plan.whereStart);
    QString text = selectHead.isEmpty() ? translated.sql.left(plan.whereStart)
                                        : selectHead + QLatin1Char(' ')
            + translated.sql.mid(plan.fromStart, plan.whereStart - plan.fromStart);
    if (ids) {
        text += QStringLiteral("[%1].RecID IN (SELECT value FROM dict_rowids(?%2)) AND (")
                    .arg(restricted.alias)
                    .arg(translated.parameters.size() + 1)
            + condition + QLatin1Char(')');
    } else {
        text += condition;
    }
    if (selectHead.isEmpty())
        text += translated.sql.mid(plan.whereEnd);
    return text.toUtf8();
}

sqlite3_stmt *VDatabase::prepareRestricted(const TranslatedSql &translated, const Restriction &restricted,
                                           const std::vector<long long> *ids, const QString &selectHead)
{
    return prepareBound(handle(), restrictedSql(translated, restricted, ids, selectHead), translated, ids);
}

struct VDatabase::RecordOrder {
    std::vector<uint32_t> rankOfId;  // record id -> 1 + its place in the order; 0 for no record
    std::vector<long long> idOfRank; // place -> record id
    // place -> one past the last place whose record sorts equal to it
    // (the records that ORDER BY leaves in no particular order)
    std::vector<uint32_t> equalEnd;
    // The places where the value of the first column changes (its type or
    // its bytes), beginning with 0: the records of one value stand together.
    std::vector<uint32_t> firstColumnStarts;
};

std::shared_ptr<const VDatabase::RecordOrder> VDatabase::orderOf(const QString &table, const QStringList &columns,
                                                                Use use)
{
    const QString key = orderKey(table, columns);
    // (A table whose ids are too sparse keeps null as its order.)
    const auto built = [&]() -> std::optional<std::shared_ptr<const RecordOrder>> {
        std::lock_guard lock(mutex_);
        auto found = orders_.find(key);
        if (found == orders_.end())
            return std::nullopt;
        return found->second;
    };
    if (auto order = built())
        return *order;
    if (use == Use::IfReady && stillPreparing(key))
        return nullptr;
    if (use != Use::OnWorker) {
        waitForPreparing(key);
        if (auto order = built())
            return *order;
    }
    sqlite3 *db = handle();
    QString list;
    for (const QString &c : columns)
        list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1Char('[') + c + QLatin1Char(']');
    const QByteArray sql = QStringLiteral("SELECT RecID, %1 FROM [%2] ORDER BY %1").arg(list, table).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        raise(db);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owner(stmt, sqlite3_finalize);
    auto order = std::make_shared<RecordOrder>();
    // Two neighbours sort equal unless some column differs in type or value.
    std::vector<std::pair<int, QByteArray>> previous;
    std::pair<int, QByteArray> previousFirst;
    long long maxId = 0;
    int rc;
    uint32_t groupStart = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (use == Use::OnWorker && stopPreparing_)
            throw VException(QStringLiteral("stopped"));
        const long long id = sqlite3_column_int64(stmt, 0);
        std::vector<std::pair<int, QByteArray>> current;
        std::pair<int, QByteArray> first;
        for (int c = 1; c <= int(columns.size()); ++c) {
            const int type = sqlite3_column_type(stmt, c);
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                // Numbers compare by value, whatever their storage.
                const double value = sqlite3_column_double(stmt, c);
                current.emplace_back(SQLITE_FLOAT, QByteArray(reinterpret_cast<const char *>(&value), sizeof value));
            } else {
                // Texts: the columns' collations hold only identical texts equal.
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(stmt, c));
                current.emplace_back(type, QByteArray(bytes, sqlite3_column_bytes(stmt, c)));
            }
            if (c == 1) {
                first = {type, current.back().second};
                if (type == SQLITE_INTEGER) {
                    const qint64 value = sqlite3_column_int64(stmt, c);
                    first.second = QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
                }
            }
        }
        const auto place = uint32_t(order->idOfRank.size());
        if (place == 0 || current != previous) {
            for (uint32_t k = groupStart; k < place; ++k)
                order->equalEnd[k] = place;
            groupStart = place;
        }
        if (place == 0 || first != previousFirst)
            order->firstColumnStarts.push_back(place);
        order->equalEnd.push_back(0);
        order->idOfRank.push_back(id);
        previous = std::move(current);
        previousFirst = std::move(first);
        if (id < 0)
            maxId = std::numeric_limits<long long>::max();
        else if (maxId != std::numeric_limits<long long>::max())
            maxId = std::max(maxId, id);
    }
    if (rc != SQLITE_DONE)
        raise(db);
    const auto count = uint32_t(order->idOfRank.size());
    for (uint32_t k = groupStart; k < count; ++k)
        order->equalEnd[k] = count;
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

namespace {
// Records sorted by SQLite for the first records of an ordered statement.
constexpr size_t kSortedPrefix = 128;

// What a condition reads when SQLite prepares it: the columns of each
// table, and whether it calls any function.
struct ConditionReads {
    std::vector<std::pair<QString, QString>> columns; // (table, column)
    bool callsFunction = false;
};

int recordReads(void *context, int action, const char *table, const char *column, const char *, const char *)
{
    auto *reads = static_cast<ConditionReads *>(context);
    if (action == SQLITE_READ)
        reads->columns.emplace_back(QString::fromUtf8(table ? table : ""), QString::fromUtf8(column ? column : ""));
    else if (action == SQLITE_FUNCTION)
        reads->callsFunction = true;
    return SQLITE_OK;
}
} // namespace

bool VDatabase::orderColumns(const TranslatedSql &translated, QString *alias, QString *table,
                             QStringList *columns) const
{
    if (!translated.plan || translated.plan->orderBy.isEmpty())
        return false;
    const TranslatedSql::Plan &plan = *translated.plan;
    // Every ORDER BY name a column of one table of the statement.
    alias->clear();
    columns->clear();
    for (const QString &name : plan.orderBy) {
        // Only qualified names: a plain name may stand for a column of the
        // result instead.
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return false;
        const QString a = name.left(dot);
        const QString column = name.mid(dot + 1);
        if (a.isEmpty() || (!alias->isEmpty() && a.compare(*alias, Qt::CaseInsensitive) != 0))
            return false;
        *alias = a;
        *columns << column;
    }
    int aliasMatches = 0;
    for (const auto &[a, t] : plan.tables) {
        if (a.compare(*alias, Qt::CaseInsensitive) == 0) {
            *table = t;
            ++aliasMatches;
        }
    }
    VTable *declared = aliasMatches == 1 ? Table(*table) : nullptr;
    if (!declared)
        return false;
    *table = declared->Name();
    for (QString &c : *columns) {
        VField *field = declared->Field(c);
        if (!field)
            return false;
        c = field->Name();
    }
    return true;
}

std::shared_ptr<VCursor> VDatabase::prefixCursor(const TranslatedSql &translated, const Restriction &restricted,
                                                 const RecordOrder &order, std::vector<uint32_t> &places,
                                                 const std::function<qint64(uint32_t)> &rowsOf, qint64 count,
                                                 VCursor::Plan plan)
{
    // The first records and every record that sorts equal to the last of
    // them: the statement over just these records gives the whole
    // statement's first rows.
    uint32_t end = UINT32_MAX;
    if (places.size() > kSortedPrefix) {
        std::nth_element(places.begin(), places.begin() + (kSortedPrefix - 1), places.end());
        end = order.equalEnd[places[kSortedPrefix - 1]];
    }
    auto prefix = std::make_shared<std::vector<long long>>();
    qint64 prefixRows = 0;
    for (const uint32_t p : places) {
        if (p < end) {
            prefix->push_back(order.idOfRank[p]);
            prefixRows += rowsOf ? rowsOf(p) : 1;
        }
    }
    std::sort(prefix->begin(), prefix->end());
    prefix->erase(std::unique(prefix->begin(), prefix->end()), prefix->end());

    sqlite3_stmt *first = prepareRestricted(translated, restricted, prefix.get());
    std::shared_ptr<VCursor> cursor(new VCursor(connection_, first, plan));
    cursor->bound_ = prefix;
    if (prefixRows < count) {
        // Prepared only when a reader goes past the first rows; the cursor
        // may outlive this database object, so it keeps what it needs.
        cursor->setPrefix(count, prefixRows,
                          [connection = connection_, sql = restrictedSql(translated, restricted, restricted.ids.get()),
                           translated, ids = restricted.ids] {
                              return prepareBound(connection.get(), sql, translated, ids.get());
                          },
                          restricted.ids);
    } else {
        cursor->setPrefix(count, prefixRows, nullptr, nullptr);
    }
    cursor->FirstRecord();
    return cursor;
}

std::shared_ptr<VCursor> VDatabase::orderedSelect(const TranslatedSql &translated, const Restriction &restricted)
{
    QString alias;
    QString table;
    QStringList columns;
    if (!useIndex_ || !readOnly_ || !restricted.ids || !orderColumns(translated, &alias, &table, &columns)
        || alias.compare(restricted.alias, Qt::CaseInsensitive) != 0 || !isPrepared(orderKey(table, columns)))
        return nullptr;
    // While Open's worker still builds the order, SQLite sorts the result.
    const std::shared_ptr<const RecordOrder> order = orderOf(table, columns, Use::IfReady);
    if (!order)
        return nullptr;

    // Every record of the result, by its place in the order; the result
    // need not be sorted to be counted.
    std::vector<uint32_t> places;
    {
        sqlite3_stmt *match = prepareRestricted(translated, restricted, restricted.ids.get(),
                                                QStringLiteral("SELECT [%1].RecID").arg(alias));
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owner(match, sqlite3_finalize);
        int rc;
        while ((rc = sqlite3_step(match)) == SQLITE_ROW) {
            const long long id = sqlite3_column_int64(match, 0);
            if (id < 0 || size_t(id) >= order->rankOfId.size() || order->rankOfId[size_t(id)] == 0)
                return nullptr;
            places.push_back(order->rankOfId[size_t(id)] - 1);
        }
        if (rc != SQLITE_DONE)
            raise(handle());
    }
    const auto count = qint64(places.size());
    Restriction aliased = restricted;
    aliased.alias = alias;
    return prefixCursor(translated, aliased, *order, places, nullptr, count, VCursor::Plan::Ordered);
}

std::optional<bool> VDatabase::restReads(const QString &fromAndRest, const QString &table, const QString &column)
{
    const QString key = table + QLatin1Char('\n') + column + QLatin1Char('\n') + fromAndRest;
    {
        std::lock_guard lock(mutex_);
        if (const auto found = restReads_.find(key); found != restReads_.end())
            return found->second;
    }
    std::optional<bool> answer = false;
    const QByteArray probe = (QStringLiteral("SELECT 1 ") + fromAndRest).toUtf8();
    ConditionReads reads;
    int rc;
    {
        // The probe is prepared, not run, so the declared tables without
        // their records tell the same; on a connection of its own, the
        // authorizer sees no statement but the probe.
        std::lock_guard discovering(discoveryMutex_);
        if (!discovery_) {
            std::shared_ptr<sqlite3> connection = newConnection();
            for (const VTable *t : tables_)
                execute(connection.get(), t->createStatement().toUtf8().constData());
            discovery_ = std::move(connection);
        }
        sqlite3 *db = discovery_.get();
        sqlite3_set_authorizer(db, recordReads, &reads);
        sqlite3_stmt *stmt = nullptr;
        rc = sqlite3_prepare_v2(db, probe.constData(), int(probe.size()), &stmt, nullptr);
        sqlite3_set_authorizer(db, nullptr, nullptr);
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_OK || reads.callsFunction)
        answer = std::nullopt;
    for (const auto &[t, c] : reads.columns) {
        // (An empty name: the table is read, but none of its columns.)
        if (!answer || c.isEmpty() || t.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            answer = true;
        else
            answer = std::nullopt;
    }
    std::lock_guard lock(mutex_);
    if (restReads_.size() >= 256)
        restReads_.clear();
    restReads_.emplace(key, answer);
    return answer;
}

std::shared_ptr<VCursor> VDatabase::decidedSelect(const TranslatedSql &translated, const Restriction &restricted)
{
    QString alias;
    QString table;
    QStringList columns;
    if (!restricted.rest || !restricted.ids || !orderColumns(translated, &alias, &table, &columns)
        || alias.compare(restricted.alias, Qt::CaseInsensitive) != 0)
        return nullptr;
    const TranslatedSql::Plan &plan = *translated.plan;
    int tableCount = 0;
    for (const auto &[a, t] : plan.tables)
        tableCount += t.compare(table, Qt::CaseInsensitive) == 0 ? 1 : 0;
    if (tableCount != 1)
        return nullptr;
    if (!isPrepared(orderKey(table, columns)))
        return nullptr;
    const std::shared_ptr<const RecordOrder> order = orderOf(table, columns, Use::IfReady);
    if (!order)
        return nullptr;
    const QString from = translated.sql.mid(plan.fromStart, plan.whereStart - plan.fromStart);
    sqlite3 *db = handle();

    // The rest of the condition may read the first column of the order of
    // the restricted table and nothing else of it: then it holds alike for
    // every record of one value of that column.
    const std::optional<bool> readsFirstColumn = restReads(from + *restricted.rest, table, columns.front());
    if (!readsFirstColumn)
        return nullptr;

    // The records by their places, and how many of them each value of the
    // first column has.
    const std::vector<uint32_t> &starts = order->firstColumnStarts;
    auto groupOf = [&](uint32_t place) {
        return *readsFirstColumn ? size_t(std::upper_bound(starts.begin(), starts.end(), place) - starts.begin() - 1)
                                 : size_t(0);
    };
    std::vector<uint32_t> places;
    places.reserve(restricted.ids->size());
    std::vector<qint64> inGroup(*readsFirstColumn ? starts.size() : 1, 0);
    std::vector<long long> sample(inGroup.size(), 0);
    for (const long long id : *restricted.ids) {
        if (id < 0 || size_t(id) >= order->rankOfId.size() || order->rankOfId[size_t(id)] == 0)
            return nullptr;
        const uint32_t place = order->rankOfId[size_t(id)] - 1;
        places.push_back(place);
        const size_t group = groupOf(place);
        if (inGroup[group]++ == 0)
            sample[group] = id;
    }

    // The rows each group's records give: the rest of the condition,
    // counted for one record of the group.
    std::vector<qint64> rowsOfGroup(inGroup.size(), 0);
    qint64 count = 0;
    {
        const int sampleParameter = int(translated.parameters.size()) + 1;
        const QByteArray sql = (QStringLiteral("SELECT count(*) ") + from
                                + QStringLiteral("[%1].RecID = ?%2 AND (").arg(alias).arg(sampleParameter)
                                + *restricted.rest + QLatin1Char(')'))
                                   .toUtf8();
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            raise(db);
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owner(stmt, sqlite3_finalize);
        bindParameters(stmt, translated.parameters);
        for (size_t g = 0; g < inGroup.size(); ++g) {
            if (inGroup[g] == 0)
                continue;
            sqlite3_reset(stmt);
            sqlite3_bind_int64(stmt, sampleParameter, sample[g]);
            if (sqlite3_step(stmt) != SQLITE_ROW)
                raise(db);
            rowsOfGroup[g] = sqlite3_column_int64(stmt, 0);
            count += inGroup[g] * rowsOfGroup[g];
        }
    }
    std::erase_if(places, [&](uint32_t place) { return rowsOfGroup[groupOf(place)] == 0; });
    return prefixCursor(translated, restricted, *order, places,
                        [&](uint32_t place) { return rowsOfGroup[groupOf(place)]; }, count,
                        VCursor::Plan::Decided);
}

std::shared_ptr<VCursor> VDatabase::SqlSelect(const QString &statement, int, int, int)
{
    if (!IsOpen())
        throw VException(QStringLiteral("the database is not open"));
    const TranslatedSql translated = SqlTranslator::translate(statement);
    const Restriction restricted = restriction(translated);
    if (std::shared_ptr<VCursor> decided = decidedSelect(translated, restricted))
        return decided;
    if (std::shared_ptr<VCursor> ordered = orderedSelect(translated, restricted))
        return ordered;
    sqlite3_stmt *stmt = prepareRestricted(translated, restricted, restricted.ids.get());
    std::shared_ptr<VCursor> cursor(
        new VCursor(connection_, stmt, restricted.ids ? VCursor::Plan::Restricted : VCursor::Plan::Scan));
    cursor->bound_ = restricted.ids;
    cursor->FirstRecord();
    return cursor;
}

void VDatabase::SqlExecute(const QString &statement)
{
    if (!IsOpen())
        throw VException(QStringLiteral("the database is not open"));
    if (readOnly_)
        throw VException(QStringLiteral("the database is open read-only"));
    const TranslatedSql translated = SqlTranslator::translate(statement);
    sqlite3 *db = handle();
    const QByteArray sql = translated.sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        raise(db);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owner(stmt, sqlite3_finalize);
    bindParameters(stmt, translated.parameters);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    owner.reset();
    if (rc != SQLITE_DONE)
        raise(db);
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

void VDatabase::Rollback()
{
    if (!IsOpen())
        throw VException(QStringLiteral("the database is not open"));
    execute(handle(), "ROLLBACK");
}
