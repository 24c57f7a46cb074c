/*
 * Checks how a position is set up from a record or FEN text, which fields are derived from its
 * board, and the lookup tables that attack and move code read. Setup tests go through a Root,
 * whose position is filled from the record and then compared field by field. Table tests skip that
 * path: they build the tables, fill a bare board, call DeriveFromBoard for the occupancies and
 * compare lookups with squares worked out independently. The last test covers the parser, which
 * rejects some input that setup merely ignores.
 */
#include "board/position.h"

#include <gtest/gtest.h>

#include <memory>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/material.h"
#include "board/root.h"
#include "board/tables.h"

namespace zuva::board {
namespace {

constexpr Square Sq(const char* name) {
    return MakeSquare(name[0] - 'a', name[1] - '1');
}

// Owns the RootState that the returned reference points into, so a Position& is valid only while
// its Root lives, and a second Setup or Fen on the same Root overwrites what the first returned. A
// FEN that fails to parse is reported but does not stop the test.
struct Root {
    std::unique_ptr<RootState> root = std::make_unique<RootState>();
    Position& Setup(const PositionRecord& r) {
        SetupRoot(*root, r);
        return root->position;
    }
    Position& Fen(const char* fen) {
        std::string error;
        EXPECT_TRUE(SetupFromFen(*root, fen, error)) << error;
        return root->position;
    }
};

TEST(Position, StartRecord) {
    Root r;
    Position& f = r.Setup(StartPositionRecord());
    // The four castling bits and nothing else: no en passant flag is set.
    EXPECT_EQ(f.state, 15);
    EXPECT_EQ(f.checker, NO_CHECKER);
    EXPECT_EQ(f.materialScore, -11);
    EXPECT_EQ(PhaseOf(f.signature), 74u);
    EXPECT_EQ(KeySumOf(f.signature), 116);
    EXPECT_EQ(CountOf(f.signature, WHITE_PAWN), 8);
    EXPECT_EQ(CountOf(f.signature, BLACK_PAWN), 8);
    EXPECT_EQ(MenOf(f.signature), 32);
    EXPECT_EQ(f.kingSquare[0], Sq("e1"));
    EXPECT_EQ(f.kingSquare[1], Sq("e8"));
    EXPECT_EQ(ToFen(f), START_FEN);
    // The current position's key goes at index GAME_KEY_COUNT, just past slots 0 to GAME_KEY_COUNT
    // - 1.
    EXPECT_EQ(r.root->keys[GAME_KEY_COUNT], f.key);
    EXPECT_EQ(r.root->material, -11);
}

// The record still claims all four rights in both cases; setup drops those whose king or rook is
// not at home. Without the h1 rook only the short white right goes, 15 - 1 = 14. With the black
// king on f8 both black rights go, though its rooks have not moved.
TEST(Position, CastlingRightsReducedToBoard) {
    Root r;
    PositionRecord rec = StartPositionRecord();
    rec.board[Sq("h1")] = EMPTY;
    EXPECT_EQ(r.Setup(rec).state, 14);
    rec = StartPositionRecord();
    rec.board[Sq("e8")] = EMPTY;
    rec.board[Sq("f8")] = BLACK_KING;
    EXPECT_EQ(r.Setup(rec).state, WHITE_SHORT | WHITE_LONG);
}

// Setup turns the target square back into the double push that made it: e3 gives e2-e4. The move
// is restored whether or not a capture exists, while the flag also needs an enemy pawn on a
// neighbouring file beside the pushed one. A pawn on a5 is no neighbour of e5, so that row expects
// false.
TEST(Position, EnPassantTargetFromRecord) {
    struct Case {
        const char* fen;
        Move lastMove;
        bool possible;
    } cases[] = {
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", EncodeMove(Sq("e2"), Sq("e4"), DOUBLE_PUSH), true},
        {"4k3/8/8/4pP2/8/8/8/4K3 w - e6 0 1", EncodeMove(Sq("e7"), Sq("e5"), DOUBLE_PUSH), true},
        {"4k3/8/8/4p3/8/8/8/4K3 w - e6 0 1", EncodeMove(Sq("e7"), Sq("e5"), DOUBLE_PUSH), false},
        {"4k3/8/8/P3p3/8/8/8/4K3 w - e6 0 1", EncodeMove(Sq("e7"), Sq("e5"), DOUBLE_PUSH), false},
        {"4k3/8/8/8/pP6/8/8/4K3 b - b3 0 1", EncodeMove(Sq("b2"), Sq("b4"), DOUBLE_PUSH), true},
    };
    for (const Case& c : cases) {
        Root r;
        Position& f = r.Fen(c.fen);
        ASSERT_EQ(r.root->record.enPassant,
                  MakeSquare(FileOf(FromOf(c.lastMove)), RankOf(FromOf(c.lastMove)) == 1 ? 2 : 5));
        EXPECT_EQ(f.lastMove, c.lastMove) << c.fen;
        EXPECT_EQ((f.state & EN_PASSANT_POSSIBLE) != 0, c.possible) << c.fen;
        // Export works on a copy so the original record stays available for comparison. The target
        // must survive in the rows without a possible capture too.
        auto exported = std::make_unique<RootState>(*r.root);
        ExportRoot(*exported);
        EXPECT_EQ(exported->record.enPassant, r.root->record.enPassant) << c.fen;
    }
}

// The d5 pawn does stand beside the white pawn on e5, so looking for any neighbouring pair is not
// enough: the pushed pawn must be on the target's own file.
TEST(Position, EnPassantTargetWithoutThePushedPawnIsIgnored) {
    Root r;
    PositionRecord rec{};
    rec.board[Sq("e1")] = WHITE_KING;
    rec.board[Sq("e8")] = BLACK_KING;
    rec.board[Sq("e5")] = WHITE_PAWN;
    rec.board[Sq("d5")] = BLACK_PAWN;
    rec.enPassant = std::uint8_t(Sq("f6"));  // but the black pawn stands on d5
    Position& f = r.Setup(rec);
    EXPECT_EQ(f.lastMove, 0u);
    EXPECT_FALSE(f.state & EN_PASSANT_POSSIBLE);
    rec.enPassant = std::uint8_t(Sq("d3"));  // a white push with black to move? white is to move
    EXPECT_EQ(r.Setup(rec).lastMove, 0u);
}

// Setup tolerates such bytes by clearing the square in both the board and the occupancy, while
// CheckRecord still objects to the same record.
TEST(Position, BytesThatAreNoPieceCodeAreEmptySquares) {
    Root r;
    PositionRecord rec = StartPositionRecord();
    rec.board[Sq("d4")] = 1;
    rec.board[Sq("e4")] = 200;
    Position& f = r.Setup(rec);
    EXPECT_EQ(f.board[Sq("d4")], EMPTY);
    EXPECT_EQ(f.board[Sq("e4")], EMPTY);
    EXPECT_EQ(f.occupied & (SquareBit[Sq("d4")] | SquareBit[Sq("e4")]), 0u);
    EXPECT_NE(CheckRecord(rec), nullptr);
}

// Black's d4 pawn can take on e3, so only the first position has the en passant flag. That
// difference must reach key but stay out of baseKey.
TEST(Position, KeyDependsOnStateNotEnPassantSquare) {
    Root a, b;
    std::uint64_t with = a.Fen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1").key;
    std::uint64_t without = b.Fen("4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1").key;
    EXPECT_NE(with, without);
    EXPECT_EQ(a.root->position.baseKey, b.root->position.baseKey);
}

// Diagonals whose file + rank differ by 8 share a byte. For h8, counting from 0, 7 + 7 = 14 wraps
// to byte 6, the same as g1's 6 + 0. The king on h8 must therefore neither block the bishop's
// diagonal nor show up among its targets.
TEST(Tables, DiagonalBWrapsWithoutLeaking) {
    BuildStaticTables();
    Position f{};
    f.board[Sq("h8")] = BLACK_KING;
    f.board[Sq("g1")] = WHITE_BISHOP;
    DeriveFromBoard(f);
    EXPECT_EQ(DiagBBit[Sq("h8")], Bitboard(1) << (6 * 8 + 7));
    Bitboard expected = 0;
    for (const char* s : {"f2", "e3", "d4", "c5", "b6", "a7"}) expected |= SquareBit[Sq(s)];
    EXPECT_EQ(DiagBAttacks(f.occupiedDiagB, Sq("g1")), expected);
}

// Every line lookup against a plain ray walk, over many random occupancies.
TEST(Tables, LineAttacksMatchRayWalk) {
    BuildStaticTables();
    // A fixed seed makes every run try the same boards. It must not be zero, since xorshift would
    // then stay at zero.
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int trial = 0; trial < 2000; ++trial) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        Position f{};
        // Since 7 leaves remainder 1 when divided by 3, the second condition picks every third
        // square, shifted by the trial number. The random bit keeps about half of those, so boards
        // hold roughly eleven blockers.
        for (Square s = 0; s < 64; ++s)
            if ((x >> s & 1) && (s * 7 + trial) % 3 == 0) f.board[s] = WHITE_PAWN;
        DeriveFromBoard(f);
        for (Square s = 0; s < 64; ++s) {
            Bitboard rook = 0, bishop = 0;
            for (int d = 0; d < 8; ++d) {
                // Directions 0 to 3 are up, down, right and left; 4 to 7 are the diagonals (1,-1),
                // (-1,1), (1,1) and (-1,-1).
                int df = d < 4 ? (d == 2 ? 1 : d == 3 ? -1 : 0) : (d == 4 || d == 6 ? 1 : -1);
                int dr = d == 0 ? 1 : d == 1 ? -1 : d < 4 ? 0 : (d == 5 || d == 6 ? 1 : -1);
                for (int fl = FileOf(s) + df, rk = RankOf(s) + dr;
                     fl >= 0 && fl < 8 && rk >= 0 && rk < 8; fl += df, rk += dr) {
                    (d < 4 ? rook : bishop) |= SquareBit[MakeSquare(fl, rk)];
                    // Tested after the square is added, so the first blocker counts as attacked
                    // whatever its colour.
                    if (f.board[MakeSquare(fl, rk)]) break;
                }
            }
            ASSERT_EQ(RookAttacks(f, s), rook) << "square " << s << " trial " << trial;
            ASSERT_EQ(BishopAttacks(f, s), bishop) << "square " << s << " trial " << trial;
        }
    }
}

