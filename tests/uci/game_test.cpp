/*
 * Checks how a Game turns wire moves and UCI text into chess: lines in algebraic and in UCI
 * notation, moves played from text, and the number of legal moves. The tests build a fresh Game,
 * which stands at the initial position until SetFen gives it another, and compare its answers with
 * texts or counts that follow from the rules of chess. Line builds the wire moves from short
 * texts, so that SanLine and UciLine are fed what an engine's report would hold.
 */
#include "uci/game.h"

#include <gtest/gtest.h>

#include "fake_engine.h"

namespace zuva::uci {
namespace {

using testing::Hm;

// Each text needs at least four characters, because m[4] is read without a length check. In "e2e4"
// it is the terminating zero and the move stays as Hm made it. A fifth character sets the
// promotion flag and piece, and anything but q, n or r gives a bishop.
std::vector<host::WireMove> Line(std::initializer_list<const char*> moves) {
    std::vector<host::WireMove> out;
    for (const char* m : moves) {
        host::WireMove h = Hm(m);
        if (m[4]) {
            h.flags = host::MOVE_FLAG_PROMOTION;
            h.promotionPiece = m[4] == 'q'   ? host::HOST_QUEEN
                               : m[4] == 'n' ? host::HOST_KNIGHT
                               : m[4] == 'r' ? host::HOST_ROOK
                                             : host::HOST_BISHOP;
        }
        out.push_back(h);
    }
    return out;
}

TEST(Game, WritesLinesInStandardAlgebraicNotation) {
    struct Case {
        const char* fen;  // nullptr: the initial position
        std::vector<host::WireMove> moves;
        const char* san;
    } cases[] = {
        {nullptr, Line({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}), "1. e4 e5 2. Nf3 Nc6 3. Bb5"},
        {nullptr, Line({"f2f3", "e7e5", "g2g4", "d8h4"}), "1. f3 e5 2. g4 Qh4#"},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", Line({"e7e5", "g1f3"}),
         "1... e5 2. Nf3"},
        {"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", Line({"a1d1"}), "1. Rad1"},
        {"4k3/8/8/R7/8/8/8/R5K1 w - - 0 1", Line({"a1a3"}), "1. R1a3"},
        {"4k3/8/8/8/8/Q7/8/Q1Q3K1 w - - 0 1", Line({"a1b2"}), "1. Qa1b2"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", Line({"e1g1", "e8c8"}), "1. O-O O-O-O"},
        {"8/P6k/8/8/8/8/6K1/8 w - - 0 1", Line({"a7a8q", "h7g6", "a8b8n"}), "1. a8=Q Kg6"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 12", Line({"e5d6", "e8d7"}), "12. exd6 Kd7"},
        {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", Line({"a1a8"}), "1. Ra8#"},
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", Line({"a1a7", "h8g8", "a7a8"}), "1. Ra7 Kg8 2. Ra8+"},
    };
    for (const Case& c : cases) {
        Game g;
        std::string error;
        if (c.fen) {
            ASSERT_TRUE(g.SetFen(c.fen, error)) << c.fen << ": " << error;
        }
        // With queens on a1, a3 and c1, neither file nor rank alone tells which one goes to b2,
        // hence "Qa1b2". After a7a8q h7g6 the move a8b8n asks a queen to promote, so the text ends
        // at "1. a8=Q Kg6".
        EXPECT_EQ(g.SanLine(c.moves), c.san) << (c.fen ? c.fen : "start");
    }
}

TEST(Game, ReportedLinesStopAtTheFirstIllegalMove) {
    Game g;
    // The pawn on e4 is blocked by the one on e5. The line is cut there, and g1f3 goes too,
    // although it could be played in that position.
    EXPECT_EQ(g.UciLine(Line({"e2e4", "e7e5", "e4e5", "g1f3"})),
              (std::vector<std::string>{"e2e4", "e7e5"}));
    EXPECT_TRUE(g.UciLine(Line({"e2e5"})).empty());
    // 200 is no square of a 64-square board, so the move must be turned down before it is used to
    // look anything up.
    host::WireMove offBoard{200, 3, 0, 0};
    EXPECT_TRUE(g.UciLine({offBoard}).empty());
    // A promotion without its piece is not a move.
    std::string error;
    ASSERT_TRUE(g.SetFen("8/P6k/8/8/8/8/6K1/8 w - - 0 1", error));
    EXPECT_TRUE(g.UciLine(Line({"a7a8"})).empty());
    EXPECT_EQ(g.UciLine(Line({"a7a8n"})), (std::vector<std::string>{"a7a8n"}));
    // The engine's own reports carry the piece with the flag byte left at 0.
    host::WireMove reported = Hm("a7a8");
    reported.promotionPiece = host::HOST_QUEEN;
    EXPECT_EQ(g.UciLine({reported, Hm("h7g6")}), (std::vector<std::string>{"a7a8q", "h7g6"}));
}

TEST(Game, AcceptsCastlingAsKingTakesRookAndRejectsWhatIsNotAMove) {
    std::string error;
    Game g;
    ASSERT_TRUE(g.SetFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", error));
    EXPECT_TRUE(g.Play("e1h1", error)) << error;
    EXPECT_TRUE(g.Play("e8a8", error)) << error;
    // The kings stand on g1 and c8, not on the rooks' squares h1 and a8 that the moves named.
    EXPECT_EQ(g.Fen(), "2kr3r/8/8/8/8/8/8/R4RK1 w - - 2 2");
    for (const char* bad : {"", "e2", "e2e4e", "i2i4", "e2e4x", "e7e8k", "a1a1"}) {
        EXPECT_FALSE(g.Play(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // The same FEN as before the loop: a refused text changes neither the board nor the clocks.
    EXPECT_EQ(g.Fen(), "2kr3r/8/8/8/8/8/8/R4RK1 w - - 2 2");
}

TEST(Game, CountsLegalMovesLikeAnyRulesProgram) {
    // Move counts of perft depth 1 for well-known positions (perftsuite.epd).
    struct Case {
        const char* fen;
        std::size_t moves;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 20},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 48},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 14},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 6},
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 0},
    };
    for (const Case& c : cases) {
        Game g;
        std::string error;
        ASSERT_TRUE(g.SetFen(c.fen, error)) << c.fen;
        EXPECT_EQ(g.LegalMoves().size(), c.moves) << c.fen;
    }
}

}  // namespace
}  // namespace zuva::uci
