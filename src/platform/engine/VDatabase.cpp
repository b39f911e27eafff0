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
#include <iterator>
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

} // namespace

VDatabase::VDatabase(int storageType)
    : storageType_(storageType), useIndex_(qEnvironmentVariableIntValue("DICTIONARY_NO_INDEX") != 1)
{
}

VDatabase::~VDatabase()
{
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

void VDatabase::Open(const QString &file)
{
    if (IsOpen())
        throw VException(QStringLiteral("the database is already open"));
    const QByteArray key = derivedKey();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw VException(QStringLiteral("cannot open %1: %2").arg(file, in.errorString()));
    // The file is mapped, not read, and unsealed straight into the buffer
    // that SQLite takes over: no other copy of the image is ever made.
    const qsizetype sealedSize = in.size();
    QByteArray readCopy;
    const unsigned char *sealed = sealedSize > 0 ? in.map(0, sealedSize) : nullptr;
    if (!sealed) {
        readCopy = in.readAll();
        sealed = reinterpret_cast<const unsigned char *>(readCopy.constData());
    }
    const qsizetype capacity = std::max<qsizetype>(1, SealedImage::maxImageSize(sealedSize));
    auto *buffer = static_cast<unsigned char *>(sqlite3_malloc64(static_cast<sqlite3_uint64>(capacity)));
    if (!buffer)
        throw VException(QStringLiteral("out of memory"));
    qsizetype imageSize = 0;
    try {
        imageSize = SealedImage::openInto(sealed, sealedSize, key, buffer, capacity);
    } catch (...) {
        sodium_memzero(buffer, static_cast<size_t>(capacity));
        sqlite3_free(buffer);
        throw;
    }
    in.close(); // unmaps the file

    try {
        openConnection();
    } catch (...) {
        sodium_memzero(buffer, static_cast<size_t>(capacity));
        sqlite3_free(buffer);
        throw;
    }
    try {
        sqlite3 *db = handle();
        // SQLite owns the buffer from here, even when this call fails.
        const int rc = sqlite3_deserialize(db, "main", buffer, imageSize, capacity,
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
    for (VTable *t : tables_)
        t->finalizeStatements();
    connection_.reset();
    indexes_.clear();
    readOnly_ = false;
}

std::shared_ptr<const SearchIndex> VDatabase::indexOf(const QString &table, const QString &column)
{
    const QString key = (table + QLatin1Char('.') + column).toLower();
    auto found = indexes_.find(key);
    if (found != indexes_.end())
        return found->second;
    auto index = SearchIndex::build(handle(), table, column);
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

std::shared_ptr<VCursor> VDatabase::SqlSelect(const QString &statement, int, int, int)
{
    if (!IsOpen())
        throw VException(QStringLiteral("the database is not open"));
    const TranslatedSql translated = SqlTranslator::translate(statement);
    sqlite3 *db = handle();
    QString alias;
    lastSelectUsedIndex_ = false;
    const std::shared_ptr<const std::vector<long long>> ids = restriction(translated, &alias);
    lastSelectUsedIndex_ = ids != nullptr;
    QString text = translated.sql;
    const int idsParameter = int(translated.parameters.size()) + 1;
    if (ids) {
        // Only the records the index found are read; every condition of the
        // statement still decides on each of them.
        const TranslatedSql::Plan &plan = *translated.plan;
        text = translated.sql.left(plan.whereStart)
            + QStringLiteral("[%1].RecID IN (SELECT value FROM dict_rowids(?%2)) AND (").arg(alias).arg(idsParameter)
            + translated.sql.mid(plan.whereStart, plan.whereEnd - plan.whereStart) + QLatin1Char(')')
            + translated.sql.mid(plan.whereEnd);
    }
    const QByteArray sql = text.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK)
        raise(db);
    if (!stmt)
        throw VException(QStringLiteral("empty statement"));
    std::shared_ptr<VCursor> cursor(new VCursor(connection_, stmt));
    if (!sqlite3_stmt_readonly(stmt))
        throw VException(QStringLiteral("SqlSelect runs only statements that read: %1").arg(statement));
    for (qsizetype i = 0; i < translated.parameters.size(); ++i) {
        const QByteArray value = translated.parameters.at(i).toUtf8();
        sqlite3_bind_text64(stmt, static_cast<int>(i) + 1, value.constData(),
                            static_cast<sqlite3_uint64>(value.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (ids) {
        static_assert(std::is_same_v<long long, sqlite3_int64>);
        cursor->bound_ = ids;
        sqlite3_bind_pointer(stmt, idsParameter, const_cast<std::vector<long long> *>(ids.get()),
                             engine::kRowidListType, nullptr);
    }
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
    for (qsizetype i = 0; i < translated.parameters.size(); ++i) {
        const QByteArray value = translated.parameters.at(i).toUtf8();
        sqlite3_bind_text64(stmt, static_cast<int>(i) + 1, value.constData(),
                            static_cast<sqlite3_uint64>(value.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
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
