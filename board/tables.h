// Static tables, built once by BuildStaticTables and read-only afterwards.
#pragma once

#include <cstdint>

#include "board/hidden_tables.h"
#include "board/position.h"
#include "board/types.h"

namespace zuva::board {

// Builds every table once; later calls return at once. Thread-safe.
void BuildStaticTables();

ZUVA_BEGIN_HIDDEN_TABLES
extern Bitboard SquareBit[64];
extern Bitboard SquareClear[64];
extern Bitboard RankMajorBit[64];  // the square's bit in occupiedRanks
extern Bitboard DiagABit[64];      // in occupiedDiagA
extern Bitboard DiagBBit[64];      // in occupiedDiagB
// The four above side by side, in the order of a position's occupancy boards.
extern Bitboard OccupancyBits[64][4];
extern std::uint8_t SquareEdgeFlags[64];
extern Bitboard KnightTargets[64];
extern Bitboard KingTargets[64];
extern Bitboard PawnAttackers[2][64];  // [colour][square]: where that colour's pawns attack from
extern Bitboard RookRays[64];
extern Bitboard BishopRays[64];
// [line][square][inner six bits of the line's byte]; lines: file, rank, diagonal A, diagonal B.
enum Line { FILE_LINE = 0, RANK_LINE = 1, DIAG_A_LINE = 2, DIAG_B_LINE = 3 };
extern Bitboard LineAttackTables[4][64][64];
extern std::uint8_t LineShift[4][64];  // bit position of the line's byte + 1
extern Bitboard Between[64][64];
extern std::uint8_t DirectionIndex[64][64];  // [target][origin]: 0..7, or NOT_ALIGNED
constexpr std::uint8_t NOT_ALIGNED = 255;    // no line through both squares
extern std::uint8_t MoveRelation[64][64];    // [origin][target]
extern std::uint8_t CastleKeepMask[64];
extern std::uint8_t SquareDistance[64][64];
// Squares whose enemy pawns stop a pawn of that colour on the square from being passed:
// the own file ahead, the adjacent files from two ranks ahead.
extern Bitboard PassedPushMask[2][64];
ZUVA_END_HIDDEN_TABLES

constexpr int DIRECTION_OFFSET[8] = {1, -1, 8, -8, 7, -7, 9, -9};
constexpr int KNIGHT_OFFSET[8] = {6, -6, 10, -10, 15, -15, 17, -17};

// MoveRelation bits
enum : std::uint8_t {
    REL_DIAGONAL = 0x01,
    REL_STRAIGHT = 0x02,
    REL_KNIGHT = 0x04,
    REL_ADJACENT = 0x08,
    REL_WHITE_STEP = 0x10,
    REL_BLACK_STEP = 0x20,
    REL_WHITE_SPECIAL = 0x40,
    REL_BLACK_SPECIAL = 0x80,
};

// The inner six bits of a line's byte in an occupancy board, shift from LineShift. The byte
// never straddles the two halves, so a 32-bit target takes it from one half: its 64-bit shift by
// a variable count would branch on the count.
#if defined(__i386__)
inline unsigned LineIndex(Bitboard occupancy, unsigned shift) {
    const std::uint32_t half =
        shift & 32 ? std::uint32_t(occupancy >> 32) : std::uint32_t(occupancy);
    return (half >> (shift & 31)) & 63;
}
#else
inline Bitboard LineIndex(Bitboard occupancy, int shift) {
    return (occupancy >> shift) & 63;
}
#endif

inline Bitboard FileAttacks(Bitboard occupied, Square s) {
    return LineAttackTables[FILE_LINE][s][LineIndex(occupied, LineShift[FILE_LINE][s])];
}
inline Bitboard RankAttacks(Bitboard occupiedRanks, Square s) {
    return LineAttackTables[RANK_LINE][s][LineIndex(occupiedRanks, LineShift[RANK_LINE][s])];
}
inline Bitboard DiagAAttacks(Bitboard occupiedDiagA, Square s) {
    return LineAttackTables[DIAG_A_LINE][s][LineIndex(occupiedDiagA, LineShift[DIAG_A_LINE][s])];
}
inline Bitboard DiagBAttacks(Bitboard occupiedDiagB, Square s) {
    return LineAttackTables[DIAG_B_LINE][s][LineIndex(occupiedDiagB, LineShift[DIAG_B_LINE][s])];
}
inline Bitboard RookAttacks(const Position& f, Square s) {
    return FileAttacks(f.occupied, s) | RankAttacks(f.occupiedRanks, s);
}
inline Bitboard BishopAttacks(const Position& f, Square s) {
    return DiagAAttacks(f.occupiedDiagA, s) | DiagBAttacks(f.occupiedDiagB, s);
}
inline Bitboard QueenAttacks(const Position& f, Square s) {
    return RookAttacks(f, s) | BishopAttacks(f, s);
}

// Toggles a square in the ordinary and the three rotated occupancy boards.
inline void ToggleOccupancy(Position& f, Square s) {
    f.occupied ^= SquareBit[s];
    f.occupiedRanks ^= RankMajorBit[s];
    f.occupiedDiagA ^= DiagABit[s];
    f.occupiedDiagB ^= DiagBBit[s];
}

// On a 32-bit target the compiler turns the 64-bit bit scans and counts into library calls:
// there they work on the two halves, inline.
#if defined(__i386__)
inline Square LowestSquare(Bitboard b) {
    const std::uint32_t low = std::uint32_t(b);
    return low ? __builtin_ctz(low) : 32 + __builtin_ctz(std::uint32_t(b >> 32));
}
#else
inline Square LowestSquare(Bitboard b) {
    return __builtin_ctzll(b);
}
#endif
inline Square PopLowest(Bitboard& b) {
    Square s = LowestSquare(b);
    b &= b - 1;
    return s;
}
#if defined(__i386__) && !defined(__POPCNT__)
// Without the popcnt instruction (not every 32-bit machine has it): both halves counted side by
// side, summed per byte before the one multiplication.
constexpr int PopCount(Bitboard b) {
    std::uint32_t low = std::uint32_t(b), high = std::uint32_t(b >> 32);
    low -= (low >> 1) & 0x55555555u;
    high -= (high >> 1) & 0x55555555u;
    low = (low & 0x33333333u) + ((low >> 2) & 0x33333333u);
    high = (high & 0x33333333u) + ((high >> 2) & 0x33333333u);
    const std::uint32_t bytes = (low & 0x0F0F0F0Fu) + ((low >> 4) & 0x0F0F0F0Fu) +
                                (high & 0x0F0F0F0Fu) + ((high >> 4) & 0x0F0F0F0Fu);
    return int((bytes * 0x01010101u) >> 24);
}
constexpr int PopCount32(std::uint32_t b) {
    b -= (b >> 1) & 0x55555555u;
    b = (b & 0x33333333u) + ((b >> 2) & 0x33333333u);
    return int((((b + (b >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}
#else
constexpr int PopCount(Bitboard b) {
    return __builtin_popcountll(b);
}
constexpr int PopCount32(std::uint32_t b) {
    return __builtin_popcount(b);
}
#endif

}  // namespace zuva::board
