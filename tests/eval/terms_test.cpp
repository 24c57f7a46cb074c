// Each term group points the right way: in positions built so that white is better in one
// respect only, that group favours white, and a pin or discovery costs what its line says.
#include <gtest/gtest.h>

#include "tests/eval/eval_fixture.h"

namespace {

using namespace zuva::board;
using namespace zuva::eval;
using zuva::test::EvalBoard;

EvalTrace TraceOf(EvalBoard& b, const char* fen) {
    EvalFrame work[2];
    PrepareStatic(b.Set(fen), work);
    EvalTrace t;
    EvaluateTraced(work[1], work[0], {}, t);
    return t;
}

TEST(EvaluationTerms, GroupsFavourTheSideThatIsBetterInThatRespect) {
    const struct {
        const char* fen;
        EvalGroup group;
        const char* what;
    } cases[] = {
        {"6k1/5ppp/8/3P4/8/8/5PPP/6K1 w - - 0 1", GROUP_PAWNS, "a protected-free passed pawn"},
        {"6k1/p4p1p/p7/8/8/8/P4PPP/6K1 w - - 0 1", GROUP_PAWNS, "doubled isolated pawns"},
        {"r4rk1/pp3ppp/2p5/3N4/3P4/8/PP3PPP/R4RK1 w - - 0 1", GROUP_KNIGHTS, "an outpost"},
        {"r5k1/pp3ppp/8/8/8/8/PP3PPP/3R2K1 w - - 0 1", GROUP_ROOKS, "a rook on the open file"},
        {"rnbqk2r/ppp2ppp/3p1n2/8/8/3P1N2/PPP2PPP/RNBQ1RK1 w kq - 0 1", GROUP_PAWNS,
         "king shelter"},
        {"4k3/pp6/8/8/3K4/8/PP6/8 w - - 0 1", GROUP_PAWNS, "an active endgame king"},
    };
    EvalBoard b;
    for (const auto& c : cases) {
        EvalTrace t = TraceOf(b, c.fen);
        const int white = t.group[c.group][0], black = t.group[c.group][1];
        EXPECT_GT(white, black) << c.what << ": " << EvalGroupName(c.group) << " " << c.fen;
    }
}

TEST(EvaluationTerms, LineTestAgainstTheKing) {
    // Black rook on the e-file against the white king on e1, one man between on e2 (or e5).
    // The same position with the rook on d7 (d8) is the reference: the pin or discovery is
    // the whole difference in the kings group.
    const struct {
        const char* onLine;
        const char* offLine;
        int cost;  // units of 8, white's own view
    } cases[] = {
        {"1q4k1/4r3/8/8/8/8/PPP1NPPP/R2QK2R w KQ - 0 1",
         "1q4k1/3r4/8/8/8/8/PPP1NPPP/R2QK2R w KQ - 0 1", -4},  // own knight pinned
        {"1q4k1/4r3/8/8/8/8/PPP1BPPP/R2QK2R w KQ - 0 1",
         "1q4k1/3r4/8/8/8/8/PPP1BPPP/R2QK2R w KQ - 0 1", -6},  // own bishop pinned
        {"1q4k1/4r3/8/8/8/8/PPP1RPPP/R2QK3 w Q - 0 1", "1q4k1/3r4/8/8/8/8/PPP1RPPP/R2QK3 w Q - 0 1",
         0},  // own rook: moves along the file
        {"1q2r1k1/8/8/4n3/8/8/PPP2PPP/R2QK2R w KQ - 0 1",
         "1q1r2k1/8/8/4n3/8/8/PPP2PPP/R2QK2R w KQ - 0 1", -24},  // enemy knight: a discovery
    };
    EvalBoard b;
    for (const auto& c : cases) {
        const int on = TraceOf(b, c.onLine).group[GROUP_KINGS][0];
        const int off = TraceOf(b, c.offLine).group[GROUP_KINGS][0];
        EXPECT_EQ(on - off, c.cost) << c.onLine;
    }
}

TEST(EvaluationTerms, BishopPair) {
    EvalBoard b;
    EvalTrace alone = TraceOf(b, "4k3/pppp4/8/8/8/8/PPPP4/2B1KB2 w - - 0 1");
    EXPECT_EQ(alone.group[GROUP_BISHOP_PAIR][0], 13) << "both colours, no black bishop";
    EvalTrace against = TraceOf(b, "4kb2/pppp4/8/8/8/8/PPPP4/2B1KB2 w - - 0 1");
    EXPECT_EQ(against.group[GROUP_BISHOP_PAIR][0], 9);
    EvalTrace same = TraceOf(b, "4k3/pppp4/8/8/8/8/PPPB4/2B1K3 w - - 0 1");
    EXPECT_EQ(same.group[GROUP_BISHOP_PAIR][0], 0) << "c1 and d2 are both dark";
}

// The queen's +8 on an outer-file pawn of the king's wing needs a pawn that no black piece
// defends. Each pair differs only by the black knight: on e7 or f8 it defends g6, on e6 it does
// not, so the term is the whole difference in the queens group.
TEST(EvaluationTerms, QueenOnAWingPawnThatNoPieceDefends) {
    const struct {
        const char* defended;
        const char* undefended;
        const char* what;
    } cases[] = {
        {"rqr4k/4n2p/6p1/7P/8/3Q4/8/RR4K1 w - - 0 1", "rqr4k/7p/4n1p1/7P/8/3Q4/8/RR4K1 w - - 0 1",
         "g6 guarded by the h7 pawn as well"},
        {"rqr2n2/7k/6p1/7P/8/3Q4/8/RR4K1 w - - 0 1", "rqr5/7k/4n1p1/7P/8/3Q4/8/RR4K1 w - - 0 1",
         "g6 guarded by the king as well, which is not a piece"},
    };
    EvalBoard b;
    for (const auto& c : cases) {
        const int with = TraceOf(b, c.defended).group[GROUP_QUEENS][0];
        const int without = TraceOf(b, c.undefended).group[GROUP_QUEENS][0];
        EXPECT_EQ(with - without, -8) << c.what << ": " << c.defended;
    }
}

// Pieces are knights, bishops, rooks and queens: a king is neither a knight's target nor a
// blockader. Each pair differs by where a king stands, which touches no other term of its group.
TEST(EvaluationTerms, KingsAreNotPieces) {
    const struct {
        const char* fen;
        const char* reference;
        EvalGroup group;
        int difference;  // fen minus reference, white's own view
        const char* what;
    } cases[] = {
        {"r3k3/pp6/5N2/8/8/8/PP6/R3K3 b - - 0 1", "r2k4/pp6/5N2/8/8/8/PP6/R3K3 b - - 0 1",
         GROUP_KNIGHTS, 0, "the knight on f6 attacks the king on e8"},
        {"r3k3/8/8/3p4/3K4/2P5/8/R7 w - - 0 1", "r3k3/8/8/3p4/4K3/2P5/8/R7 w - - 0 1",
         GROUP_BLOCKADE, 0, "the king stands in front of the weak d5 pawn"},
        {"r3k3/8/8/3p4/3N4/2P5/8/R3K3 w - - 0 1", "r3k3/8/8/3p4/4N3/2P5/8/R3K3 w - - 0 1",
         GROUP_BLOCKADE, 4, "a knight in front of it blockades (the reference for the king)"},
    };
    EvalBoard b;
    for (const auto& c : cases) {
        const int on = TraceOf(b, c.fen).group[c.group][0];
        const int off = TraceOf(b, c.reference).group[c.group][0];
        EXPECT_EQ(on - off, c.difference) << c.what << ": " << c.fen;
    }
}

// A rook on an open file counts the files holding own pawns as the pawn entry has them, where a
// pawn in tension takes its file off both sides' bytes. The pair differs by c4 against c3: c4
// and d5 attack each other, so white holds five such files instead of seven (bonus 4, not 7).
TEST(EvaluationTerms, RookOnAnOpenFileCountsThePawnFilesOfTheEntry) {
    EvalBoard b;
    const int tension =
        TraceOf(b, "3k4/ppp2ppp/8/3p4/2P5/3P4/PP3PPP/4R1K1 w - - 0 1").group[GROUP_ROOKS][0];
    const int quiet =
        TraceOf(b, "3k4/ppp2ppp/8/3p4/8/2PP4/PP3PPP/4R1K1 w - - 0 1").group[GROUP_ROOKS][0];
    EXPECT_EQ(tension - quiet, 4 - 7);
}

}  // namespace
