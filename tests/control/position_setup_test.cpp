#include "control/position_setup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/fen.h"
#include "board/tables.h"

namespace zuva::control {
namespace {

using namespace board;

constexpr int sq(char file, int rank) {
    return (file - 'a') * 8 + (rank - 1);
}

// A given position from a FEN's piece placement.
RequestPosition givenPosition(const std::string& placement, int side, std::uint8_t castling,
                              int ep) {
    RequestPosition p;
    p.given = true;
    p.side = side;
    p.castling = castling;
    p.epSquare = ep;
    int file = 0, rank = 7;
    for (char ch : placement) {
        if (ch == '/') {
            --rank;
            file = 0;
        } else if (ch >= '1' && ch <= '8') {
            file += ch - '0';
        } else {
            const std::string types = "pnbrqk";
            const char lower = static_cast<char>(std::tolower(ch));
            const int type = static_cast<int>(types.find(lower));
            p.board[file * 8 + rank] = static_cast<PieceCode>(kPawn + 2 * type + (ch == lower));
            ++file;
        }
    }
    return p;
}

Move move(int from, int to, std::uint32_t kind = kNormal) {
    return EncodeMove(from, to, kind);
}

struct Root {
    std::unique_ptr<RootState> root = std::make_unique<RootState>();
    BasePosition last;
    Root() { BuildStaticTables(); }
    SetupResult setup(const RequestPosition& b, bool tablesClean = false) {
        return setupPosition(b, last, tablesClean, *root);
    }
    std::string fen() const { return ToFen(root->position); }
};

TEST(RecordFromPosition, CastlingNeedsKingAndRookAtHome) {
    struct Case {
        const char* placement;
        std::uint8_t castling;
        int expected;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R", kCastlingRights,
         kWhiteShort | kWhiteLong | kBlackShort | kBlackLong},
        // White king on f1: no white rights; black's still depend on black's pieces.
        {"r3k2r/8/8/8/8/8/8/R4K1R", kCastlingRights, kBlackShort | kBlackLong},
        {"4k2r/8/8/8/8/8/8/R3K3", kCastlingRights, kWhiteLong | kBlackShort},
        {"r3k2r/8/8/8/8/8/8/R3K2R", kWhiteShort | kBlackLong, kWhiteShort | kBlackLong},
        // A black rook on h1 is no white rook.
        {"4k3/8/8/8/8/8/8/4K2r", kCastlingRights, 0},
    };
    for (const Case& c : cases) {
        const PositionRecord r = recordFromPosition(givenPosition(c.placement, 0, c.castling, 0));
        EXPECT_EQ(r.castling, c.expected) << c.placement;
    }
}

TEST(RecordFromPosition, EnPassantOnlyWhereAPawnCanTake) {
    struct Case {
        const char* placement;
        int side;
        int ep;
        int expected;
    };
    const Case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3", 0, sq('d', 6), sq('d', 6)},  // e5 takes d6
        {"4k3/8/8/4Pp2/8/8/8/4K3", 0, sq('f', 6), sq('f', 6)},  // e5 takes f6
        {"4k3/8/8/4p3/8/8/8/4K3", 0, sq('e', 6), 0},            // no white pawn on d5 or f5
        {"4k3/8/8/8/3Pp3/8/8/4K3", 1, sq('d', 3), sq('d', 3)},  // e4 takes d3
        {"4k3/8/8/8/Pp6/8/8/4K3", 1, sq('a', 3), sq('a', 3)},   // b4 takes a3, no wrap to h
        {"4k3/8/8/6pP/8/8/8/4K3", 0, sq('g', 6), sq('g', 6)},
        {"4k3/8/8/8/8/8/8/4K3", 0, 200, 0},  // off the board
        {"4k3/8/8/8/8/8/8/4K3", 0, -9, 0},
    };
    for (const Case& c : cases) {
        const PositionRecord r = recordFromPosition(givenPosition(c.placement, c.side, 0, c.ep));
        EXPECT_EQ(r.en_passant, c.expected) << c.placement << " ep " << c.ep;
    }
}

