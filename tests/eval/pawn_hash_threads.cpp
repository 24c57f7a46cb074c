// Readers racing a writer on one pawn hash entry never see a torn entry as a hit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "eval/pawn_hash.h"

namespace {

using namespace zuva::board;
using namespace zuva::eval;

// Every word of the body carries the generation, so a mixture of two writes shows.
PawnEntry Generation(std::uint32_t g) {
    PawnEntry e{};
    std::uint32_t words[16];
    for (auto& w : words) w = g;
    std::memcpy(&e, words, sizeof e);
    e.score8 = std::int16_t(g & 0x7FFF);
    return e;
}

bool Consistent(const PawnEntry& e) {
    std::uint32_t words[16];
    std::memcpy(words, &e, sizeof words);
    // Word 15 holds the stored mark in its top byte; compare the rest.
    for (int i = 2; i < 15; ++i)
        if (words[i] != words[1]) return false;
    return (words[15] & 0x00FFFFFF) == (words[1] & 0x00FFFFFF);
}

TEST(PawnHashThreads, TornEntriesReadAsMisses) {
    std::vector<PawnSlot> memory(4);
    PawnTable table = MakePawnTable(memory.data(), memory.size() * sizeof(PawnSlot));
    const std::uint32_t key = 0x5A5A0001u;
    std::atomic<bool> stop{false};
    std::atomic<long> hits{0}, torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            PawnEntry out;
            while (!stop.load(std::memory_order_relaxed))
                if (ProbePawnTable(table, key, out)) {
                    hits.fetch_add(1, std::memory_order_relaxed);
                    if (!Consistent(out)) torn.fetch_add(1, std::memory_order_relaxed);
                }
        });
    // Write until the readers have seen enough hits (they may start late on a loaded machine).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (std::uint32_t g = 1;
         g < 200000 || (hits.load() < 1000 && std::chrono::steady_clock::now() < deadline); ++g)
        StorePawnEntry(table, key, Generation(g & 0x3FFFFFFF));
    stop = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(hits.load(), 0);
}

}  // namespace
