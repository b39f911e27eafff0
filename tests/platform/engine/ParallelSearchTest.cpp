#include "platform/engine/BytePairs.h"
#include "platform/engine/WorkerTeam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct PairCase {
    const char *name;
    std::string text;
    std::vector<std::string> pairs;
    long expected; // the first place found, -1 for none
};

} // namespace

// A pair is found at its first place wherever it stands against the
// sixteen places looked at together: at their start, across their end, in
// the last place of the text, never with its second byte past the end.
TEST(BytePairs, FindsTheFirstPlaceOfAnyPair)
{
    const std::string block(16, 'x');
    const std::vector<PairCase> cases = {
        {"at the start", "ssxxxxxxxxxxxxxxxxxxxxxxxx", {"ss"}, 0},
        {"across a block's end", block.substr(0, 15) + "ss" + block, {"ss"}, 15},
        {"first of a block", block + "ss" + block, {"ss"}, 16},
        {"last place of a long text", block + block + "ss", {"ss"}, 32},
        {"last place of a short text", "xxxss", {"ss"}, 3},
        {"first byte at the very end", block + block + "s", {"ss"}, -1},
        {"no pair, its bytes apart", block + "sxs" + block, {"ss"}, -1},
        {"the earlier of two pairs", block + "\xC3\x9Fxss" + block, {"ss", "\xC3\x9F"}, 16},
        {"the second pair only", block + block + "x\xC3\x9F", {"ss", "\xC3\x9F"}, 33},
        {"bytes above 0x7F", std::string(40, '\xC3') + "\x9F", {"\xC3\x9F"}, 39},
        {"empty text", "", {"ss"}, -1},
        {"one byte", "s", {"ss"}, -1},
    };
    for (const PairCase &c : cases) {
        BytePairs pairs;
        for (const std::string &pair : c.pairs)
            pairs.add(static_cast<unsigned char>(pair[0]), static_cast<unsigned char>(pair[1]));
        const char *found = pairs.find(c.text.data(), c.text.data() + c.text.size());
        EXPECT_EQ(found ? long(found - c.text.data()) : -1L, c.expected) << c.name;
    }
}

// Every part runs once, the first on the caller; a second caller while a
// run holds the team runs its parts itself; a part's exception reaches the
// caller, and the team serves the next run after it.
TEST(WorkerTeam, RunsEveryPartOnceAndRaisesWhatAPartRaised)
{
    WorkerTeam team(3);
    ASSERT_EQ(team.size(), 4u);
    for (const size_t parts : {size_t(1), size_t(2), size_t(4), size_t(7)}) {
        std::vector<std::atomic<int>> runs(parts);
        const std::thread::id caller = std::this_thread::get_id();
        std::thread::id first;
        team.run(parts, [&](size_t k) {
            ++runs[k];
            if (k == 0)
                first = std::this_thread::get_id();
        });
        for (size_t k = 0; k < parts; ++k)
            EXPECT_EQ(runs[k].load(), 1) << parts << " parts, part " << k;
        EXPECT_EQ(first, caller);
    }

    std::atomic<bool> inside = false;
    std::atomic<bool> release = false;
    std::thread holder([&] {
        team.run(4, [&](size_t k) {
            if (k == 1) {
                inside = true;
                while (!release)
                    std::this_thread::yield();
            }
        });
    });
    while (!inside)
        std::this_thread::yield();
    std::vector<std::thread::id> ranOn(4);
    team.run(4, [&](size_t k) { ranOn[k] = std::this_thread::get_id(); });
    for (const std::thread::id &id : ranOn)
        EXPECT_EQ(id, std::this_thread::get_id());
    release = true;
    holder.join();

    EXPECT_THROW(team.run(4,
                          [](size_t k) {
                              if (k == 2)
                                  throw std::runtime_error("part 2");
                          }),
                 std::runtime_error);
    std::atomic<int> after = 0;
    team.run(4, [&](size_t) { ++after; });
    EXPECT_EQ(after.load(), 4);
}
