#include "search/make_move.h"

#include <gtest/gtest.h>

#include <cstring>

#include "search/node_flags.h"
#include "search_fixture.h"

namespace zuva::search {
namespace {

using board::EncodeMove;

constexpr board::Square Sq(const char* name) {
    return board::MakeSquare(name[0] - 'a', name[1] - '1');
}

// The root frame of thread 0 set up from a FEN.
class SearchMakeMove : public SearchFixture {
  protected:
    PlyFrame& Root(const char* fen) {
        Position(fen);
        return Engine().Frames().Root();
    }
    ThreadFrames& Thread() { return Engine().Frames(); }
};

// The node's side of a move: the child's ply and its key in the thread's key history, and the
// clock kept from the root until a capture or pawn move. Making a move is not searching it: the
// current line is left alone.
TEST_F(SearchMakeMove, PlyKeyHistoryAndTheRootClock) {
    PlyFrame& r = Root("4k3/8/8/8/8/8/4P3/4K2R w - - 7 30");
    r.clockAtRoot = 7;
    Thread().currentLine[0].store(search::LINE_END_MARKER);
    PlyFrame& c = MakeMove(r, EncodeMove(Sq("h1"), Sq("h2")));
    EXPECT_EQ(c.ply, 1);
    EXPECT_EQ(*Thread().KeyAtPly(1), c.key);
    EXPECT_EQ(c.clockAtRoot, 7);
    EXPECT_EQ(Thread().currentLine[0].load(), search::LINE_END_MARKER);
    PlyFrame& d = MakeMove(c, EncodeMove(Sq("e8"), Sq("d8")));
    EXPECT_EQ(d.ply, 2);
    EXPECT_EQ(d.clockAtRoot, 7);
    PlyFrame& e = MakeMove(d, EncodeMove(Sq("e2"), Sq("e4"), board::DOUBLE_PUSH));
    EXPECT_EQ(e.clockAtRoot, 0) << "a pawn move sets the clock back";
}

// Knight takes bishop, an equal trade: the reply that recaptures on the same square keeps the
// depth, any other loses a ply; a node that extends every other move keeps theirs.
TEST_F(SearchMakeMove, EqualTradeArmsTheRecaptureExtension) {
    PlyFrame& r = Root("3rk3/8/3b4/8/4N3/8/8/4K3 w - - 0 1");
    r.depth = 5;
    r.nodeFlags = 0;
    PlyFrame& nxb = MakeMove(r, EncodeMove(Sq("e4"), Sq("d6")));
    EXPECT_EQ(nxb.nodeFlags, EXTEND_RECAPTURE);
    EXPECT_EQ(nxb.depth, 4);
    EXPECT_EQ(MakeMove(nxb, EncodeMove(Sq("d8"), Sq("d6"))).depth, 4) << "recapture extended";
    EXPECT_EQ(MakeMove(nxb, EncodeMove(Sq("e8"), Sq("e7"))).depth, 3);
    nxb.nodeFlags = EXTEND_OTHERS;
    EXPECT_EQ(MakeMove(nxb, EncodeMove(Sq("d8"), Sq("d6"))).depth, 3);
    EXPECT_EQ(MakeMove(nxb, EncodeMove(Sq("e8"), Sq("e7"))).depth, 4) << "other moves extended";
}

// A move that checks or promotes is not searched reduced: it clears the parent's reduction.
TEST_F(SearchMakeMove, ChecksAndPromotionsCancelTheReduction) {
    const struct {
        const char* fen;
        const char* from;
        const char* to;
        bool reduced;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1", "a8", false},    // check
        {"4k3/8/8/8/8/8/R7/3NK3 w - - 0 1", "d1", "f2", true},    // quiet
        {"4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1", "e4", "d6", false},  // double check
        {"8/P6k/8/8/8/8/8/4K3 w - - 0 1", "a7", "a8", false},     // promotion
    };
    for (const auto& c : cases) {
        PlyFrame& r = Root(c.fen);
        r.childReduction = 1;
        MakeMove(r, EncodeMove(Sq(c.from), Sq(c.to)));
        EXPECT_EQ(r.childReduction, c.reduced ? 1 : 0) << c.fen;
    }
}

TEST_F(SearchMakeMove, NullMoveFlipsSideOnly) {
    PlyFrame& r = Root("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1");
    r.materialScore = 100;
    PlyFrame& n = MakeNullMove(r, 3);
    EXPECT_EQ(n.side, board::WHITE);
    EXPECT_FALSE(n.state & board::EN_PASSANT_POSSIBLE);
    EXPECT_EQ(n.key, r.key);
    EXPECT_EQ(n.depth, 3);
    EXPECT_EQ(n.ply, 1);
    EXPECT_EQ(*Thread().KeyAtPly(1), *Thread().KeyAtPly(0));
    EXPECT_EQ(n.lastMove, EncodeMove(Sq("e8"), Sq("e8")) | search::NULL_FLAGS);
    EXPECT_EQ(board::FlagsOf(n.lastMove), 5u);
    EXPECT_EQ(n.materialScore, -100);
    EXPECT_EQ(std::memcmp(n.board, r.board, 64), 0);
}

}  // namespace
}  // namespace zuva::search
