#include "search/transposition.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zuva::search {
namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

class TableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        memory_.reset(std::aligned_alloc(64, SEGMENT_BYTES));
        table_.Attach(memory_.get(), SEGMENT_BYTES);
        table_.Clear();
    }
    // Keys that share a bucket: same low 17 bits of k_lo and same top byte of k_hi.
    static HashKey InBucket(std::uint32_t n) { return {0x00012345u | n << 17, 0x42000000u | n}; }
    HashEntry Get(HashKey k) {
        HashEntry e{};
        EXPECT_TRUE(table_.Probe(k, e));
        return e;
    }
    // Writes entry i of k's bucket directly, as an earlier store would have left it.
    void Put(int i, HashKey k, int depth, int ply, int generation) {
        HashBucket& b = table_.BucketOf(k);
        const std::uint32_t info =
            std::uint8_t(depth) | std::uint32_t(generation) << 8 | std::uint32_t(ply) << 24;
        const std::uint32_t data = 77;
        b.word[12 + i] = data;
        b.word[4 + i] = info;
        b.word[8 + i] = k.hi ^ data;
        b.word[i] = k.lo ^ info;
    }
    static HashStore At(int depth, int ply = 5, int score = 100, bool reversibleShort = true) {
        return {score, 0, std::int8_t(depth), 0x01, std::uint8_t(ply), reversibleShort};
    }

    std::unique_ptr<void, FreeDeleter> memory_;
    TranspositionTable table_;
};

TEST_F(TableTest, EmptyTableMissesEverythingButTheEmptyPattern) {
    HashEntry e{};
    for (std::uint64_t key : {0ull, 1ull, 0x123456789ABCDEFull, ~0ull})
        for (int side : {0, 1}) EXPECT_FALSE(table_.Probe(MakeHashKey(key, side), e));
    EXPECT_TRUE(table_.Probe({EMPTY_INFO, 0}, e));
}

TEST_F(TableTest, EntryRoundTripsWithMoveKindBitsAndMateScores) {
    const HashKey k = InBucket(1);
    // e7-e8 promotion to rook: kind 5, low bits 01; from e7 = 38, to e8 = 39.
    const std::uint32_t move = 38 | 39 << 8 | 5u << 21 | 0xAB000000u;
    table_.Store(k, {30000, move, 7, 0x0D, 12, true});
    const HashEntry e = Get(k);
    EXPECT_EQ(e.score, 30000);
    EXPECT_EQ(e.depth, 7);
    EXPECT_EQ(e.flags, 0x0D);
    EXPECT_EQ(e.ply, 12);
    EXPECT_EQ(e.move, 38 | 39 << 8);
    EXPECT_EQ(e.kindBits, 1);
    table_.Store(k, {-32744, 0, -1, 0, 3, false});
    EXPECT_EQ(Get(k).score, -32744);
    EXPECT_EQ(Get(k).depth, -1);
}

TEST_F(TableTest, SidesToMoveUseDifferentBuckets) {
    const std::uint64_t key = 0x0123456789ABCDEFull;
    const HashKey white = MakeHashKey(key, 0), black = MakeHashKey(key, 1);
    EXPECT_EQ(black.lo, 0x89ABCDEFu);
    EXPECT_EQ(white.lo, ~0x89ABCDEFu);
    EXPECT_NE(&table_.BucketOf(white), &table_.BucketOf(black));
    table_.Store(white, At(3));
    HashEntry e{};
    EXPECT_FALSE(table_.Probe(black, e));
}

