#pragma once

#include <QByteArray>
#include <map>
#include <memory>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

// Prepared statements of one connection kept for their next use: a
// statement that searches make again and again is prepared once, then
// reset and bound anew. One idle statement is kept for each SQL text. A
// statement taken belongs to its taker (a cursor) until it gives it back
// or finalizes it. The database and its cursors share the pool, so a
// cursor can give its statement back after its database object is closed
// or gone; the pool finalizes the idle statements when the last of them
// lets it go. Take and give back may come from any thread.
class StatementPool {
public:
    explicit StatementPool(std::shared_ptr<sqlite3> connection);
    ~StatementPool();
    StatementPool(const StatementPool &) = delete;
    StatementPool &operator=(const StatementPool &) = delete;

    // The idle statement of the SQL text, reset and with no binding; null
    // when there is none.
    sqlite3_stmt *take(const QByteArray &sql);
    // Resets the statement and keeps it for the next take of its SQL text
    // (finalizes it when one is kept already).
    void giveBack(sqlite3_stmt *statement);

private:
    std::shared_ptr<sqlite3> connection_; // open while a statement of it is kept
    std::mutex mutex_;
    std::map<QByteArray, sqlite3_stmt *> idle_;
};