// Between leaves out both end squares and is empty for neighbours as well as for unaligned
// squares, so an empty result alone does not tell the two apart. MoveRelation knows squares, not
// men: e2-e4 and e1-g1 carry the same bits, and the piece has to decide which special move is
// meant.
TEST(Tables, BetweenDirectionAndRelation) {
    BuildStaticTables();
    EXPECT_EQ(Between[Sq("a1")][Sq("d4")], SquareBit[Sq("b2")] | SquareBit[Sq("c3")]);
    EXPECT_EQ(Between[Sq("e1")][Sq("e5")],
              SquareBit[Sq("e2")] | SquareBit[Sq("e3")] | SquareBit[Sq("e4")]);
    EXPECT_EQ(Between[Sq("a1")][Sq("b3")], 0u);
    EXPECT_EQ(Between[Sq("a1")][Sq("a2")], 0u);
    EXPECT_EQ(DirectionIndex[Sq("e4")][Sq("e1")], 0);  // +1
    EXPECT_EQ(DirectionIndex[Sq("a8")][Sq("h1")], 5);  // -7
    EXPECT_EQ(DirectionIndex[Sq("b3")][Sq("a1")], NOT_ALIGNED);
    EXPECT_EQ(MoveRelation[Sq("e2")][Sq("e4")], REL_STRAIGHT | REL_WHITE_SPECIAL);
    EXPECT_EQ(MoveRelation[Sq("e1")][Sq("g1")], REL_STRAIGHT | REL_WHITE_SPECIAL);
    EXPECT_EQ(MoveRelation[Sq("d4")][Sq("e5")], REL_DIAGONAL | REL_ADJACENT | REL_WHITE_STEP);
    EXPECT_EQ(MoveRelation[Sq("g1")][Sq("f3")], REL_KNIGHT);
    EXPECT_EQ(MoveRelation[Sq("c3")][Sq("c3")], 0);
    // The larger of the file and rank differences, max(7, 4), not their sum.
    EXPECT_EQ(SquareDistance[Sq("a1")][Sq("h5")], 7);
    EXPECT_EQ(KnightTargets[Sq("a1")], SquareBit[Sq("b3")] | SquareBit[Sq("c2")]);
    EXPECT_EQ(PopCount(KnightTargets[Sq("g7")]), 4);
    // Indexed by the attacking pawn's colour: a white pawn hits e4 from d3 or f3. On the a-file
    // only one such square remains.
    EXPECT_EQ(PawnAttackers[WHITE][Sq("e4")], SquareBit[Sq("d3")] | SquareBit[Sq("f3")]);
    EXPECT_EQ(PawnAttackers[BLACK][Sq("a4")], SquareBit[Sq("b5")]);
}

