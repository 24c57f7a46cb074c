#include "search/evaluation.h"

#include "search/make_move.h"
#include "search/node_flags.h"
#include "search_fixture.h"

namespace zuva::search {
namespace {

using ChildEvaluation = SearchFixture;

// What the search makes of the evaluation's outcome for the child it just made: a pawn ending
// that a capture reached arms both extensions, a dead draw goes straight to the quiescence search
// with the passed-pawn mark, and a drawn ending that a capture reached is searched at half depth.
TEST_F(ChildEvaluation, TheSearchActsOnTheOutcome) {
    const struct {
        const char* fen;
        const char* move;
        int depth;           // the child's depth afterwards (the root's is 9)
        std::uint8_t flags;  // extension bits of the child's nodeFlags
        bool marked;         // passed-pawn mark on the child's last move
    } cases[] = {
        {"k7/8/8/7p/P7/8/8/1nK5 w - - 0 1", "c1b1", 8, EXTEND_BOTH, false},  // kings and pawns
        {"8/8/4k3/3p4/8/2N5/8/4K3 w - - 0 1", "c3d5", -2, 0, true},          // knight alone
        {"1k6/8/8/8/8/8/P7/Kn6 w - - 0 1", "a1b1", 4, 0, false},             // drawn rook's pawn
        {"1k6/8/8/8/8/8/P7/K7 w - - 0 1", "a1b1", 8, 0, false},              // no capture
    };
    for (const auto& c : cases) {
        Position(c.fen);
        LocalSearch& e = Engine();
        BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves());
        PlyFrame& r = e.Frames().Root();
        r.depth = 9;
        r.nodeFlags = 0;
        board::Move move = 0;
        for (int i = 0; i < e.RootMoves().count; ++i)
            if (board::MoveText(e.RootMoves().moves[i]) == c.move) move = e.RootMoves().moves[i];
        ASSERT_NE(move, 0u) << c.fen;
        PlyFrame& child = MakeMove(r, move);
        ASSERT_EQ(child.depth, 8) << c.fen;
        EvaluateChild(r, child, e.Context().pawns);
        EXPECT_EQ(child.depth, c.depth) << c.fen;
        EXPECT_EQ(child.nodeFlags & EXTEND_BOTH, c.flags) << c.fen;
        EXPECT_EQ((child.lastMove & board::PASSED_PAWN_PUSH) != 0, c.marked) << c.fen;
    }
}

}  // namespace
}  // namespace zuva::search
