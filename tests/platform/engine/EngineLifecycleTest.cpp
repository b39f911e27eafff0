#include "platform/engine/FoldedPattern.h"
#include "platform/engine/Valentina.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(Valentina, StartReadBackAndShutDown)
{
    Valentina::Init(10485760);
    EXPECT_EQ(Valentina::CacheSize(), 10485760);
    Valentina::ShutDown();
    EXPECT_EQ(Valentina::CacheSize(), 0);
    Valentina::Init(0);
    EXPECT_EQ(Valentina::CacheSize(), 0) << "a cache of 0 bytes means the engine did not start";
}

// Qt ends the process with exit() when the display is lost, while a worker
// may still be building the search index or running a lookup: the letter
// tables those read were destroyed under them as the process ended, and
// the worker crashed (a SIGSEGV at the session's end). A worker that reads
// them while the process ends finds them as they were.
TEST(EngineLifecycleDeathTest, TheLetterTablesOutliveTheEndOfTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::atomic<bool> ending{false};
            static std::thread *worker = nullptr;
            // Registered before the tables exist, this runs after whatever
            // the end of the process does to them.
            std::atexit([] {
                ending = true;
                worker->join();
            });
            const QString pattern = QStringLiteral("^\u00C4rger\u00DF");
            // What the tables say before the end, kept past it.
            auto *const kept = new std::vector<bool>;
            for (char32_t c = 0; c < 0x10000; ++c)
                kept->push_back(FoldedPattern::keepsTextExact(c));
            auto *const runs = new std::vector<std::string>(FoldedPattern::read(pattern)->runs());
            worker = new std::thread([kept, runs, pattern] {
                while (!ending)
                    std::this_thread::yield();
                bool same = FoldedPattern::read(pattern)->runs() == *runs;
                for (char32_t c = 0; c < 0x10000; ++c)
                    same = same && FoldedPattern::keepsTextExact(c) == (*kept)[c];
                std::_Exit(same ? 0 : 2);
            });
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
