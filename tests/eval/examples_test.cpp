// Values and frame effects the evaluation promises in particular positions.
#include <gtest/gtest.h>

#include <vector>

#include "board/make_move.h"
#include "eval/endgame.h"
#include "eval/eval_internal.h"
#include "eval/eval_tables.h"
#include "tests/eval/eval_fixture.h"

namespace {

using namespace zuva::board;
using namespace zuva::eval;
using zuva::test::EvalBoard;

TEST(EvaluationExamples, KingsAndPawnsOnlyStartFromPhaseZeroAndFactors113) {
    EvalBoard b;
    EvalFrame work[2];
    PrepareStatic(b.Set("4k3/pp3ppp/8/8/8/8/PPP2PPP/4K3 w - - 0 1"), work);
    EvalTrace t;
    EvaluateTraced(work[1], work[0], {}, t);
    EXPECT_EQ(t.phase, 0);
    EXPECT_EQ(t.scaleStart[0], 113);
    EXPECT_EQ(t.scaleStart[1], 113);
}

// The material score a frame carries, weighed by the phase: either colour's edge counts the
// same, a bigger edge never counts less, the side ahead stays ahead, and the same edge counts
// more as pieces leave the board.
TEST(EvaluationExamples, MaterialWeighsTheSameForEitherColourAndMoreAsPiecesLeave) {
    const char* byRisingPhase[] = {
        "4k3/pp3ppp/8/8/8/8/PPP2PPP/4K3 w - - 0 1",
        "3rk3/pp3ppp/8/8/8/8/PPP2PPP/3RK3 w - - 0 1",
        "r2qk2r/pp3ppp/8/8/8/8/PP3PPP/R2QK2R w - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    };
    constexpr int WIDEST = 3000;
    EvalBoard b;
    std::vector<int> lighter;  // weighed material at the previous, lower phase
    int previousPhase = -1;
    for (const char* fen : byRisingPhase) {
        const Position& position = b.Set(fen);
        EvalTrace t;
        const auto weighed = [&](int material) {
            EvalFrame work[2];
            PrepareStatic(position, work);
            work[1].materialScore = material;
            EvaluateTraced(work[1], work[0], {}, t);
            return t.phasedMaterial;
        };
        weighed(0);
        ASSERT_EQ(t.endgameKind, ENDGAME_NONE) << fen;
        ASSERT_GT(t.phase, previousPhase) << fen;
        previousPhase = t.phase;
        std::vector<int> here;
        for (int x = -WIDEST; x <= WIDEST; ++x) here.push_back(weighed(x));
        for (int x = 0; x <= WIDEST; ++x) {
            const int ahead = here[WIDEST + x], behind = here[WIDEST - x];
            ASSERT_EQ(behind, -ahead) << fen << " " << x << ": the colours weigh alike";
            ASSERT_GE(ahead, 0) << fen << " " << x;
            if (x > 0) {
                ASSERT_GE(ahead, here[WIDEST + x - 1]) << fen << " " << x;
            }
            if (!lighter.empty()) {
                ASSERT_LE(ahead, lighter[WIDEST + x]) << fen << " " << x << ": more pieces";
            }
        }
        EXPECT_GT(here.back(), WIDEST / 2) << fen << ": material still counts";
        if (!lighter.empty()) {
            EXPECT_LT(here.back(), lighter.back()) << fen << ": more pieces";
        }
        lighter = here;
    }
}

// Endings that end the evaluation: the value, for the side to move, in all four terms.
TEST(EvaluationExamples, EndingExitsFillAllFourTerms) {
    struct Case {
        const char* fen;
        int sideToMoveValue;
        EndgameKind kind;
    } cases[] = {
        {"8/8/4k3/8/8/2N5/8/4K3 w - - 0 1", 0, ENDGAME_DEAD_DRAW},  // KNK
        {"8/8/4k3/8/8/2n5/8/4K3 b - - 0 1", 0, ENDGAME_DEAD_DRAW},  // K-KN
        // Ke1 and Pe2 against Ke8, white to move: a win, worth 1280 + 64 x (rank index 1 - 1).
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 1280, ENDGAME_EXACT},
        {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", 1280, ENDGAME_EXACT},  // the mirror image
        {"4k3/8/8/8/8/8/P7/K7 w - - 0 1", 0, ENDGAME_DRAW},        // the king reaches b7
        {"8/8/8/8/8/8/8/k1K5 w - - 0 1", 0, ENDGAME_DEAD_DRAW},    // bare kings
        {"8/8/4k3/8/8/8/8/KB6 b - - 0 1", 0, ENDGAME_DEAD_DRAW},   // KB-K, black to move
    };
    EvalBoard b;
    for (const Case& c : cases) {
        EvalFrame work[2];
        PrepareStatic(b.Set(c.fen), work);
        EvalTrace t;
        const Evaluation e = EvaluateTraced(work[1], work[0], {}, t);
        const int v = -e.value;
        EXPECT_EQ(t.endgameKind, c.kind) << c.fen;
        EXPECT_EQ(v, c.sideToMoveValue) << c.fen;
        for (int term : work[1].evalTerms) EXPECT_EQ(term, -v) << c.fen;
        EXPECT_EQ(work[1].marginIndex, 0);
        EXPECT_EQ(e.outcome == Outcome::DeadDraw, c.kind == ENDGAME_DEAD_DRAW) << c.fen;
    }
}

// The piece terms are summed in signed bytes, and a sum past 127 units wraps around: the
// accumulator with sixteen bishops and eight knights on outposts, the per-file counters with
// twenty-four knights. The trace's groups add the same terms up without the wrap.
TEST(EvaluationExamples, PieceTermSumsWrapPast127Units) {
    const struct {
        const char* fen;
        bool accumulatorWraps;  // else the per-file counters do
    } cases[] = {
        {"7k/8/8/NNNNNNNN/PPPPPPPP/BBBBBBBB/BBBBBBBB/K7 w - - 0 1", true},
        {"7k/8/8/NNNNNNNN/PPPPPPPP/NNNNNNNN/NNNNNNNN/K7 w - - 0 1", false},
    };
    EvalBoard b;
    for (const auto& c : cases) {
        EvalFrame work[2];
        PrepareStatic(b.Set(c.fen), work);
        EvalTrace t;
        EvaluateTraced(work[1], work[0], {}, t);
        int unwrapped = 0;
        for (int g = GROUP_LEVERS; g < GROUP_PASSED; ++g)
            unwrapped += t.group[g][0] - t.group[g][1];
        EXPECT_EQ(unwrapped - (t.pieceAcc + t.pieceFiles), 256) << c.fen;
        const int wrapped = c.accumulatorWraps ? t.pieceAcc : t.pieceFiles;
        EXPECT_LT(wrapped, 0) << c.fen << ": a white sum past 127 units turns negative";
        EXPECT_GT(wrapped + 256, 127) << c.fen;
    }
}

TEST(EvaluationExamples, SeventhRankPasserAgainstLoneQueenOnItsPromotionSquare) {
    EvalBoard b;
    // A white rook behind the a7 pawn, the black queen on a8 and nothing else for black: +64.
    auto term = [&](const char* fen) {
        const Position& f = b.Set(fen);
        Scratch sc{};
        PawnStage(f, sc.pawn, nullptr);
        int scale[2] = {128, 128};
        PieceTerms<false>(f, sc, scale, nullptr);
        return PassedPawnTerm<0>(f, sc, 6);  // a7
    };
    const int loneQueen = term("q6k/P7/8/8/8/8/8/R6K w - - 0 1");
    const int withKnight = term("q6k/P7/8/8/8/8/8/R5nK w - - 0 1");
    EXPECT_EQ(loneQueen - withKnight, 64);
}

TEST(EvaluationExamples, PawnEndingArisingFromACaptureIsReported) {
    const struct {
        const char* fen;
        std::vector<Move> moves;  // the last one captures the last piece
        const char* what;
    } cases[] = {
        {"3rk3/p6p/8/8/8/8/P6P/3RK3 w - - 0 1",
         {EncodeMove(24, 31), EncodeMove(39, 31)},  // Rd1xd8+ Ke8xd8
         "two pawns each"},
        {"k7/8/8/7p/P7/8/8/1nK5 w - - 0 1",
         {EncodeMove(16, 8)},  // Kc1xb1
         "one pawn each"},
    };
    for (const auto& c : cases) {
        EvalBoard b;
        b.Set(c.fen);
        EvalFrame* f = &b.line[0];
        for (Move m : c.moves) {
            MakeMove(*f, *(f + 1), m);
            ++f;
        }
        EXPECT_EQ(Evaluate(*f, *(f - 1), {}, {}).outcome, Outcome::PawnEndingReached) << c.what;
    }
}

TEST(EvaluationExamples, KingsOnOppositeWingsRaiseBothFactors) {
    // Kings on ranks 3 and 6, pawns untouched, rooks and queens for a middlegame phase.
    auto delta = [](const char* fen, int colour) {
        EvalBoard b;
        PawnEntry e;
        PawnStage(b.Set(fen), e, nullptr);
        return int(e.scaleDelta[colour]);
    };
    const char* centre = "r2q3r/pppppppp/3k4/8/8/4K3/PPPPPPPP/R2Q3R w - - 0 1";
    const struct {
        const char* fen;
        int white, black;
    } cases[] = {
        {"r2q3r/pppppppp/1k6/8/8/6K1/PPPPPPPP/R2Q3R w - - 0 1", 4, 4},    // g3 and b6
        {"r2q3r/pppppppp/1k6/8/8/1K6/PPPPPPPP/R2Q3R w - - 0 1", -4, -4},  // both queenside
        {"r2q3r/pppppppp/6k1/8/8/4K3/PPPPPPPP/R2Q3R w - - 0 1", -4, 0},   // white in the centre
        {"r2q3r/pppppppp/3k4/8/8/6K1/PPPPPPPP/R2Q3R w - - 0 1", 0, -4},   // black in the centre
    };
    for (const auto& c : cases) {
        EXPECT_EQ(delta(c.fen, 0) - delta(centre, 0), c.white) << c.fen;
        EXPECT_EQ(delta(c.fen, 1) - delta(centre, 1), c.black) << c.fen;
    }
}

// The first lazy exit against a parent's window far above returns the material estimate plus a
// slack and the frame's margin. The margin is one wide margin unless the frame is shallow (depth
// 7 or less) and deep in the tree (past ply 6); there it follows the frame's margin index: none
// at index 0, rising with every index up to the table's end and held beyond it.
TEST(EvaluationExamples, LazyExitsUseTheMarginOfTheFrame) {
    EvalBoard b;
    const Position& pos = b.Set("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    EvalFrame work[2];
    PrepareStatic(pos, work);
    Evaluate(work[1], work[0], {}, {});  // a full evaluation, for the material term
    const int material = work[1].evalTerms[MATERIAL_TERM];
    const auto exitAboveMaterial = [&](int depth, int ply, int index) {
        PrepareStatic(pos, work);
        work[1].marginIndex = std::uint8_t(index);
        const int r = Evaluate(work[1], work[0], {30000, 30001, depth, ply}, {}).value;
        EXPECT_EQ(work[1].evalTerms[RESULT_TERM], r);
        EXPECT_EQ(work[1].marginIndex, index) << "a lazy exit keeps the index";
        return r - material;
    };
    const int slack = exitAboveMaterial(7, 7, 0);
    EXPECT_GT(slack, 0);
    const auto margin = [&](int depth, int ply, int index) {
        return exitAboveMaterial(depth, ply, index) - slack;
    };
    const int wide = margin(8, 10, 5);
    EXPECT_EQ(margin(7, 6, 5), wide) << "ply 6 is not deep";
    EXPECT_EQ(margin(8, 7, 0), wide) << "depth 8 is not shallow";
    const int last = int(LAZY_MARGIN.size()) - 1;
    int previous = 0;
    for (int index = 1; index <= 255; ++index) {
        const int m = margin(3, 20, index);
        if (index <= last)
            EXPECT_GT(m, previous) << index;
        else
            EXPECT_EQ(m, previous) << index << ": past the table, its last entry";
        EXPECT_LT(m, wide) << index;
        previous = m;
    }
    EXPECT_EQ(margin(7, 7, 3), margin(3, 20, 3)) << "the same at any shallow depth";
}

}  // namespace