TEST(Fen, RoundTripAndErrorsNameTheField) {
    Root r;
    const char* kiwi = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    EXPECT_EQ(ToFen(r.Fen(kiwi)), kiwi);
    struct Bad {
        const char* fen;
        const char* field;
    } bad[] = {
        {"", "piece placement"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "piece placement"},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "piece placement"},
        {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "piece placement"},
        {"rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", "piece placement"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "side to move"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "castling"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkz - 0 1", "castling"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4 0 1", "en passant"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1", "en passant"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - f6 0 1", "en passant"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1", "halfmove clock"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 -3", "fullmove number"},
        {"4k3/8/8/8/8/8/8/4K2R b K - 0 1", nullptr},            // legal
        {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "piece placement"},  // black in check, white to move
    };
    // A null field marks input that must parse. For the others the message has to contain the
    // field's name, so rewording an error is fine as long as that name stays.
    for (const Bad& b : bad) {
        FenPosition p;
        std::string error;
        bool ok = ParseFen(b.fen, p, error);
        if (!b.field) {
            EXPECT_TRUE(ok) << b.fen << ": " << error;
            continue;
        }
        EXPECT_FALSE(ok) << b.fen;
        EXPECT_NE(error.find(b.field), std::string::npos) << b.fen << " -> " << error;
    }
}

}  // namespace
}  // namespace zuva::board
