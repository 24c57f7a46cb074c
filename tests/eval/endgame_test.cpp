// Endgame knowledge: configurations reach their evaluator through the key-sum dispatch and
// produce the outcome of their kind and their scale factors.
#include "eval/endgame.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/eval/eval_fixture.h"

namespace {

using namespace zuva::board;
using namespace zuva::eval;

TEST(Endgames, DispatchByConfiguration) {
    constexpr int kStart = -1;  // the factor stays as it started
    const struct {
        const char* fen;
        EndgameKind kind;
        int white_factor, black_factor;
        const char* what;
    } cases[] = {
        {"8/8/4k3/8/8/8/8/1N2K3 w - - 0 1", kEndgameDeadDraw, kStart, kStart, "KN-K"},
        {"8/8/4k3/8/8/8/8/2B1K3 w - - 0 1", kEndgameDeadDraw, kStart, kStart, "KB-K"},
        {"8/8/4k3/8/8/8/8/1NN1K3 w - - 0 1", kEndgameDeadDraw, kStart, kStart, "KNN-K"},
        {"4k3/pp6/8/8/8/8/8/1N2K3 w - - 0 1", kEndgameCorrection, 16, kStart, "KN-K, pawns"},
        {"8/8/4k3/8/8/8/8/2B1KB2 b - - 0 1", kEndgameCorrection, kStart, kStart, "KBB-K"},
        {"8/8/4k3/8/8/8/8/2B1K1B1 b - - 0 1", kEndgameDeadDraw, kStart, kStart,
         "KBB-K on one colour"},
        {"8/8/4k3/8/8/8/8/1N2KB2 b - - 0 1", kEndgameCorrection, kStart, kStart, "KNB-K"},
        {"8/8/4k3/8/8/8/8/R3K3 b - - 0 1", kEndgameCorrection, kStart, kStart, "KR-K"},
        {"8/8/4k3/8/8/8/8/Q3K3 b - - 0 1", kEndgameCorrection, kStart, kStart, "KQ-K"},
        {"4k3/8/8/8/8/8/8/3qK3 w - - 0 1", kEndgameCorrection, kStart, kStart, "K-KQ"},
        {"3rk3/8/8/8/8/8/8/Q3K3 b - - 0 1", kEndgameCorrection, kStart, kStart, "KQ-KR"},
        {"3bk3/8/8/8/8/8/8/R3K3 b - - 0 1", kEndgameCorrection, 32, kStart, "KR-KB"},
        {"3nk3/8/8/8/8/8/8/R3K3 b - - 0 1", kEndgameCorrection, 32, kStart, "KR-KN"},
        {"3rk3/8/8/8/8/8/8/B3K3 w - - 0 1", kEndgameCorrection, kStart, 32, "KB-KR"},
        {"3qk3/8/8/8/8/8/8/Q3K3 w - - 0 1", kEndgameNone, 32, 32, "KQ-KQ"},
        {"3bk3/8/8/8/8/8/8/2B1K3 w - - 0 1", kEndgameDeadDraw, kStart, kStart, "KB-KB"},
        {"3rk3/8/8/8/8/8/8/R3K3 w - - 0 1", kEndgameNone, 16, 16, "KR-KR"},
        {"r2rk3/8/8/8/8/8/8/R2RK3 w - - 0 1", kEndgameNone, 113 + 12 - 40, 113 + 12 - 40,
         "KRR-KRR"},
        {"3rk3/8/8/8/8/8/8/RB2K3 b - - 0 1", kEndgameNone, 16, kStart, "KBR-KR"},
        {"3rk3/8/8/8/8/8/8/2BRK3 b - - 0 1", kEndgameNone, 16, kStart, "KBR-KR, mirrored files"},
    };
    zuva::test::EvalBoard b;
    for (const auto& c : cases) {
        EvalFrame work[2];
        PrepareStatic(b.Set(c.fen), work);
        const int start = 113 + EvalPhaseOf(work[1].signature) / 2;
        int scale[2] = {start, start};
        const EndgameOutcome o = EndgameEvaluate(work[1], work[0], scale);
        EXPECT_EQ(o.kind, c.kind) << c.what;
        EXPECT_EQ(scale[0], c.white_factor == kStart ? start : c.white_factor) << c.what;
        EXPECT_EQ(scale[1], c.black_factor == kStart ? start : c.black_factor) << c.what;
    }
}

// Corrections favour the side they drive towards the win.
TEST(Endgames, CorrectionsPointToTheStrongerSide) {
    zuva::test::EvalBoard b;
    const struct {
        const char* near_win;
        const char* far_from_it;
    } cases[] = {
        {"7k/8/5K2/8/8/8/8/R7 b - - 0 1", "8/8/8/4k3/8/8/8/R3K3 b - - 0 1"},       // KR-K
        {"k7/8/1K6/8/8/8/8/1N3B2 b - - 0 1", "8/8/8/4k3/8/8/8/1N2KB2 b - - 0 1"},  // KNB-K
        {"3r3k/8/6K1/8/8/8/8/Q7 b - - 0 1", "8/8/8/3rk3/8/8/8/Q3K3 b - - 0 1"},    // KQ-KR
    };
    for (const auto& c : cases) {
        EvalFrame work[2];
        int scale[2] = {128, 128};
        PrepareStatic(b.Set(c.near_win), work);
        const int near = EndgameEvaluate(work[1], work[0], scale).value;
        PrepareStatic(b.Set(c.far_from_it), work);
        const int far = EndgameEvaluate(work[1], work[0], scale).value;
        EXPECT_GT(near, far) << c.near_win;
        EXPECT_GT(far, 0) << c.far_from_it;
    }
}

// Pawn endings with one pawn each: pawns facing each other on one file are a draw when the lower
// pawn's side cannot win with it alone; every other such ending goes on to the rook-pawn rule.
TEST(Endgames, OnePawnEach) {
    constexpr int kStart = -1;
    const struct {
        const char* fen;
        EndgameKind kind;
        int white_factor, black_factor;
        int value_sign;  // of the correction, white's view
        const char* what;
    } cases[] = {
        {"k7/8/8/7p/P7/8/8/2K5 w - - 0 1", kEndgameCorrection, 8, kStart, -1,
         "the black king holds the a-pawn's corner"},
        {"2k5/8/8/p7/7P/8/8/K7 b - - 0 1", kEndgameCorrection, kStart, 8, 1, "the mirror image"},
        {"4k3/8/4p3/4P3/8/8/8/4K3 w - - 0 1", kEndgameDraw, kStart, kStart, 0, "facing, no win"},
        {"4k3/8/8/3p4/8/8/4P3/4K3 w - - 0 1", kEndgameNone, kStart, kStart, 0, "nothing known"},
    };
    zuva::test::EvalBoard b;
    for (const auto& c : cases) {
        EvalFrame work[2];
        PrepareStatic(b.Set(c.fen), work);
        int scale[2] = {113, 113};
        const EndgameOutcome o = EndgameEvaluate(work[1], work[0], scale);
        EXPECT_EQ(o.kind, c.kind) << c.what;
        EXPECT_EQ(scale[0], c.white_factor == kStart ? 113 : c.white_factor) << c.what;
        EXPECT_EQ(scale[1], c.black_factor == kStart ? 113 : c.black_factor) << c.what;
        EXPECT_EQ((o.value > 0) - (o.value < 0), c.value_sign) << c.what;
    }
}

}  // namespace
