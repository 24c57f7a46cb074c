// Readers racing writers of two positions that share a piece cache slot never take one
// position's terms for the other's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "eval/piece_cache.h"

namespace {

using namespace zuva::board;
using namespace zuva::eval;

TEST(PieceCacheThreads, NoPositionReadsAnotherOnesTerms) {
    std::vector<PieceSlot> memory(4);
    const PieceCache cache = MakePieceCache(memory.data(), memory.size() * sizeof(PieceSlot));
    Position mine{}, other{};
    mine.baseKey = 0x0123456789ABCDEFull;
    other.baseKey = mine.baseKey ^ (cache.count << 7);  // the same slot, the same occupancy
    const int scaleIn[2] = {150, 150};
    std::atomic<bool> stop{false};
    std::atomic<long> hits{0}, foreign{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r)
        readers.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed)) {
                CachedTerms got;
                if (!ProbePieceCache(cache, mine, scaleIn, got)) continue;
                hits.fetch_add(1, std::memory_order_relaxed);
                // Each store's fields all follow from its terms: a mixture of two stores shows.
                const int scale = 8 + got.terms % 200;
                if (got.terms < 0 || got.pawnScore8 != -got.terms || got.pawnScale[0] != scale ||
                    got.pawnScale[1] != scale || got.pieceScale[0] != scale ||
                    got.pieceScale[1] != scale)
                    foreign.fetch_add(1, std::memory_order_relaxed);
            }
        });
    // Write until the readers have seen enough hits (they may start late on a loaded machine).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int g = 1;
         g < 200000 || (hits.load() < 1000 && std::chrono::steady_clock::now() < deadline); ++g) {
        const int terms = g & 0x3FFF, scale = 8 + terms % 200;
        StorePieceTerms(cache, mine, scaleIn, {-terms, {scale, scale}, terms, {scale, scale}});
        StorePieceTerms(cache, other, scaleIn,
                        {terms, {scale + 1, scale}, -terms - 1, {scale, scale + 1}});
    }
    stop = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(foreign.load(), 0);
    EXPECT_GT(hits.load(), 0);
}

}  // namespace
