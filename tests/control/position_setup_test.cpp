/*
 * Checks how a host's requested position becomes the root of a search: castling and en passant
 * rights are cut down to what the pieces allow, then the game's moves are replayed on the result.
 * GivenPosition turns a FEN placement into a request, which goes either straight to
 * RecordFromPosition or through Root to SetupPosition. Root carries the last base position from
 * one call to the next, so the order of calls on one Root matters.
 */
#include "control/position_setup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/fen.h"
#include "board/tables.h"

namespace zuva::control {
namespace {

using namespace board;

// Squares are numbered file by file: a1 is 0, a2 is 1 and b1 is 8, so e2 is 4 * 8 + 1 = 33.
constexpr int Sq(char file, int rank) {
    return (file - 'a') * 8 + (rank - 1);
}

// A given position from a FEN's piece placement.
RequestPosition GivenPosition(const std::string& placement, int side, std::uint8_t castling,
                              int ep) {
    RequestPosition p;
    p.given = true;
    p.side = side;
    p.castling = castling;
    p.epSquare = ep;
    // A FEN placement begins at a8, and rank counts from 0 here, so it starts at 7 and falls with
    // each slash.
    int file = 0, rank = 7;
    for (char ch : placement) {
        if (ch == '/') {
            --rank;
            file = 0;
        } else if (ch >= '1' && ch <= '8') {
            // A digit only moves the file on; the squares it skips keep what a default request has
            // there.
            file += ch - '0';
        } else {
            const std::string types = "pnbrqk";
            const char lower = static_cast<char>(std::tolower(ch));
            const int type = static_cast<int>(types.find(lower));
            // Codes run in pairs from PAWN, white before black, in the order of the letters in
            // types: 'n' gives PAWN + 2 * 1 + 1 and 'K' gives PAWN + 2 * 5. The placement must
            // hold nothing but FEN piece letters, digits and slashes.
            p.board[file * 8 + rank] = static_cast<PieceCode>(PAWN + 2 * type + (ch == lower));
            ++file;
        }
    }
    return p;
}

// From here on the plain name Move means this function and hides the type, which has to be written
// board::Move.
Move Move(int from, int to, std::uint32_t kind = NORMAL) {
    return EncodeMove(from, to, kind);
}

// The state that outlives a single set-up. The constructor builds the board's static tables before
// any position is made, and last remembers the base position that the next Setup is compared with.
struct Root {
    std::unique_ptr<RootState> root = std::make_unique<RootState>();
    BasePosition last;
    Root() { BuildStaticTables(); }
    SetupResult Setup(const RequestPosition& b, bool tablesClean = false) {
        return SetupPosition(b, last, tablesClean, *root);
    }
    std::string Fen() const { return ToFen(root->position); }
};

TEST(RecordFromPosition, CastlingNeedsKingAndRookAtHome) {
    struct Case {
        const char* placement;
        std::uint8_t castling;
        int expected;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R", CASTLING_RIGHTS,
         WHITE_SHORT | WHITE_LONG | BLACK_SHORT | BLACK_LONG},
        // White king on f1: no white rights; black's still depend on black's pieces.
        {"r3k2r/8/8/8/8/8/8/R4K1R", CASTLING_RIGHTS, BLACK_SHORT | BLACK_LONG},
        {"4k2r/8/8/8/8/8/8/R3K3", CASTLING_RIGHTS, WHITE_LONG | BLACK_SHORT},
        {"r3k2r/8/8/8/8/8/8/R3K2R", WHITE_SHORT | BLACK_LONG, WHITE_SHORT | BLACK_LONG},
        // A black rook on h1 is no white rook.
        {"4k3/8/8/8/8/8/8/4K2r", CASTLING_RIGHTS, 0},
    };
    for (const Case& c : cases) {
        // The request asks for the rights in castling, and what comes back is those rights less
        // the ones whose king or rook is not at home.
        const PositionRecord r = RecordFromPosition(GivenPosition(c.placement, 0, c.castling, 0));
        EXPECT_EQ(r.castling, c.expected) << c.placement;
    }
}

// An expected 0 means no en passant square. It is also the number of a1, which can never be one.
TEST(RecordFromPosition, EnPassantOnlyWhereAPawnCanTake) {
    struct Case {
        const char* placement;
        int side;
        int ep;
        int expected;
    };
    const Case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3", 0, Sq('d', 6), Sq('d', 6)},  // e5 takes d6
        {"4k3/8/8/4Pp2/8/8/8/4K3", 0, Sq('f', 6), Sq('f', 6)},  // e5 takes f6
        {"4k3/8/8/4p3/8/8/8/4K3", 0, Sq('e', 6), 0},            // no white pawn on d5 or f5
        {"4k3/8/8/8/3Pp3/8/8/4K3", 1, Sq('d', 3), Sq('d', 3)},  // e4 takes d3
        {"4k3/8/8/8/Pp6/8/8/4K3", 1, Sq('a', 3), Sq('a', 3)},   // b4 takes a3, no wrap to h
        {"4k3/8/8/6pP/8/8/8/4K3", 0, Sq('g', 6), Sq('g', 6)},
        {"4k3/8/8/8/8/8/8/4K3", 0, 200, 0},  // off the board
        {"4k3/8/8/8/8/8/8/4K3", 0, -9, 0},
    };
    for (const Case& c : cases) {
        const PositionRecord r = RecordFromPosition(GivenPosition(c.placement, c.side, 0, c.ep));
        EXPECT_EQ(r.enPassant, c.expected) << c.placement << " ep " << c.ep;
    }
}

