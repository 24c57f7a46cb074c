// Endgame knowledge: configurations reach their evaluator through the key-sum dispatch and
// produce the outcome of their kind and their scale factors.
#include "eval/endgame.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/eval/eval_fixture.h"

namespace {

using namespace zuva::board;
using namespace zuva::eval;

// Each row is set up, prepared and evaluated once, and the outcome's kind and both factors are
// compared with the row. The two KBB-K rows hold the same pieces: bishops on c1 and f1 stand on
// opposite colours and get a correction, those on c1 and g1 share a colour and are a dead draw.
TEST(Endgames, DispatchByConfiguration) {
    constexpr int START = -1;  // the factor stays as it started
    const struct {
        const char* fen;
        EndgameKind kind;
        // Factors go by colour, not by side to move: KR-KB expects 32 for white, and KB-KR, with
        // the rook on the other side, expects 32 for black.
        int whiteFactor, blackFactor;
        const char* what;
    } cases[] = {
        {"8/8/4k3/8/8/8/8/1N2K3 w - - 0 1", ENDGAME_DEAD_DRAW, START, START, "KN-K"},
        {"8/8/4k3/8/8/8/8/2B1K3 w - - 0 1", ENDGAME_DEAD_DRAW, START, START, "KB-K"},
        {"8/8/4k3/8/8/8/8/1NN1K3 w - - 0 1", ENDGAME_DEAD_DRAW, START, START, "KNN-K"},
        {"4k3/pp6/8/8/8/8/8/1N2K3 w - - 0 1", ENDGAME_CORRECTION, 16, START, "KN-K, pawns"},
        {"8/8/4k3/8/8/8/8/2B1KB2 b - - 0 1", ENDGAME_CORRECTION, START, START, "KBB-K"},
        {"8/8/4k3/8/8/8/8/2B1K1B1 b - - 0 1", ENDGAME_DEAD_DRAW, START, START,
         "KBB-K on one colour"},
        {"8/8/4k3/8/8/8/8/1N2KB2 b - - 0 1", ENDGAME_CORRECTION, START, START, "KNB-K"},
        {"8/8/4k3/8/8/8/8/R3K3 b - - 0 1", ENDGAME_CORRECTION, START, START, "KR-K"},
        {"8/8/4k3/8/8/8/8/Q3K3 b - - 0 1", ENDGAME_CORRECTION, START, START, "KQ-K"},
        {"4k3/8/8/8/8/8/8/3qK3 w - - 0 1", ENDGAME_CORRECTION, START, START, "K-KQ"},
        {"3rk3/8/8/8/8/8/8/Q3K3 b - - 0 1", ENDGAME_CORRECTION, START, START, "KQ-KR"},
        {"3bk3/8/8/8/8/8/8/R3K3 b - - 0 1", ENDGAME_CORRECTION, 32, START, "KR-KB"},
        {"3nk3/8/8/8/8/8/8/R3K3 b - - 0 1", ENDGAME_CORRECTION, 32, START, "KR-KN"},
        {"3rk3/8/8/8/8/8/8/B3K3 w - - 0 1", ENDGAME_CORRECTION, START, 32, "KB-KR"},
        {"3qk3/8/8/8/8/8/8/Q3K3 w - - 0 1", ENDGAME_NONE, 32, 32, "KQ-KQ"},
        {"3bk3/8/8/8/8/8/8/2B1K3 w - - 0 1", ENDGAME_DEAD_DRAW, START, START, "KB-KB"},
        {"3rk3/8/8/8/8/8/8/R3K3 w - - 0 1", ENDGAME_NONE, 16, 16, "KR-KR"},
        {"r2rk3/8/8/8/8/8/8/R2RK3 w - - 0 1", ENDGAME_NONE, 113 + 12 - 40, 113 + 12 - 40,
         "KRR-KRR"},
        {"3rk3/8/8/8/8/8/8/RB2K3 b - - 0 1", ENDGAME_NONE, 16, START, "KBR-KR"},
        {"3rk3/8/8/8/8/8/8/2BRK3 b - - 0 1", ENDGAME_NONE, 16, START, "KBR-KR, mirrored files"},
    };
    zuva::test::EvalBoard b;
    for (const auto& c : cases) {
        // work[1] is the frame being evaluated and work[0] the one before it. PrepareStatic has to
        // fill them before the signature is read below.
        EvalFrame work[2];
        PrepareStatic(b.Set(c.fen), work);
        // The starting factor grows with the phase, so it is worked out for each position; with
        // phase 24 it would be 113 + 12 = 125.
        const int start = 113 + EvalPhaseOf(work[1].signature) / 2;
        // The evaluator changes this pair in place, index 0 for white and 1 for black, so every
        // row needs a fresh one.
        int scale[2] = {start, start};
        const EndgameOutcome o = EndgameEvaluate(work[1], work[0], scale);
        EXPECT_EQ(o.kind, c.kind) << c.what;
        EXPECT_EQ(scale[0], c.whiteFactor == START ? start : c.whiteFactor) << c.what;
        EXPECT_EQ(scale[1], c.blackFactor == START ? start : c.blackFactor) << c.what;
    }
}

// Corrections favour the side they drive towards the win.
TEST(Endgames, CorrectionsPointToTheStrongerSide) {
    zuva::test::EvalBoard b;
    // Both positions of a pair have the same material, white as the stronger side and black to
    // move. In the first the black king is in a corner with the white king close by, in the second
    // it is away from the corners and the white king is still on e1.
    const struct {
        const char* nearWin;
        const char* farFromIt;
    } cases[] = {
        {"7k/8/5K2/8/8/8/8/R7 b - - 0 1", "8/8/8/4k3/8/8/8/R3K3 b - - 0 1"},       // KR-K
        {"k7/8/1K6/8/8/8/8/1N3B2 b - - 0 1", "8/8/8/4k3/8/8/8/1N2KB2 b - - 0 1"},  // KNB-K
        {"3r3k/8/6K1/8/8/8/8/Q7 b - - 0 1", "8/8/8/3rk3/8/8/8/Q3K3 b - - 0 1"},    // KQ-KR
    };
    for (const auto& c : cases) {
        EvalFrame work[2];
        // Only the values are compared here, so one pair of factors serves both calls.
        int scale[2] = {128, 128};
        PrepareStatic(b.Set(c.nearWin), work);
        const int near = EndgameEvaluate(work[1], work[0], scale).value;
        // The same frames are filled again for the second position; the first value has already
        // been copied out.
        PrepareStatic(b.Set(c.farFromIt), work);
        const int far = EndgameEvaluate(work[1], work[0], scale).value;
        EXPECT_GT(near, far) << c.nearWin;
        // The value is positive although black is to move, so it is seen from white's side and not
        // from the mover's.
        EXPECT_GT(far, 0) << c.farFromIt;
    }
}

// Pawn endings with one pawn each: pawns facing each other on one file are a draw when the lower
// pawn's side cannot win with it alone; every other such ending goes on to the rook-pawn rule.
TEST(Endgames, OnePawnEach) {
    constexpr int START = -1;
    const struct {
        const char* fen;
        EndgameKind kind;
        int whiteFactor, blackFactor;
        // The second row is the first with colours and ranks swapped, so the factor of 8 moves
        // from white to black and the sign turns from -1 to 1.
        int valueSign;  // of the correction, white's view
        const char* what;
    } cases[] = {
        {"k7/8/8/7p/P7/8/8/2K5 w - - 0 1", ENDGAME_CORRECTION, 8, START, -1,
         "the black king holds the a-pawn's corner"},
        {"2k5/8/8/p7/7P/8/8/K7 b - - 0 1", ENDGAME_CORRECTION, START, 8, 1, "the mirror image"},
        {"4k3/8/4p3/4P3/8/8/8/4K3 w - - 0 1", ENDGAME_DRAW, START, START, 0, "facing, no win"},
        {"4k3/8/8/3p4/8/8/4P3/4K3 w - - 0 1", ENDGAME_NONE, START, START, 0, "nothing known"},
    };
    zuva::test::EvalBoard b;
    for (const auto& c : cases) {
        EvalFrame work[2];
        PrepareStatic(b.Set(c.fen), work);
        // Kings and pawns alone have phase 0, so the start is 113 here without working out a
        // phase.
        int scale[2] = {113, 113};
        const EndgameOutcome o = EndgameEvaluate(work[1], work[0], scale);
        EXPECT_EQ(o.kind, c.kind) << c.what;
        EXPECT_EQ(scale[0], c.whiteFactor == START ? 113 : c.whiteFactor) << c.what;
        EXPECT_EQ(scale[1], c.blackFactor == START ? 113 : c.blackFactor) << c.what;
        // The two comparisons reduce the value to its sign: a value of -40 gives 0 - 1 = -1, and
        // zero gives 0. The size of the correction is left open.
        EXPECT_EQ((o.value > 0) - (o.value < 0), c.valueSign) << c.what;
    }
}

}  // namespace