TEST(SetupPosition, StartPositionAndReplay) {
    Root r;
    RequestPosition b;
    EXPECT_EQ(r.setup(b).replayed, 0);
    EXPECT_EQ(r.fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");

    // 1. e4 e5 2. Nf3, with an illegal move in between that is skipped.
    b.gameMoves = {move(sq('e', 2), sq('e', 4), kDoublePush),
                   move(sq('e', 7), sq('e', 5), kDoublePush), move(sq('e', 1), sq('e', 3)),
                   move(sq('g', 1), sq('f', 3))};
    EXPECT_EQ(r.setup(b).replayed, 3);
    EXPECT_EQ(r.fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 1");
}

TEST(SetupPosition, NullMovePassesWithoutChangingTheBoard) {
    Root r;
    RequestPosition b;
    b.gameMoves = {move(sq('e', 2), sq('e', 4), kDoublePush), move(5, 5),
                   move(sq('d', 2), sq('d', 4), kDoublePush)};
    EXPECT_EQ(r.setup(b).replayed, 3);
    EXPECT_EQ(r.fen(), "rnbqkbnr/pppppppp/8/8/3PP3/8/PPP2PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(r.root->game_move_count, 3u);
}

TEST(SetupPosition, TablesClearedWhenTheBasePositionChanges) {
    Root r;
    const RequestPosition start;
    RequestPosition given = givenPosition("4k3/8/8/8/8/8/4P3/4K3", 0, 0, 0);
    RequestPosition other = givenPosition("4k3/8/8/8/8/8/3P4/4K3", 0, 0, 0);

    EXPECT_FALSE(r.setup(start).tablesNeedClearing) << "start after start keeps the tables";
    EXPECT_TRUE(r.setup(given).tablesNeedClearing) << "a new set-up position";
    given.gameMoves = {move(sq('e', 2), sq('e', 3))};
    EXPECT_FALSE(r.setup(given).tablesNeedClearing) << "the same one with a longer game";
    EXPECT_FALSE(r.setup(other, true).tablesNeedClearing) << "tables already clean";
    EXPECT_FALSE(r.setup(other).tablesNeedClearing) << "remembered though the tables were clean";
    EXPECT_TRUE(r.setup(given).tablesNeedClearing);
    EXPECT_TRUE(r.setup(start).tablesNeedClearing) << "back to the starting position";
    EXPECT_FALSE(r.setup(start).tablesNeedClearing);
}

TEST(SetupPosition, HalfmoveClockOfTheGivenPosition) {
    struct Case {
        std::int32_t clock;
        int after_moves;  // the root's clock after Kf2 and Kd7
    } cases[] = {{0, 2}, {45, 47}, {99, 101}, {250, 102}, {-3, 2}};
    for (const Case& c : cases) {
        Root r;
        RequestPosition b = givenPosition("4k3/8/8/8/8/8/4P3/4K3", 0, 0, 0);
        b.halfmoveClock = c.clock;
        b.gameMoves = {move(sq('e', 1), sq('f', 2)), move(sq('e', 8), sq('d', 7))};
        ASSERT_EQ(r.setup(b).replayed, 2);
        EXPECT_EQ(r.root->position.halfmove_clock, c.after_moves) << c.clock;
    }
    // The starting position starts at 0 whatever the word says.
    Root r;
    RequestPosition start;
    start.halfmoveClock = 30;
    r.setup(start);
    EXPECT_EQ(r.root->position.halfmove_clock, 0);
}

TEST(SetupPosition, UnusableBoardIsNotSetUp) {
    Root r;
    EXPECT_FALSE(r.setup(givenPosition("8/8/8/8/8/8/8/4K3", 0, 0, 0)).usable);
    EXPECT_TRUE(r.setup(givenPosition("4k3/8/8/8/8/8/8/4K3", 0, 0, 0)).usable);
}

}  // namespace
}  // namespace zuva::control
