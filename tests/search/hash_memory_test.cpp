#include "control/hash_memory.h"

#include <gtest/gtest.h>

#include <bit>

#include "platform/platform.h"

namespace zuva::control {
namespace {

constexpr std::uint32_t MI_B = 0x100000;

TEST(HashSizing, GrantIsSplitBetweenPawnAndMainTable) {
    struct Case {
        std::int64_t kilobytes;
        bool nt;
        std::uint32_t pawn, main;
    } cases[] = {
        {1024, true, 1 * MI_B, 8 * MI_B},
        {16 * 1024, true, 8 * MI_B, 8 * MI_B},
        {64 * 1024, true, 8 * MI_B, 56 * MI_B},
        {100 * 1024, true, 16 * MI_B, 80 * MI_B},
        {262144, true, 32 * MI_B, 224 * MI_B},
        {300000, true, 32 * MI_B, 256 * MI_B},  // 300000 KB - 32 MiB, down to 8 MiB steps
        {300000, false, 32 * MI_B, 248 * MI_B},
        {1, true, 128 * 1024, 8 * MI_B},
        {0, true, 1 * MI_B, 8 * MI_B},  // no grant counts as 1024 KB
        {-5, true, 1 * MI_B, 8 * MI_B},
        {0x200000, true, 32 * MI_B, 0x7D800000},  // 2 GiB cut to 2 GiB - 1 KiB
        {std::int64_t(1) << 40, true, 32 * MI_B, 0x7D800000},
    };
    for (const Case& c : cases) {
        HashMemory m;
        SizeHashMemory(m, c.kilobytes, c.nt);
        EXPECT_EQ(m.pawnTableBytes, c.pawn) << c.kilobytes;
        EXPECT_EQ(m.mainTableBytes, c.main) << c.kilobytes;
    }
}

// Every grant up to the cap: the pawn table is a power of two of 64-byte entries, so the
// evaluation's table fills all of it; the main table is whole segments; and from 16 MiB on the
// two together stay within the grant.
TEST(HashSizing, EveryGrantGivesWholeTablesWithinIt) {
    for (std::int64_t kilobytes = 1; kilobytes <= 0x200000; ++kilobytes) {
        HashMemory m;
        SizeHashMemory(m, kilobytes);
        ASSERT_TRUE(std::has_single_bit(m.pawnTableBytes)) << kilobytes;
        ASSERT_GE(m.pawnTableBytes, PAWN_TABLE_MIN) << kilobytes;
        ASSERT_EQ(m.mainTableBytes % MAIN_TABLE_STEP, 0u) << kilobytes;
        ASSERT_GE(m.mainTableBytes, MAIN_TABLE_STEP) << kilobytes;
        if (kilobytes >= 16 * 1024) {
            ASSERT_LE(std::int64_t(m.pawnTableBytes) + m.mainTableBytes, kilobytes * 1024)
                << kilobytes;
        }
    }
}

std::size_t AllocationLimit = 0;
bool RefuseAboveLimit(std::size_t bytes) {
    return bytes <= AllocationLimit;
}

class HashAllocation : public ::testing::Test {
  protected:
    void TearDown() override {
        platform::SetAllocationHook(nullptr);
        ReleaseHashMemory(memory_, table_);
    }
    HashMemory memory_;
    search::TranspositionTable table_;
};

TEST_F(HashAllocation, FailedMainTableShrinksInSegmentStepsAndDirectoryAlternates) {
    memory_.mainTableBytes = 24 * MI_B;
    AllocationLimit = 20 * MI_B;
    platform::SetAllocationHook(RefuseAboveLimit);
    ASSERT_TRUE(AllocateMainTable(memory_, table_));
    EXPECT_EQ(memory_.mainTableBytes, 16 * MI_B);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory_.mainTableBase) % 64, 0u);
    auto* base = static_cast<search::HashBucket*>(memory_.mainTableBase);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(table_.Segment(i), base + (i % 2) * search::BUCKETS_PER_SEGMENT) << i;
    // Cleared: the last entry of the last segment holds the empty pattern.
    EXPECT_EQ(table_.Segment(1)[search::BUCKETS_PER_SEGMENT - 1].word[7].load(),
              search::EMPTY_INFO);
}

TEST_F(HashAllocation, FailureAtTheMinimumIsReported) {
    memory_.mainTableBytes = 16 * MI_B;
    memory_.pawnTableBytes = 1 * MI_B;
    AllocationLimit = 64 * 1024;
    platform::SetAllocationHook(RefuseAboveLimit);
    EXPECT_FALSE(AllocateMainTable(memory_, table_));
    EXPECT_FALSE(table_.Attached());
    EXPECT_FALSE(AllocatePawnTable(memory_));
}

TEST_F(HashAllocation, PawnTableHalvesUntilItFits) {
    memory_.pawnTableBytes = 1 * MI_B;
    AllocationLimit = 300 * 1024;
    platform::SetAllocationHook(RefuseAboveLimit);
    ASSERT_TRUE(AllocatePawnTable(memory_));
    EXPECT_EQ(memory_.pawnTableBytes, 256u * 1024);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory_.pawnTableBase) % 64, 0u);
}

}  // namespace
}  // namespace zuva::control