// A default request stands for the starting position.
TEST(SetupPosition, StartPositionAndReplay) {
    Root r;
    RequestPosition b;
    EXPECT_EQ(r.Setup(b).replayed, 0);
    EXPECT_EQ(r.Fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

    // 1. e4 e5 2. Nf3, with an illegal move in between that is skipped.
    b.gameMoves = {Move(Sq('e', 2), Sq('e', 4), DOUBLE_PUSH),
                   Move(Sq('e', 7), Sq('e', 5), DOUBLE_PUSH), Move(Sq('e', 1), Sq('e', 3)),
                   Move(Sq('g', 1), Sq('f', 3))};
    // Four moves were given and three count: the king's step from e1 to e3 is dropped and the
    // knight move after it is still played.
    EXPECT_EQ(r.Setup(b).replayed, 3);
    EXPECT_EQ(r.Fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 1");
}

TEST(SetupPosition, NullMovePassesWithoutChangingTheBoard) {
    Root r;
    RequestPosition b;
    // Equal from and to squares make a null move. It hands the turn back to White, so d2-d4 is
    // legal straight after e2-e4, and it counts as replayed and in gameMoveCount.
    b.gameMoves = {Move(Sq('e', 2), Sq('e', 4), DOUBLE_PUSH), Move(5, 5),
                   Move(Sq('d', 2), Sq('d', 4), DOUBLE_PUSH)};
    EXPECT_EQ(r.Setup(b).replayed, 3);
    EXPECT_EQ(r.Fen(), "rnbqkbnr/pppppppp/8/8/3PP3/8/PPP2PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(r.root->gameMoveCount, 3u);
}

// One Root is used throughout, so each expectation depends on the calls before it and the lines
// cannot be reordered. Only the base position is compared, which is why adding a move to given
// does not ask for clearing.
TEST(SetupPosition, TablesClearedWhenTheBasePositionChanges) {
    Root r;
    const RequestPosition start;
    RequestPosition given = GivenPosition("4k3/8/8/8/8/8/4P3/4K3", 0, 0, 0);
    RequestPosition other = GivenPosition("4k3/8/8/8/8/8/3P4/4K3", 0, 0, 0);

    EXPECT_FALSE(r.Setup(start).tablesNeedClearing) << "start after start keeps the tables";
    EXPECT_TRUE(r.Setup(given).tablesNeedClearing) << "a new set-up position";
    given.gameMoves = {Move(Sq('e', 2), Sq('e', 3))};
    EXPECT_FALSE(r.Setup(given).tablesNeedClearing) << "the same one with a longer game";
    // Clean tables need no clearing even for a new base position, but the position must still be
    // stored, as the next call shows.
    EXPECT_FALSE(r.Setup(other, true).tablesNeedClearing) << "tables already clean";
    EXPECT_FALSE(r.Setup(other).tablesNeedClearing) << "remembered though the tables were clean";
    EXPECT_TRUE(r.Setup(given).tablesNeedClearing);
    EXPECT_TRUE(r.Setup(start).tablesNeedClearing) << "back to the starting position";
    EXPECT_FALSE(r.Setup(start).tablesNeedClearing);
}

// Neither king move is a capture or a pawn move, so each adds 1 to the clock. The given clock is
// first held to 0..100: 250 becomes 100 and ends at 102, while -3 becomes 0 and ends at 2.
TEST(SetupPosition, HalfmoveClockOfTheGivenPosition) {
    struct Case {
        std::int32_t clock;
        int afterMoves;  // the root's clock after Kf2 and Kd7
    } cases[] = {{0, 2}, {45, 47}, {99, 101}, {250, 102}, {-3, 2}};
    for (const Case& c : cases) {
        Root r;
        RequestPosition b = GivenPosition("4k3/8/8/8/8/8/4P3/4K3", 0, 0, 0);
        b.halfmoveClock = c.clock;
        b.gameMoves = {Move(Sq('e', 1), Sq('f', 2)), Move(Sq('e', 8), Sq('d', 7))};
        ASSERT_EQ(r.Setup(b).replayed, 2);
        EXPECT_EQ(r.root->position.halfmoveClock, c.afterMoves) << c.clock;
    }
    // The starting position starts at 0 whatever the word says.
    Root r;
    RequestPosition start;
    start.halfmoveClock = 30;
    r.Setup(start);
    EXPECT_EQ(r.root->position.halfmoveClock, 0);
}

TEST(SetupPosition, UnusableBoardIsNotSetUp) {
    Root r;
    // Black has no king here; adding one on e8 is all that makes the next board usable.
    EXPECT_FALSE(r.Setup(GivenPosition("8/8/8/8/8/8/8/4K3", 0, 0, 0)).usable);
    EXPECT_TRUE(r.Setup(GivenPosition("4k3/8/8/8/8/8/8/4K3", 0, 0, 0)).usable);
}

}  // namespace
}  // namespace zuva::control
