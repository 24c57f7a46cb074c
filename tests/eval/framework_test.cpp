#include <gtest/gtest.h>

#include "tests/eval/eval_fixture.h"

namespace {

TEST(EvaluateFramework, StartPositionIsNearlyLevel) {
    zuva::test::EvalBoard b;
    int v = b.Eval(zuva::board::START_FEN);
    EXPECT_GT(v, -64);
    EXPECT_LT(v, 64);
}

}  // namespace

namespace {

// A position on its own meets an open window with no terms to lean on: the margin index its
// position was left with by earlier evaluations changes nothing.
TEST(EvaluateFramework, PositionOnItsOwnIgnoresLeftoverMargins) {
    zuva::test::EvalBoard b;
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    const int expected = b.Eval(fen);
    zuva::board::Position position = b.Set(fen);
    position.marginIndex = 40;
    zuva::eval::EvalFrame work[2];
    EXPECT_EQ(zuva::eval::EvaluateStatic(position, work, {}), expected);
}

}  // namespace
