#include "platform/engine/VDatabase.h"

#include "platform/engine/EngineState.h"
#include "platform/engine/SealedImage.h"
#include "platform/engine/SearchIndex.h"
#include "platform/engine/SqlTranslator.h"
#include "platform/engine/SqliteExtensions.h"
#include "platform/engine/VException.h"
#include "platform/engine/VField.h"
#include "platform/engine/VTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sodium.h>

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

// Binds the statement's literals to ?1, ?2 ... in their order.
void bindParameters(sqlite3_stmt *stmt, const QStringList &parameters)
{
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QByteArray value = parameters.at(i).toUtf8();
        sqlite3_bind_text64(stmt, static_cast<int>(i) + 1, value.constData(),
                            static_cast<sqlite3_uint64>(value.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
}

} // namespace

VDatabase::VDatabase(int storageType)
    : storageType_(storageType), useIndex_(qEnvironmentVariableIntValue("DICTIONARY_NO_INDEX") != 1)
{
}

VDatabase::~VDatabase()
{
    if (preparing_.valid())
        preparing_.wait();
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
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw VException(message, rc);
    }
    engine::connectionOpened();
    connection_ = std::shared_ptr<sqlite3>(db, [](sqlite3 *p) {
        sqlite3_close_v2(p);
        engine::connectionClosed();
    });
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    engine::registerExtensions(db);
    if (const qint64 cache = engine::cacheSize(); cache > 0) {
        const QByteArray pragma = "PRAGMA cache_size = -" + QByteArray::number(std::max<qint64>(1, cache / 1024));
        execute(db, pragma.constData());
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
    } catch (...) {
        Close();
        throw;
    }
}

