// The singular test and its re-search keep the node's bounds: what the node stores and returns
// agrees with the window it searched.
#include "search/node_flags.h"
#include "search_fixture.h"

namespace zuva::search {
namespace {

using Singular = SearchFixture;

board::Move RootMove(LocalSearch& e, const char* text) {
    for (int i = 0; i < e.RootMoves().count; ++i)
        if (board::MoveText(e.RootMoves().moves[i]) == text) return e.RootMoves().moves[i];
    ADD_FAILURE() << "no root move " << text;
    return 0;
}

HashEntry ChildEntry(LocalSearch& e, board::Move m) {
    PlyFrame& child = MakeMove(e.Frames().Root(), m);
    HashEntry entry{};
    EXPECT_TRUE(e.Context().table->Probe(MakeHashKey(child.key, child.side), entry));
    return entry;
}

// A move proved singular and searched again one ply deeper, without falling below the best
// score it had: the node's score lies inside its open window, so it is stored as exact.
TEST_F(Singular, ReSearchThatHoldsItsScoreIsStoredAsExact) {
    const struct {
        const char* fen;
        const char* move;  // the only good reply is the recapture
        int depth;
    } cases[] = {
        {"4k3/8/4p3/3n4/8/8/8/3RK3 w - - 0 1", "d1d5", 3},
        {"4k3/8/4p3/3n4/8/8/8/3RK3 w - - 0 1", "d1d5", 6},
        {"rnbqkb1r/pppp1ppp/5n2/4p3/4P3/2N5/PPPP1PPP/R1BQKBNR w KQkq - 2 3", "d1h5", 5},
    };
    for (const auto& c : cases) {
        Engine().ClearTables();
        Position(c.fen);
        const std::int32_t score = ScoreOf(c.move, c.depth);
        const HashEntry e = ChildEntry(Engine(), RootMove(Engine(), c.move));
        EXPECT_TRUE(e.flags & SINGULAR) << c.move << " at depth " << c.depth;
        EXPECT_EQ(e.flags & (ALPHA_RAISED | FAIL_HIGH), ALPHA_RAISED)
            << c.move << " at depth " << c.depth;
        EXPECT_EQ(e.score, -score);
    }
}

// A lower bound from the table raises alpha but names no move. The frame's bestMove still
// holds a sibling's move; the node must not test or search that move as its own, and returns
// no less than the bound it had.
TEST_F(Singular, NoTestWithoutAMoveOfTheNode) {
    constexpr std::int32_t BOUND = 1500;  // far above what any black move reaches
    Position("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    LocalSearch& e = Engine();
    BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves());
    PlyFrame& r = e.Frames().Root();
    r.depth = 7;
    r.alpha = NO_SCORE;
    r.beta = MATE_VALUE;
    r.best = NO_SCORE;
    const board::Move m = RootMove(e, "d2d3");
    PlyFrame& child = MakeMove(r, m);
    HashStore bound{};
    bound.score = BOUND;
    bound.depth = 20;
    bound.flags = FAIL_HIGH | ALPHA_RAISED;
    bound.ply = 1;
    e.Context().table->Store(MakeHashKey(child.key, child.side), bound);
    child.bestMove = board::EncodeMove(47, 20);  // Bf8-c5, legal there, left by a sibling
    EXPECT_LE(SearchMove(r, m | search::MERGE_BY_CALLER), -BOUND);
}

}  // namespace
}  // namespace zuva::search
