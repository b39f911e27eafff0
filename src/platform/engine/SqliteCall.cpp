/*
 * Out-of-line parts of the checked SQLite calls: stepping and preparing go through checked, which
 * holds the connection's mutex while the call runs and its words are read.
 */
#include "platform/engine/SqliteCall.h"

#include "platform/engine/VException.h"

namespace engine {

void raiseFailure(sqlite3 *db, int rc)
{
    // When the extended code reads SQLITE_OK, the rc the call returned is used instead.
    const int code = sqlite3_extended_errcode(db);
    throw VException(QString::fromUtf8(sqlite3_errmsg(db)), code != SQLITE_OK ? code : rc);
}

int step(sqlite3_stmt *stmt)
{
    // sqlite3_db_handle gives the statement's own connection, whose mutex checked takes.
    return checked(sqlite3_db_handle(stmt), [stmt] { return sqlite3_step(stmt); });
}

sqlite3_stmt *prepared(sqlite3 *db, const char *sql, int length, unsigned flags)
{
    sqlite3_stmt *stmt = nullptr;
    checked(db, [&] { return sqlite3_prepare_v3(db, sql, length, flags, &stmt, nullptr); });
    return stmt;
}

} // namespace engine
