// Static tables, built once by BuildStaticTables and read-only afterwards.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/types.h"

namespace zuva::board {

// Builds every table once; later calls return at once. Thread-safe.
void BuildStaticTables();

extern Bitboard SquareBit[64];
extern Bitboard SquareClear[64];
extern Bitboard RankMajorBit[64];  // the square's bit in occupied_ranks
extern Bitboard DiagABit[64];      // in occupied_diag_a
extern Bitboard DiagBBit[64];      // in occupied_diag_b
// The four above side by side, in the order of a position's occupancy boards.
extern Bitboard OccupancyBits[64][4];
extern std::uint8_t SquareEdgeFlags[64];
extern Bitboard KnightTargets[64];
extern Bitboard KingTargets[64];
extern Bitboard PawnAttackers[2][64];  // [colour][square]: where that colour's pawns attack from
extern Bitboard RookRays[64];
extern Bitboard BishopRays[64];
// [line][square][inner six bits of the line's byte]; lines: file, rank, diagonal A, diagonal B.
enum Line { kFileLine = 0, kRankLine = 1, kDiagALine = 2, kDiagBLine = 3 };
extern Bitboard LineAttackTables[4][64][64];
extern std::uint8_t LineShift[4][64];  // bit position of the line's byte + 1
extern Bitboard Between[64][64];
extern std::uint8_t DirectionIndex[64][64];  // [target][origin]: 0..7, or kNotAligned
constexpr std::uint8_t kNotAligned = 255;    // no line through both squares
extern std::uint8_t MoveRelation[64][64];    // [origin][target]
extern std::uint8_t CastleKeepMask[64];
extern std::uint8_t SquareDistance[64][64];
// Squares whose enemy pawns stop a pawn of that colour on the square from being passed:
// the own file ahead, the adjacent files from two ranks ahead.
extern Bitboard PassedPushMask[2][64];

constexpr int kDirectionOffset[8] = {1, -1, 8, -8, 7, -7, 9, -9};
constexpr int kKnightOffset[8] = {6, -6, 10, -10, 15, -15, 17, -17};

// MoveRelation bits
enum : std::uint8_t {
    kRelDiagonal = 0x01,
    kRelStraight = 0x02,
    kRelKnight = 0x04,
    kRelAdjacent = 0x08,
    kRelWhiteStep = 0x10,
    kRelBlackStep = 0x20,
    kRelWhiteSpecial = 0x40,
    kRelBlackSpecial = 0x80,
};

inline Bitboard FileAttacks(Bitboard occupied, Square s) {
    return LineAttackTables[kFileLine][s][(occupied >> LineShift[kFileLine][s]) & 63];
}
inline Bitboard RankAttacks(Bitboard occupied_ranks, Square s) {
    return LineAttackTables[kRankLine][s][(occupied_ranks >> LineShift[kRankLine][s]) & 63];
}
inline Bitboard DiagAAttacks(Bitboard occupied_diag_a, Square s) {
    return LineAttackTables[kDiagALine][s][(occupied_diag_a >> LineShift[kDiagALine][s]) & 63];
}
inline Bitboard DiagBAttacks(Bitboard occupied_diag_b, Square s) {
    return LineAttackTables[kDiagBLine][s][(occupied_diag_b >> LineShift[kDiagBLine][s]) & 63];
}
inline Bitboard RookAttacks(const Position& f, Square s) {
    return FileAttacks(f.occupied, s) | RankAttacks(f.occupied_ranks, s);
}
inline Bitboard BishopAttacks(const Position& f, Square s) {
    return DiagAAttacks(f.occupied_diag_a, s) | DiagBAttacks(f.occupied_diag_b, s);
}
inline Bitboard QueenAttacks(const Position& f, Square s) {
    return RookAttacks(f, s) | BishopAttacks(f, s);
}

// Toggles a square in the ordinary and the three rotated occupancy boards.
inline void ToggleOccupancy(Position& f, Square s) {
    f.occupied ^= SquareBit[s];
    f.occupied_ranks ^= RankMajorBit[s];
    f.occupied_diag_a ^= DiagABit[s];
    f.occupied_diag_b ^= DiagBBit[s];
}

inline Square LowestSquare(Bitboard b) {
    return __builtin_ctzll(b);
}
inline Square PopLowest(Bitboard& b) {
    Square s = __builtin_ctzll(b);
    b &= b - 1;
    return s;
}
inline int PopCount(Bitboard b) {
    return __builtin_popcountll(b);
}

}  // namespace zuva::board
