#pragma once

#include "support/EnvironmentVariable.h"
#include "support/ProcessMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace testsupport {

// For a death test's child: Qt ends the process with exit() when the
// display is lost, while a worker thread may still be reading what lives
// as long as the process. This reads it once (`read`, whatever it returns
// that compares), then ends the process with exit() while a thread reads it
// again after every static destroyed by the end: the child exits with 0
// when the thread read what was read before, with 2 otherwise (or dies of
// what it read). The thread's wait is registered before `read` first runs,
// so that it comes after the end of whatever `read` makes: nothing `read`
// reads may be made before this runs (a death test's child runs its test
// from the start, so what the test reads itself comes after the child).
template <typename Read>
[[noreturn]] void exitWhileAThreadReads(Read read)
{
    static std::atomic<bool> ending{false};
    static std::thread *worker = nullptr;
    std::atexit([] {
        ending = true;
        worker->join();
    });
    // Kept by the thread, which is never deleted: it outlives the end.
    worker = new std::thread([read, before = read()] {
        while (!ending)
            std::this_thread::yield();
        std::_Exit(read() == before ? 0 : 2);
    });
    std::exit(0);
}

// A death test whose child reads with `read` while it ends with exit(), as
// exitWhileAThreadReads does, and is to exit with 0: what the thread read
// was as before. The child fills what it frees, so that whatever is read
// after being freed reads as garbage, with or without a sanitizer.
template <typename Read>
void expectReadAsBeforeWhileTheProcessEnds(Read read)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const EnvironmentVariable scribble("GLIBC_TUNABLES", kScribbleFreedMemory);
    EXPECT_EXIT(exitWhileAThreadReads(read), testing::ExitedWithCode(0), "");
}

} // namespace testsupport
