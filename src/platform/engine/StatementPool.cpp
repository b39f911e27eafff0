/*
 * Keeps at most one idle prepared statement per SQL text behind a mutex. take removes the
 * statement, so it is never shared, and giveBack resets it and files it again. The destructor body
 * finalizes the idle statements before connection_ is released.
 */
#include "platform/engine/StatementPool.h"

#include <sqlite3.h>

StatementPool::StatementPool(std::shared_ptr<sqlite3> connection) : connection_(std::move(connection)) {}

StatementPool::~StatementPool()
{
    for (const auto &[sql, statement] : idle_)
        sqlite3_finalize(statement);
}

sqlite3_stmt *StatementPool::take(const QByteArray &sql)
{
    std::lock_guard lock(mutex_);
    const auto found = idle_.find(sql);
    if (found == idle_.end())
        return nullptr;
    sqlite3_stmt *statement = found->second;
    idle_.erase(found);
    return statement;
}

void StatementPool::giveBack(sqlite3_stmt *statement)
{
    if (!statement)
        return;
    // Reset and unbinding happen outside the lock; the key is the statement's own prepared text.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const QByteArray sql(sqlite3_sql(statement));
    std::lock_guard lock(mutex_);
    // A second statement with a text already kept is finalized instead.
    if (!idle_.emplace(sql, statement).second)
        sqlite3_finalize(statement);
}
