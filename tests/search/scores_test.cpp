#include <fstream>
#include <sstream>

#include "search_fixture.h"

namespace zuva::search {
namespace {

using ScoreScale = SearchFixture;

TEST_F(ScoreScale, MateStalemateAndMateDistanceThroughTheNode) {
    struct Case {
        const char* fen;
        const char* move;
        int depth;
        std::int32_t score;
    } cases[] = {
        // Qc7 stalemates the king on a8; Qc8 mates it.
        {"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", "c1c7", 2, 0},
        {"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", "c1c8", 1, 32752},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 3, 32752},
        // Morphy's mate in two, after 1. Qb8+: Nxb8 allows mate in one.
        {"1Q2kb1r/p2n1ppp/4q3/4p1B1/4P3/8/PPP2PPP/2KR4 b k - 2 1", "d7b8", 2, -32752},
        {"4kb1r/p2n1ppp/4q3/4p1B1/4P3/1Q6/PPP2PPP/2KR4 w k - 1 1", "b3b8", 3, 32744},
    };
    for (const Case& c : cases) {
        Position(c.fen);
        EXPECT_EQ(ScoreOf(c.move, c.depth), c.score) << c.fen << " " << c.move;
    }
}

TEST_F(ScoreScale, RootScoresTakeTheExitStep) {
    // Every black move allows mate in one: the side to move scores -32744.
    Position("1Q2kb1r/p2n1ppp/4q3/4p1B1/4P3/8/PPP2PPP/2KR4 b k - 2 1");
    EXPECT_EQ(Engine().Search(2).score, -32744);
    Position("4kb1r/p2n1ppp/4q3/4p1B1/4P3/1Q6/PPP2PPP/2KR4 w k - 1 1");
    EXPECT_EQ(Engine().Search(3).score, 32744);
}

TEST_F(ScoreScale, RootWithoutLegalMovesIsMateOrStalemate) {
    Position("k7/2Q5/1K6/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(Engine().Search(3).score, 0);
    Position("k1Q5/8/1K6/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(Engine().Search(3).score, -32752);
}

TEST_F(ScoreScale, RepetitionInTheGameIsADrawInsideTheSearch) {
    Position(board::START_FEN);
    for (const char* m : {"g1f3", "g8f6", "f3g1"}) ASSERT_TRUE(Engine().PlayMove(m));
    // Ng8 brings back the start position four plies later: a draw, whatever the depth.
    for (int depth : {2, 3, 5}) EXPECT_EQ(ScoreOf("f6g8", depth), 0) << depth;
    EXPECT_NE(ScoreOf("b8c6", 3), 0);
    // The same position set up afresh has no game behind it: no repetition.
    Position("rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 3 2");
    EXPECT_NE(ScoreOf("f6g8", 3), 0);
}

TEST_F(ScoreScale, FiftyMoveRule) {
    struct Case {
        const char* move;
        std::int32_t score;
    } cases[] = {
        {"c1c2", 0},      // quiet: drawn on the hundredth half-move
        {"c1c6", 0},      // check with an evasion: drawn
        {"c1c8", 32752},  // mate on the hundredth half-move still counts
    };
    for (const Case& c : cases) {
        Position("k7/8/1K6/8/8/8/8/2Q5 w - - 99 80");
        EXPECT_EQ(ScoreOf(c.move, 4), c.score) << c.move;
    }
    // With the clock below the limit the same quiet move is simply good for white.
    Position("k7/8/1K6/8/8/8/8/2Q5 w - - 10 80");
    EXPECT_GT(ScoreOf("c1c2", 4), 1000);
}

TEST_F(ScoreScale, NoEntryIsStoredAboveClockNinety) {
    Position("4k3/8/8/8/8/8/4P3/R3K3 w - - 91 80");
    Engine().Search(4);
    // Every node of that search had a halfmove clock above 90, except after the pawn move
    // or a capture; the root's own children are the first such nodes.
    PlyFrame& r = Engine().Frames().Root();
    HashEntry e;
    EXPECT_FALSE(Engine().Context().table->Probe(MakeHashKey(r.key, r.side), e));
    PlyFrame& child = MakeMove(r, board::EncodeMove(0, 1));  // Ra1-a2, clock 92
    EXPECT_FALSE(Engine().Context().table->Probe(MakeHashKey(child.key, child.side), e));
}

// Mate problems from public collections, with mate distances confirmed by another engine.
// The mate must come out exactly at 2n - 1 plies; where the mating line needs an
// under-promotion (which the near-horizon generators leave out) two plies more are allowed.
void SolveAll(LocalSearch& engine, const char* file, int moves) {
    std::ifstream in(std::string(ZUVA_TEST_DATA) + "/mates/" + file);
    ASSERT_TRUE(in) << file;
    std::string line;
    int solved = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::string fen = line.substr(0, line.find(';'));
        const bool under = line.find("underpromotion") != std::string::npos;
        std::string error;
        ASSERT_TRUE(engine.SetPosition(fen, error)) << fen;
        engine.ClearTables();
        const FixedDepthResult r = engine.Search(2 * moves - 1 + (under ? 2 : 0));
        EXPECT_EQ(r.score, MateIn(moves)) << fen;
        ++solved;
    }
    EXPECT_GE(solved, 12);
}

TEST_F(ScoreScale, MateInTwoProblemsAtThreePlies) {
    SolveAll(Engine(), "mate2.epd", 2);
}
TEST_F(ScoreScale, MateInThreeProblemsAtFivePlies) {
    SolveAll(Engine(), "mate3.epd", 3);
}

}  // namespace
}  // namespace zuva::search
