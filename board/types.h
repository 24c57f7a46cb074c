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
    kA1, kA2, kA3, kA4, kA5, kA6, kA7, kA8,
    kB1, kB2, kB3, kB4, kB5, kB6, kB7, kB8,
    kC1, kC2, kC3, kC4, kC5, kC6, kC7, kC8,
    kD1, kD2, kD3, kD4, kD5, kD6, kD7, kD8,
    kE1, kE2, kE3, kE4, kE5, kE6, kE7, kE8,
    kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8,
    kG1, kG2, kG3, kG4, kG5, kG6, kG7, kG8,
    kH1, kH2, kH3, kH4, kH5, kH6, kH7, kH8,
};
// clang-format on

constexpr int kWhite = 0;
constexpr int kBlack = 1;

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
    return colour == kWhite ? rank : 7 - rank;
}
constexpr int RelativeRankOf(int colour, Square s) {
    return RelativeRank(colour, RankOf(s));
}
constexpr Square RelativeSquare(int colour, Square s) {
    return colour == kWhite ? s : s ^ 7;
}

// Piece codes: 2 * type + colour; codes 0 and 1 index the colour boards.
enum : PieceCode {
    kEmpty = 0,
    kPawn = 2,
    kKnight = 4,
    kBishop = 6,
    kRook = 8,
    kQueen = 10,
    kKing = 12,
    kWhitePawn = 2,
    kBlackPawn = 3,
    kWhiteKnight = 4,
    kBlackKnight = 5,
    kWhiteBishop = 6,
    kBlackBishop = 7,
    kWhiteRook = 8,
    kBlackRook = 9,
    kWhiteQueen = 10,
    kBlackQueen = 11,
    kWhiteKing = 12,
    kBlackKing = 13,
};
constexpr int ColourOf(PieceCode p) {
    return p & 1;
}
constexpr int TypeOf(PieceCode p) {
    return p & 14;
}

// MoveKind: bits 21-23 of the move word (top three bits of the flags byte).
enum MoveKind : std::uint32_t {
    kNormal = 0,
    kDoublePush = 1,
    kEnPassant = 2,
    kCastling = 3,
    kPromoteQueen = 4,
    kPromoteRook = 5,
    kPromoteBishop = 6,
    kPromoteKnight = 7,
};

// Flags byte, bits 16-23: bit 16 is left to the search (search/move_marks.h); bits 17 and 18
// are set by the make step; the kind takes the top three.
constexpr Move kPassedPawnPush = 1u << 17;
constexpr Move kNullMark = 1u << 18;
constexpr Move kKindShift = 21;
constexpr Move kKindMask = 7u << kKindShift;
constexpr Move kPromotionBit = 4u << kKindShift;  // top bit of the flags byte
constexpr Move kKeyShift = 24;
constexpr Move kNoKeyMask = 0x00FFFFFFu;  // from, to and the flags byte: the move itself
constexpr Move kFromToMask = 0xFFFFu;     // the two squares, as in a ShortMove

constexpr Move EncodeMove(Square from, Square to, std::uint32_t kind = kNormal,
                          std::uint32_t key = 0) {
    return Move(from) | Move(to) << 8 | kind << kKindShift | key << kKeyShift;
}
constexpr Square FromOf(Move m) {
    return m & 0xFF;
}
constexpr Square ToOf(Move m) {
    return (m >> 8) & 0xFF;
}
constexpr std::uint32_t KindOf(Move m) {
    return (m >> kKindShift) & 7;
}
constexpr std::uint32_t FlagsOf(Move m) {
    return (m >> 16) & 0xFF;
}
constexpr std::uint32_t KeyOf(Move m) {
    return m >> kKeyShift;
}
constexpr ShortMove ShortOf(Move m) {
    return ShortMove(m & kFromToMask);
}
constexpr bool IsNullMove(Move m) {
    return (m & kNullMark) != 0;
}
constexpr Move WithKey(Move m, std::uint32_t key) {
    return (m & kNoKeyMask) | key << kKeyShift;
}

// Edge flags per square (SquareEdgeFlags).
enum : std::uint8_t {
    kEdgeRank8 = 0x01,
    kEdgeRank1 = 0x02,
    kEdgeFileH = 0x04,
    kEdgeFileA = 0x08,
    kEdgeRank78 = 0x10,
    kEdgeRank12 = 0x20,
    kEdgeFileGH = 0x40,
    kEdgeFileAB = 0x80,
};

// state bits of a position
enum : std::uint8_t {
    kWhiteShort = 0x01,
    kBlackShort = 0x02,
    kWhiteLong = 0x04,
    kBlackLong = 0x08,
    kEnPassantPossible = 0x10,
    kEndgamePhase = 0x20,
    kNullAllowed = 0x40,
    kTablebaseMiss = 0x80,
};
constexpr std::uint8_t kCastlingRights = kWhiteShort | kBlackShort | kWhiteLong | kBlackLong;
// The state the position key carries (one StateKeys entry per value): castling and en passant.
constexpr std::uint8_t kKeyedState = kCastlingRights | kEnPassantPossible;
// Castling and phase: the state that outlives a null move, and the pawn table's state key.
constexpr std::uint8_t kCastlingAndPhase = kCastlingRights | kEndgamePhase;

constexpr std::uint8_t kNoChecker = 255;
constexpr std::uint8_t kDoubleCheck = 64;

// Scores in 1/256 pawn.
constexpr std::int32_t kNoScore = -32768;
constexpr std::int32_t kMateValue = 32760;
constexpr std::int32_t kMateStep = 8;  // one move nearer a mate

}  // namespace zuva::board
