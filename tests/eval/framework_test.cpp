#include <gtest/gtest.h>

#include "tests/eval/eval_fixture.h"

namespace {

TEST(EvaluateFramework, StartPositionIsNearlyLevel) {
    zuva::test::EvalBoard b;
    int v = b.Eval(zuva::board::kStartFen);
    EXPECT_GT(v, -64);
    EXPECT_LT(v, 64);
}

}  // namespace

namespace {

// The first frame of an array has no parent: it is evaluated against an open window.
TEST(EvaluateFramework, FirstFrameOfItsArrayReadsNoParent) {
    zuva::test::EvalBoard b;
    const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    const int expected = -b.Eval(fen);
    b.Set(fen);
    zuva::board::PlyFrame& root = b.thread->frames[0];
    ASSERT_EQ(root.frame_index, 0);
    EXPECT_EQ(zuva::eval::Evaluate(root, {}), expected);
}

}  // namespace
