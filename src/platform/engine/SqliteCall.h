#pragma once

#include <sqlite3.h>

// SQLite calls on a connection that several threads share (SQLite
// serializes them): the words of a failed call are read while the
// connection's mutex is still held, so that they are the call's own and
// not those of another thread's call made in between.
namespace engine {

// Holds the connection's mutex (a recursive one, which every call on the
// connection takes too).
class ConnectionLock {
public:
    explicit ConnectionLock(sqlite3 *db) : mutex_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(mutex_); }
    ~ConnectionLock() { sqlite3_mutex_leave(mutex_); }
    ConnectionLock(const ConnectionLock &) = delete;
    ConnectionLock &operator=(const ConnectionLock &) = delete;

private:
    sqlite3_mutex *mutex_;
};

// Raises VException with the words and extended code of the call on db
// that just failed with rc (the caller holds the connection's mutex).
[[noreturn]] void raiseFailure(sqlite3 *db, int rc);

// The code the call returns, made with the connection's mutex held;
// VException with the call's own words unless it is SQLITE_OK, SQLITE_ROW
// or SQLITE_DONE.
template<typename Call>
int checked(sqlite3 *db, Call &&call)
{
    const ConnectionLock lock(db);
    const int rc = call();
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        raiseFailure(db, rc);
    return rc;
}

// The statement's next step: SQLITE_ROW or SQLITE_DONE; VException with
// the step's own words otherwise.
int step(sqlite3_stmt *stmt);

// The statement prepared on db; VException with the words of the failure.
sqlite3_stmt *prepared(sqlite3 *db, const char *sql, int length = -1, unsigned flags = 0);

} // namespace engine
