// Squares, piece codes and the move word shared by the whole engine.
#pragma once

#include <cstdint>

namespace zuva::board {

using Bitboard = std::uint64_t;
using Square = int;  // 0..63, file * 8 + rank: a1 = 0, a2 = 1, ..., h8 = 63
using PieceCode = std::uint8_t;
using Move = std::uint32_t;
using ShortMove = std::uint16_t;  // from | to << 8: enough to compare two moves

// Square names, in the board's order: a1, a2, ..., a8, b1, ..., h8.
// clang-format off
enum : Square {
    A1, A2, A3, A4, A5, A6, A7, A8,
    B1, B2, B3, B4, B5, B6, B7, B8,
    C1, C2, C3, C4, C5, C6, C7, C8,
    D1, D2, D3, D4, D5, D6, D7, D8,
    E1, E2, E3, E4, E5, E6, E7, E8,
    F1, F2, F3, F4, F5, F6, F7, F8,
    G1, G2, G3, G4, G5, G6, G7, G8,
    H1, H2, H3, H4, H5, H6, H7, H8,
};
// clang-format on

constexpr int WHITE = 0;
constexpr int BLACK = 1;

constexpr int FileOf(Square s) {
    return s >> 3;
}
constexpr int RankOf(Square s) {
    return s & 7;
}
constexpr Square MakeSquare(int file, int rank) {
    return file * 8 + rank;
}
// Ranks and squares seen from a colour: white's as they are, black's flipped top to bottom,
// so that rank 0 is the colour's own first rank.
constexpr int RelativeRank(int colour, int rank) {
    return colour == WHITE ? rank : 7 - rank;
}
constexpr int RelativeRankOf(int colour, Square s) {
    return RelativeRank(colour, RankOf(s));
}
constexpr Square RelativeSquare(int colour, Square s) {
    return colour == WHITE ? s : s ^ 7;
}

// Piece codes: 2 * type + colour; codes 0 and 1 index the colour boards.
enum : PieceCode {
    EMPTY = 0,
    PAWN = 2,
    KNIGHT = 4,
    BISHOP = 6,
    ROOK = 8,
    QUEEN = 10,
    KING = 12,
    WHITE_PAWN = 2,
    BLACK_PAWN = 3,
    WHITE_KNIGHT = 4,
    BLACK_KNIGHT = 5,
    WHITE_BISHOP = 6,
    BLACK_BISHOP = 7,
    WHITE_ROOK = 8,
    BLACK_ROOK = 9,
    WHITE_QUEEN = 10,
    BLACK_QUEEN = 11,
    WHITE_KING = 12,
    BLACK_KING = 13,
};
constexpr int ColourOf(PieceCode p) {
    return p & 1;
}
constexpr int TypeOf(PieceCode p) {
    return p & 14;
}

// MoveKind: bits 21-23 of the move word (top three bits of the flags byte).
enum MoveKind : std::uint32_t {
    NORMAL = 0,
    DOUBLE_PUSH = 1,
    EN_PASSANT = 2,
    CASTLING = 3,
    PROMOTE_QUEEN = 4,
    PROMOTE_ROOK = 5,
    PROMOTE_BISHOP = 6,
    PROMOTE_KNIGHT = 7,
};

// Flags byte, bits 16-23: bit 16 is left to the search (search/move_marks.h); bits 17 and 18
// are set by the make step; the kind takes the top three.
constexpr Move PASSED_PAWN_PUSH = 1u << 17;
constexpr Move NULL_MARK = 1u << 18;
constexpr Move KIND_SHIFT = 21;
constexpr Move KIND_MASK = 7u << KIND_SHIFT;
constexpr Move PROMOTION_BIT = 4u << KIND_SHIFT;  // top bit of the flags byte
constexpr Move KEY_SHIFT = 24;
constexpr Move NO_KEY_MASK = 0x00FFFFFFu;  // from, to and the flags byte: the move itself
constexpr Move FROM_TO_MASK = 0xFFFFu;     // the two squares, as in a ShortMove

constexpr Move EncodeMove(Square from, Square to, std::uint32_t kind = NORMAL,
                          std::uint32_t key = 0) {
    return Move(from) | Move(to) << 8 | kind << KIND_SHIFT | key << KEY_SHIFT;
}
constexpr Square FromOf(Move m) {
    return m & 0xFF;
}
constexpr Square ToOf(Move m) {
    return (m >> 8) & 0xFF;
}
constexpr std::uint32_t KindOf(Move m) {
    return (m >> KIND_SHIFT) & 7;
}
constexpr std::uint32_t FlagsOf(Move m) {
    return (m >> 16) & 0xFF;
}
constexpr std::uint32_t KeyOf(Move m) {
    return m >> KEY_SHIFT;
}
constexpr ShortMove ShortOf(Move m) {
    return ShortMove(m & FROM_TO_MASK);
}
constexpr bool IsNullMove(Move m) {
    return (m & NULL_MARK) != 0;
}
constexpr Move WithKey(Move m, std::uint32_t key) {
    return (m & NO_KEY_MASK) | key << KEY_SHIFT;
}

// Edge flags per square (SquareEdgeFlags).
enum : std::uint8_t {
    EDGE_RANK8 = 0x01,
    EDGE_RANK1 = 0x02,
    EDGE_FILE_H = 0x04,
    EDGE_FILE_A = 0x08,
    EDGE_RANK78 = 0x10,
    EDGE_RANK12 = 0x20,
    EDGE_FILE_GH = 0x40,
    EDGE_FILE_AB = 0x80,
};

// state bits of a position
enum : std::uint8_t {
    WHITE_SHORT = 0x01,
    BLACK_SHORT = 0x02,
    WHITE_LONG = 0x04,
    BLACK_LONG = 0x08,
    EN_PASSANT_POSSIBLE = 0x10,
    ENDGAME_PHASE = 0x20,
    NULL_ALLOWED = 0x40,
    TABLEBASE_MISS = 0x80,
};
constexpr std::uint8_t CASTLING_RIGHTS = WHITE_SHORT | BLACK_SHORT | WHITE_LONG | BLACK_LONG;
// The state the position key carries (one STATE_KEYS entry per value): castling and en passant.
constexpr std::uint8_t KEYED_STATE = CASTLING_RIGHTS | EN_PASSANT_POSSIBLE;
// Castling and phase: the state that outlives a null move, and the pawn table's state key.
constexpr std::uint8_t CASTLING_AND_PHASE = CASTLING_RIGHTS | ENDGAME_PHASE;

constexpr std::uint8_t NO_CHECKER = 255;
constexpr std::uint8_t DOUBLE_CHECK = 64;

// Scores in 1/256 pawn.
constexpr std::int32_t NO_SCORE = -32768;
constexpr std::int32_t MATE_VALUE = 32760;
constexpr std::int32_t MATE_STEP = 8;  // one move nearer a mate

}  // namespace zuva::board
