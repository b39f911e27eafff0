#include "platform/engine/SqliteCall.h"
#include "platform/engine/VException.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// A connection is shared by threads (the lookup's and the opening's
// worker), whose calls SQLite makes one at a time. A failed call keeps its
// own words even when another thread's call fails right after it, before
// the words are read: here while the first call still runs, the worst
// case.
TEST(SqliteCall, AFailedCallKeepsItsOwnWordsWhateverAnotherThreadFailsMeanwhile)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr), SQLITE_OK);
    std::thread other;
    try {
        engine::checked(db, [&] {
            const int rc = sqlite3_exec(db, "SELECT abs(-9223372036854775808)", nullptr, nullptr, nullptr);
            other = std::thread([db] { sqlite3_exec(db, "SELECT x FROM Nowhere", nullptr, nullptr, nullptr); });
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return rc;
        });
        ADD_FAILURE() << "the call did not fail";
    } catch (const VException &e) {
        EXPECT_EQ(e.message().toStdString(), "integer overflow");
        EXPECT_EQ(e.errorNumber(), SQLITE_ERROR);
    }
    other.join();
    EXPECT_STREQ(sqlite3_errmsg(db), "no such table: Nowhere");
    sqlite3_close(db);
}
