/*
 * Keeps a table's fields in the order they register, builds its CREATE TABLE text from them, and
 * writes and counts records over the connection the database hands it. connected must come before
 * AddRecord or RecordCount. disconnected, which the destructor also runs, finalizes the cached
 * INSERT and drops the connection. AddRecord prepares that INSERT once per connection from the
 * non-calculated fields and reuses it, binding each field's stored value in field order.
 */
#include "platform/engine/VTable.h"

#include "platform/engine/SqliteCall.h"
#include "platform/engine/VException.h"
#include "platform/engine/VField.h"

#include <sqlite3.h>

#include <memory>

VTable::VTable(const QString &name) : name_(name) {}

VTable::~VTable()
{
    disconnected();
}

void VTable::registerField(VField *field)
{
    fields_.push_back(field);
}

// Compares names without regard to case and returns the first registered field that matches, or
// nullptr.
VField *VTable::Field(const QString &name) const
{
    for (VField *f : fields_) {
        if (f->Name().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    return nullptr;
}

void VTable::connected(sqlite3 *connection, bool readOnly)
{
    connection_ = connection;
    readOnly_ = readOnly;
}

void VTable::disconnected()
{
    // sqlite3_finalize on nullptr does nothing, so this works whether or not an INSERT was
    // prepared; clearing insert_ makes the next connection prepare its own.
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    connection_ = nullptr;
}

void VTable::SetBlank(int)
{
    for (VField *f : fields_)
        f->SetBlank();
}

QString VTable::createStatement() const
{
    // RecID comes first, then each field's definition in registration order, e.g. "CREATE TABLE
    // [T] (RecID INTEGER PRIMARY KEY, [A] ...)".
    QString sql = QStringLiteral("CREATE TABLE [%1] (RecID INTEGER PRIMARY KEY").arg(name_);
    for (const VField *f : fields_)
        sql += QStringLiteral(", ") + f->columnDefinition();
    sql += QLatin1Char(')');
    return sql;
}

qint64 VTable::AddRecord()
{
    if (!connection_)
        throw VException(QStringLiteral("table %1: the database is not open").arg(name_));
    if (readOnly_)
        throw VException(QStringLiteral("table %1: the database is open read-only").arg(name_));
    sqlite3 *db = connection_;
    std::vector<VField *> written;
    for (VField *f : fields_) {
        if (!f->isCalculated())
            written.push_back(f);
    }
    // The column list depends only on which fields are calculated, which is fixed once the fields
    // exist, so the statement prepared on the first call fits later calls.
    if (!insert_) {
        QString columns;
        QString values;
        for (size_t i = 0; i < written.size(); ++i) {
            if (i) {
                columns += QLatin1Char(',');
                values += QLatin1Char(',');
            }
            columns += QLatin1Char('[') + written[i]->Name() + QLatin1Char(']');
            values += QLatin1Char('?');
        }
        const QByteArray sql = QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                                   .arg(name_, columns, values)
                                   .toUtf8();
        insert_ = engine::prepared(db, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT);
    }
    for (size_t i = 0; i < written.size(); ++i) {
        const QVariant &v = written[i]->storedValue();
        const int index = static_cast<int>(i) + 1;
        int rc;
        // Null binds NULL, Int or LongLong (a VObjectPtr's RecID) binds an integer, and any other
        // value binds as UTF-8 text; SQLITE_TRANSIENT makes SQLite copy it, because text is
        // destroyed at the end of this block.
        if (v.isNull()) {
            rc = sqlite3_bind_null(insert_, index);
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            rc = sqlite3_bind_int64(insert_, index, v.toLongLong());
        } else {
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text64(insert_, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        // (A text longer than the engine takes is refused here.)
        if (rc != SQLITE_OK)
            throw VException(QStringLiteral("table %1, field %2: %3")
                                 .arg(name_, written[i]->Name(), QString::fromUtf8(sqlite3_errstr(rc))),
                             rc);
    }
    // (The statement is reset however its step ends.)
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> reset(insert_, sqlite3_reset);
    engine::step(insert_);
    // The rowid of this insert is the new record's RecID, since RecID is the INTEGER PRIMARY KEY.
    return sqlite3_last_insert_rowid(db);
}

qint64 VTable::RecordCount() const
{
    if (!connection_)
        throw VException(QStringLiteral("table %1: the database is not open").arg(name_));
    const QByteArray sql = QStringLiteral("SELECT count(*) FROM [%1]").arg(name_).toUtf8();
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> count(
        engine::prepared(connection_, sql.constData(), int(sql.size())), sqlite3_finalize);
    engine::step(count.get());
    return sqlite3_column_int64(count.get(), 0);
}