TEST_F(TableTest, DeeperEntryOfSamePositionIsKeptOnlyWhileDrawsCouldDiffer) {
    struct Case {
        int secondDepth;
        bool reversibleShort;
        int generationStep;
        int expectedDepth;
    } cases[] = {
        {4, true, 0, 6},   // two plies shallower: kept
        {5, true, 0, 5},   // one ply shallower: overwritten
        {4, false, 0, 4},  // many reversible plies: overwritten
        {4, true, 1, 4},   // next game move: overwritten
        {9, true, 0, 9},   // deeper: overwritten
    };
    for (const Case& c : cases) {
        table_.Clear();
        table_.SetGeneration(10);
        const HashKey k = InBucket(3);
        table_.Store(k, At(6));
        table_.SetGeneration(std::uint8_t(10 + c.generationStep));
        table_.Store(k, At(c.secondDepth, 5, 100, c.reversibleShort));
        EXPECT_EQ(Get(k).depth, c.expectedDepth) << "second depth " << c.secondDepth;
    }
}

TEST_F(TableTest, VictimIsEntryZeroWhenStaleOrShallowElseTheShallowestOfTheRest) {
    struct Case {
        int depth0, ply0, gen0;
        int newDepth;
        int victim;
    } cases[] = {
        {5, 4, 7, 6, 0},  // entry 0 shallower than the new entry
        {9, 4, 6, 6, 0},  // entry 0 stale
        {9, 4, 7, 6, 2},  // entry 0 deep and current: shallowest of 1-3
        {3, 1, 6, 6, 2},  // entry 0 written at ply 1: protected even when stale and shallow
        {3, 0, 7, 6, 2},  // ... or at the root
    };
    for (const Case& c : cases) {
        table_.Clear();
        Put(0, InBucket(0), c.depth0, c.ply0, c.gen0);
        Put(1, InBucket(1), 8, 5, 7);
        Put(2, InBucket(2), 4, 5, 7);  // shallowest of 1-3, tied with entry 3
        Put(3, InBucket(3), 4, 5, 7);
        table_.SetGeneration(7);
        table_.Store(InBucket(9), At(c.newDepth));
        HashEntry e{};
        EXPECT_TRUE(table_.Probe(InBucket(9), e));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(table_.Probe(InBucket(i), e), i != c.victim) << "entry " << i;
    }
}

TEST_F(TableTest, TornEntryReadsAsMiss) {
    const HashKey k = InBucket(5);
    table_.Store(k, At(6));
    HashBucket& b = table_.BucketOf(k);
    // A second writer changed the data word but not yet its check word.
    b.word[12].store(b.word[12].load() ^ 0x1000);
    HashEntry e{};
    EXPECT_FALSE(table_.Probe(k, e));
}

TEST(SegmentDirectory, MapsEveryIndexOntoSegmentsModuloTheirCount) {
    void* memory = std::aligned_alloc(64, 3 * SEGMENT_BYTES);
    TranspositionTable t;
    t.Attach(memory, 3 * SEGMENT_BYTES);
    EXPECT_EQ(t.SegmentCount(), 3u);
    auto* base = static_cast<HashBucket*>(memory);
    for (int i : {0, 1, 2, 3, 4, 254, 255})
        EXPECT_EQ(t.Segment(i), base + (i % 3) * BUCKETS_PER_SEGMENT) << i;
    EXPECT_EQ(&t.BucketOf({0x1FFFF, 0xFF000000u}), base + BUCKETS_PER_SEGMENT * 0 + 0x1FFFF);
    std::free(memory);
}

// Every word of every segment, as a fresh table reads: checks 0, info EMPTY_INFO, data 0.
TEST(TableClear, LeavesEveryBucketOfEverySegmentEmpty) {
    std::unique_ptr<void, FreeDeleter> memory(std::aligned_alloc(64, 2 * SEGMENT_BYTES));
    std::memset(memory.get(), 0x5A, 2 * SEGMENT_BYTES);
    TranspositionTable table;
    table.Attach(memory.get(), 2 * SEGMENT_BYTES);
    table.Clear();
    for (int s = 0; s < 2; ++s)
        for (std::uint32_t b = 0; b < BUCKETS_PER_SEGMENT; ++b)
            for (int i = 0; i < 16; ++i)
                ASSERT_EQ(table.Segment(s)[b].word[i].load(), i / 4 == 1 ? EMPTY_INFO : 0u)
                    << "segment " << s << " bucket " << b << " word " << i;
}

}  // namespace
}  // namespace zuva::search
