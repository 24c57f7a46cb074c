// Attack tests shared by the generators, MakeMove and the evaluation.
#pragma once

#include <cstddef>
#include <cstring>

#include "board/position.h"
#include "board/tables.h"

namespace zuva::board {

// The men of `colour` attacking square s, with the position's current occupancy.
inline Bitboard SquareAttackedBy(const Position& f, Square s, int colour) {
    const Bitboard* b = f.bitboards;
    return (KnightTargets[s] & b[kKnight | colour]) |
           (PawnAttackers[colour][s] & b[kPawn | colour]) | (KingTargets[s] & b[kKing | colour]) |
           (RookAttacks(f, s) & (b[kRook | colour] | b[kQueen | colour])) |
           (BishopAttacks(f, s) & (b[kBishop | colour] | b[kQueen | colour]));
}

// The line of each ray direction of kDirectionOffset, which is also the index of its
// occupancy board among the position's four (they lie side by side in line order).
constexpr int kLineOfDirection[8] = {kFileLine,  kFileLine,  kRankLine,  kRankLine,
                                     kDiagBLine, kDiagBLine, kDiagALine, kDiagALine};
static_assert(offsetof(Position, occupied_ranks) == offsetof(Position, occupied) + 8 * kRankLine &&
              offsetof(Position, occupied_diag_a) ==
                  offsetof(Position, occupied) + 8 * kDiagALine &&
              offsetof(Position, occupied_diag_b) == offsetof(Position, occupied) + 8 * kDiagBLine);

// The sliders of `colour` attacking s along the line of ray direction d (0..7).
inline Bitboard LineSliders(const Position& f, Square s, int d, int colour) {
    const int line = kLineOfDirection[d];
    Bitboard occupancy;
    std::memcpy(
        &occupancy,
        reinterpret_cast<const unsigned char*>(&f) + offsetof(Position, occupied) + 8 * line,
        sizeof occupancy);
    const Bitboard sliders =
        f.bitboards[(d < 4 ? kRook : kBishop) | colour] | f.bitboards[kQueen | colour];
    return LineAttackTables[line][s][LineIndex(occupancy, LineShift[line][s])] & sliders;
}

// Same answer as SquareAttackedBy(...) != 0, cheapest tests first.
inline bool IsAttacked(const Position& f, Square s, int colour) {
    const Bitboard* b = f.bitboards;
    if (KnightTargets[s] & b[kKnight | colour]) return true;
    if (PawnAttackers[colour][s] & b[kPawn | colour]) return true;
    if (KingTargets[s] & b[kKing | colour]) return true;
    Bitboard straight = b[kRook | colour] | b[kQueen | colour];
    if ((RookRays[s] & straight) && (RookAttacks(f, s) & straight)) return true;
    Bitboard diagonal = b[kBishop | colour] | b[kQueen | colour];
    return (BishopRays[s] & diagonal) && (BishopAttacks(f, s) & diagonal);
}

// Applied to a child position: the move that led to it left the mover's king attacked.
inline bool LeftKingInCheck(const Position& f) {
    return IsAttacked(f, f.king_square[f.side ^ 1], f.side);
}

// Same answer as LeftKingInCheck(child) for the move m just played from parent into child,
// found cheaply: when the mover was not in check, a move that is no king move and no en
// passant capture can only expose its king along the line through its origin.
inline bool LeftKingInCheckAfter(const Position& parent, const Position& child, Move m) {
    const int us = parent.side, them = us ^ 1;
    const Square from = FromOf(m), k = parent.king_square[us];
    if (parent.InCheck() || from == k || KindOf(m) == kEnPassant) return LeftKingInCheck(child);
    const std::uint8_t d = DirectionIndex[from][k];
    if (d == kNotAligned || d == DirectionIndex[ToOf(m)][k]) return false;
    return LineSliders(child, k, d, them) != 0;
}

// Sets `checker` for the side to move: kNoChecker, the checking square, or kDoubleCheck.
inline void ComputeCheckInfo(Position& f) {
    Bitboard a = SquareAttackedBy(f, f.king_square[f.side], f.side ^ 1);
    f.checker = a == 0 ? kNoChecker : (a & (a - 1)) ? kDoubleCheck : std::uint8_t(LowestSquare(a));
}

}  // namespace zuva::board
