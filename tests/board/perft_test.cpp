// The two leaf modes of perft: counted from the move list, or made one by one.
#include "board/perft.h"

#include "tests/board/board_fixture.h"

namespace zuva::board {
namespace {

// The counted mode writes no position below the last ply's parent; the made mode fills it.
TEST(Perft, CountedLeavesAreNotMade) {
    Board b;
    Position line[3];
    line[0] = b.Root();
    for (PerftLeaves mode : {PerftLeaves::Counted, PerftLeaves::Made}) {
        line[2].key = 0x5EED;
        EXPECT_EQ(Perft(line, 2, b.history, mode), 400u);
        EXPECT_EQ(line[2].key == 0x5EED, mode == PerftLeaves::Counted);
    }
}

// Last plies where the count rests on the pins and the king's targets: pinned men, king moves
// next to sliders and out of check, castling onto an attacked square, en passant that exposes
// the king along the rank. Counts from Debian's stockfish `go perft`.
TEST(Perft, CountedLastPlyMatchesMadeOnTrickyPositions) {
    struct Case {
        const char* fen;
        int depth;
        std::uint64_t leaves;
    } cases[] = {
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3, 2812},
        {"8/8/8/KPp4r/8/8/8/7k w - c6 0 2", 1, 4},  // b5xc6 would expose the king
        {"8/8/8/KPp4r/8/8/8/7k w - c6 0 2", 3, 259},
        {"r3k2r/8/8/8/8/7n/8/R3K2R w KQkq - 0 1", 3, 9403},  // g1 attacked: no O-O
        {"r3k2r/8/8/8/8/8/8/R3K1rR w KQkq - 0 1", 3, 3208},  // in check along the rank
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    };
    for (const Case& c : cases) {
        Board b(c.fen);
        EXPECT_EQ(Perft(b.Root(), c.depth, b.history), c.leaves) << c.fen;
        EXPECT_EQ(Perft(b.Root(), c.depth, b.history, PerftLeaves::Made), c.leaves) << c.fen;
    }
}

}  // namespace
}  // namespace zuva::board