void VDatabase::Open(const QString &file, std::unique_ptr<ImageReadAhead> readAhead)
{
    if (IsOpen())
        throw VException(QStringLiteral("the database is already open"));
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
        file_ = file;
        readOnly_ = true;
        checkSchema();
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
            indexOf(search.table, search.column, false);
            if (!search.orderColumns.isEmpty() && !stopPreparing_)
                orderOf(search.table, search.orderColumns, false);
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

void VDatabase::checkSchema()
{
    // A file that unseals but does not hold our tables is not ours.
    for (const VTable *t : tables_) {
        auto cursor = SqlSelect(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type='table' AND name='%1'")
                                    .arg(QString(t->Name()).replace(QLatin1Char('\''), QLatin1String("''"))));
        if (cursor->ULongField(1).Value() != 1)
            throw VException(QStringLiteral("the file is not a dictionary database (table %1 is missing)").arg(t->Name()));
        for (const VField *f : t->Fields()) {
            // Reading each declared column proves that it is there.
            SqlSelect(QStringLiteral("SELECT [%1] FROM [%2] LIMIT 0").arg(f->Name(), t->Name()));
        }
    }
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

    // The new file replaces the old one only once it is complete.
    QSaveFile out(file_);
    if (!out.open(QIODevice::WriteOnly) || out.write(sealed) != sealed.size() || !out.commit())
        throw VException(QStringLiteral("cannot write %1: %2").arg(file_, out.errorString()));
}

void VDatabase::Close()
{
    {
        std::lock_guard lock(preparingMutex_);
        if (preparing_.valid()) {
            // A worker still building is stopped: its statement ends with
            // an interrupt, which it takes as the end of its work.
            stopPreparing_ = true;
            if (preparing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready && connection_)
                sqlite3_interrupt(handle());
            preparing_.get();
        }
        preparingKeys_.clear();
    }
    for (VTable *t : tables_)
        t->finalizeStatements();
    connection_.reset();
    std::lock_guard lock(mutex_);
    indexes_.clear();
    orders_.clear();
    readOnly_ = false;
}

std::shared_ptr<const SearchIndex> VDatabase::indexOf(const QString &table, const QString &column, bool wait)
{
    const QString key = indexKey(table, column);
    if (wait)
        waitForPreparing(key);
    {
        std::lock_guard lock(mutex_);
        auto found = indexes_.find(key);
        if (found != indexes_.end())
            return found->second;
    }
    auto index = SearchIndex::build(handle(), table, column, wait ? nullptr : &stopPreparing_);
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

bool VDatabase::prepareOrder(const QString &table, const QStringList &columns)
{
    if (!IsOpen() || !readOnly_)
        return false;
    orderOf(table, columns);
    return true;
}

namespace {

using Ids = std::vector<long long>;

// The candidates of a condition for the records of one table alias:
// nullopt stands for every record.
std::optional<Ids> candidatesOf(const TranslatedSql::Condition &c,
                                const std::vector<std::optional<Ids>> &leaves)
{
    using Kind = TranslatedSql::Condition::Kind;
    switch (c.kind) {
    case Kind::Other:
        return std::nullopt;
    case Kind::Regex:
        return leaves[size_t(c.regex)];
    case Kind::And: {
        // Any one part's records hold the whole condition's; the
        // intersection of all of them is the closest.
        std::optional<Ids> result;
        for (const auto &child : c.children) {
            std::optional<Ids> part = candidatesOf(child, leaves);
            if (!part)
                continue;
            if (!result) {
                result = std::move(part);
            } else {
                Ids both;
                std::set_intersection(result->begin(), result->end(), part->begin(), part->end(),
                                      std::back_inserter(both));
                result = std::move(both);
            }
        }
        return result;
    }
    case Kind::Or: {
        Ids result;
        for (const auto &child : c.children) {
            std::optional<Ids> part = candidatesOf(child, leaves);
            if (!part)
                return std::nullopt;
            if (result.empty()) {
                result = std::move(*part);
            } else if (!part->empty()) {
                Ids either;
                std::set_union(result.begin(), result.end(), part->begin(), part->end(),
                               std::back_inserter(either));
                result = std::move(either);
            }
        }
        return result;
    }
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<const std::vector<long long>> VDatabase::restriction(const TranslatedSql &translated, QString *alias)
{
    if (!useIndex_ || !readOnly_ || !translated.plan || translated.regexConditions.empty())
        return nullptr;
    const TranslatedSql::Plan &plan = *translated.plan;
    // The table alias of the first REGEX condition that names a column of
    // a table of the statement; the conditions on other aliases count as
    // any other condition.
    QString chosenAlias;
    QString chosenTable;
    std::vector<std::optional<Ids>> leaves(translated.regexConditions.size());
    std::map<QString, std::optional<Ids>> byPattern;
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
        int matches = 0;
        for (const auto &[a, t] : plan.tables) {
            if (a.compare(subjectAlias, Qt::CaseInsensitive) == 0) {
                table = t;
                ++matches;
            }
        }
        if (matches != 1)
            continue;
        if (chosenAlias.isEmpty()) {
            VTable *declared = Table(table);
            if (!declared || !declared->Field(column))
                continue;
            chosenAlias = subjectAlias;
            chosenTable = table;
        } else if (subjectAlias.compare(chosenAlias, Qt::CaseInsensitive) != 0) {
            continue;
        }
        if (!Table(chosenTable)->Field(column))
            continue;
        const QString key = column.toLower() + QLatin1Char('\n') + condition.pattern;
        auto found = byPattern.find(key);
        if (found == byPattern.end()) {
            std::optional<Ids> ids;
            if (const auto runs = SearchIndex::literalRuns(condition.pattern))
                ids = indexOf(chosenTable, Table(chosenTable)->Field(column)->Name())->candidates(*runs);
            found = byPattern.emplace(key, std::move(ids)).first;
        }
        leaves[k] = found->second;
    }
    if (chosenAlias.isEmpty())
        return nullptr;
    std::optional<Ids> ids = candidatesOf(plan.where, leaves);
    if (!ids)
        return nullptr;
    *alias = chosenAlias;
    return std::make_shared<const Ids>(std::move(*ids));
}

sqlite3_stmt *VDatabase::prepareRestricted(const TranslatedSql &translated, const std::vector<long long> *ids,
                                           const QString &alias, const QString &selectHead)
{
    sqlite3 *db = handle();
    QString text = translated.sql;
    const int idsParameter = int(translated.parameters.size()) + 1;
    if (ids || !selectHead.isEmpty()) {
        // Only the records the index found are read; every condition of the
        // statement still decides on each of them.
        const TranslatedSql::Plan &plan = *translated.plan;
        const QString condition = translated.sql.mid(plan.whereStart, plan.whereEnd - plan.whereStart);
        text = selectHead.isEmpty() ? translated.sql.left(plan.whereStart)
                                    : selectHead + QLatin1Char(' ')
                + translated.sql.mid(plan.fromStart, plan.whereStart - plan.fromStart);
        if (ids) {
            text += QStringLiteral("[%1].RecID IN (SELECT value FROM dict_rowids(?%2)) AND (").arg(alias).arg(idsParameter)
                + condition + QLatin1Char(')');
        } else {
            text += condition;
        }
        if (selectHead.isEmpty())
            text += translated.sql.mid(plan.whereEnd);
    }
    const QByteArray sql = text.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK)
        raise(db);
    if (!stmt)
        throw VException(QStringLiteral("empty statement"));
    if (!sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
        throw VException(QStringLiteral("SqlSelect runs only statements that read: %1").arg(translated.sql));
    }
    bindParameters(stmt, translated.parameters);
    if (ids) {
        static_assert(std::is_same_v<long long, sqlite3_int64>);
        sqlite3_bind_pointer(stmt, idsParameter, const_cast<std::vector<long long> *>(ids),
                             engine::kRowidListType, nullptr);
    }
    return stmt;
}

struct VDatabase::RecordOrder {
    std::vector<uint32_t> rankOfId;  // record id -> 1 + its place in the order; 0 for no record
    std::vector<long long> idOfRank; // place -> record id
    // place -> one past the last place whose record sorts equal to it
    // (the records that ORDER BY leaves in no particular order)
    std::vector<uint32_t> equalEnd;
};

std::shared_ptr<const VDatabase::RecordOrder> VDatabase::orderOf(const QString &table, const QStringList &columns,
                                                                bool wait)
{
    const QString key = orderKey(table, columns);
    if (wait)
        waitForPreparing(key);
    {
        std::lock_guard lock(mutex_);
        auto found = orders_.find(key);
        if (found != orders_.end())
            return found->second;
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
    long long maxId = 0;
    int rc;
    uint32_t groupStart = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!wait && stopPreparing_)
            throw VException(QStringLiteral("stopped"));
        const long long id = sqlite3_column_int64(stmt, 0);
        std::vector<std::pair<int, QByteArray>> current;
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
        }
        const auto place = uint32_t(order->idOfRank.size());
        if (place == 0 || current != previous) {
            for (uint32_t k = groupStart; k < place; ++k)
                order->equalEnd[k] = place;
            groupStart = place;
        }
        order->equalEnd.push_back(0);
        order->idOfRank.push_back(id);
        previous = std::move(current);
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
constexpr size_t kSortedPrefix = 1024;
} // namespace

std::shared_ptr<VCursor> VDatabase::orderedSelect(const TranslatedSql &translated,
                                                  const std::shared_ptr<const std::vector<long long>> &ids,
                                                  const QString &restrictedAlias)
{
    if (!useIndex_ || !readOnly_ || !translated.plan || translated.plan->orderBy.isEmpty())
        return nullptr;
    const TranslatedSql::Plan &plan = *translated.plan;
    // Every ORDER BY name a column of one table of the statement.
    QString alias;
    QStringList columns;
    for (const QString &name : plan.orderBy) {
        // Only qualified names: a plain name may stand for a column of the
        // result instead.
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return nullptr;
        const QString a = name.left(dot);
        const QString column = name.mid(dot + 1);
        if (a.isEmpty() || (!alias.isEmpty() && a.compare(alias, Qt::CaseInsensitive) != 0))
            return nullptr;
        alias = a;
        columns << column;
    }
    if (ids && alias.compare(restrictedAlias, Qt::CaseInsensitive) != 0)
        return nullptr;
    QString table;
    int matches = 0;
    for (const auto &[a, t] : plan.tables) {
        if (a.compare(alias, Qt::CaseInsensitive) == 0) {
            table = t;
            ++matches;
        }
    }
    VTable *declared = matches == 1 ? Table(table) : nullptr;
    if (!declared)
        return nullptr;
    for (QString &c : columns) {
        VField *field = declared->Field(c);
        if (!field)
            return nullptr;
        c = field->Name();
    }
    const std::shared_ptr<const RecordOrder> order = orderOf(declared->Name(), columns);
    if (!order)
        return nullptr;

    // Every record of the result, by its place in the order; the result
    // need not be sorted to be counted.
    std::vector<uint32_t> places;
    {
        sqlite3_stmt *match = prepareRestricted(translated, ids.get(), alias,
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
    // The first records and every record that sorts equal to the last of
    // them: the statement over just these records gives the whole
    // statement's first records.
    uint32_t end = UINT32_MAX;
    if (places.size() > kSortedPrefix) {
        std::nth_element(places.begin(), places.begin() + (kSortedPrefix - 1), places.end());
        end = order->equalEnd[places[kSortedPrefix - 1]];
    }
    auto prefix = std::make_shared<std::vector<long long>>();
    for (const uint32_t p : places) {
        if (p < end)
            prefix->push_back(order->idOfRank[p]);
    }
    const auto prefixRecords = qint64(prefix->size());
    std::sort(prefix->begin(), prefix->end());
    prefix->erase(std::unique(prefix->begin(), prefix->end()), prefix->end());

    sqlite3_stmt *first = prepareRestricted(translated, prefix.get(), alias);
    std::shared_ptr<VCursor> cursor(new VCursor(connection_, first));
    cursor->bound_ = prefix;
    sqlite3_stmt *whole = prefixRecords < count ? prepareRestricted(translated, ids.get(), alias) : nullptr;
    cursor->setPrefix(count, prefixRecords, whole, ids);
    cursor->FirstRecord();
    return cursor;
}

std::shared_ptr<VCursor> VDatabase::SqlSelect(const QString &statement, int, int, int)
{
    if (!IsOpen())
        throw VException(QStringLiteral("the database is not open"));
    const TranslatedSql translated = SqlTranslator::translate(statement);
    QString alias;
    lastSelectUsedIndex_ = false;
    const std::shared_ptr<const std::vector<long long>> ids = restriction(translated, &alias);
    lastSelectUsedIndex_ = ids != nullptr;
    if (std::shared_ptr<VCursor> ordered = orderedSelect(translated, ids, alias))
        return ordered;
    sqlite3_stmt *stmt = prepareRestricted(translated, ids.get(), alias);
    std::shared_ptr<VCursor> cursor(new VCursor(connection_, stmt));
    cursor->bound_ = ids;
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
    bindParameters(stmt, translated.parameters);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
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
