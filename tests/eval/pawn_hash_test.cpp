/*
 * Checks that a pawn entry comes back from the hash table as it was stored, that other keys and
 * half-written slots read as misses, and that a static evaluation gives the same value with a
 * table as without. A key's low bits pick the slot and its upper 16 bits are the check value, so
 * the tests build hits and collisions by choosing key bits. Each test makes its own table, so what
 * one stores cannot reach another.
 */
#include "eval/pawn_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/eval/eval_fixture.h"

namespace {

using namespace zuva::board;
using namespace zuva::eval;

struct Table {
    std::vector<PawnSlot> memory;
    PawnTable view;
    // The view points into memory, so memory must neither be resized nor go away while the view is
    // in use.
    explicit Table(std::size_t slots) : memory(slots) {
        view = MakePawnTable(memory.data(), slots * sizeof(PawnSlot));
    }
};

PawnEntry Sample(int seed) {
    PawnEntry e{};
    e.score8 = std::int16_t(8 * seed);
    e.passed = 0x0102030405060708ull * unsigned(seed);
    e.scaleDelta[0] = std::int8_t(-seed);
    e.knight = std::int8_t(seed);
    return e;
}

TEST(PawnHash, SizesToAPowerOfTwoAndRoundTrips) {
    Table t(1000);
    EXPECT_EQ(t.view.count, 512u);
    const std::uint32_t key = 0xBEEF1234u;
    PawnEntry out;
    EXPECT_FALSE(ProbePawnTable(t.view, key, out)) << "a cleared slot is not a hit";
    StorePawnEntry(t.view, key, Sample(5));
    ASSERT_TRUE(ProbePawnTable(t.view, key, out));
    EXPECT_EQ(out.score8, 40);
    EXPECT_EQ(out.passed, Sample(5).passed);
    EXPECT_EQ(out.scaleDelta[0], -5);
    // Same slot, other check value: a miss. Overwrites are unconditional.
    EXPECT_FALSE(ProbePawnTable(t.view, key ^ 0x00010000u, out));
    // The flipped bit lies above the index bits: both keys land in slot 0x1234 & 511 = 52, with
    // check values 0xBEEF and 0xBEEE.
    StorePawnEntry(t.view, key ^ 0x00010000u, Sample(6));
    EXPECT_FALSE(ProbePawnTable(t.view, key, out));
    // A key whose check value is 0 does not hit a cleared slot either.
    EXPECT_FALSE(ProbePawnTable(t.view, 0x00000007u, out));
    EXPECT_FALSE(ProbePawnTable({}, key, out)) << "no table: every probe misses";
}

TEST(PawnHash, AWriteInProgressReadsAsAMiss) {
    Table t(16);
    const std::uint32_t key = 0x12340003u;
    StorePawnEntry(t.view, key, Sample(3));
    // The key's low four bits are 3, which is its slot among 16.
    PawnSlot& slot = t.view.slots[3];
    // A writer has put down the complemented check value and not yet the final one.
    slot.words[0] = std::uint16_t(~(key >> 16));
    PawnEntry out;
    EXPECT_FALSE(ProbePawnTable(t.view, key, out));
}

TEST(PawnHash, EvaluationIsTheSameFromTheTable) {
    zuva::test::EvalBoard b;
    Table t(1 << 10);
    const char* fens[] = {
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
        "8/5pk1/6p1/3P4/2P5/8/5PPP/6K1 w - - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "4k3/1p4p1/p6p/P1P4P/8/8/6P1/4K3 b - - 0 1",
    };
    for (const char* fen : fens) {
        const int plain = b.Eval(fen);
        EvalFrame work[2];
        const Position& pos = b.Set(fen);
        EXPECT_EQ(EvaluateStatic(pos, work, t.view), plain) << fen << " (stored)";
        EXPECT_EQ(EvaluateStatic(pos, work, t.view), plain) << fen << " (from the table)";
    }
}

}  // namespace
