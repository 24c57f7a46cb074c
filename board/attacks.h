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
    return (KnightTargets[s] & b[KNIGHT | colour]) | (PawnAttackers[colour][s] & b[PAWN | colour]) |
           (KingTargets[s] & b[KING | colour]) |
           (RookAttacks(f, s) & (b[ROOK | colour] | b[QUEEN | colour])) |
           (BishopAttacks(f, s) & (b[BISHOP | colour] | b[QUEEN | colour]));
}

// The line of each ray direction of DIRECTION_OFFSET, which is also the index of its
// occupancy board among the position's four (they lie side by side in line order).
constexpr int LINE_OF_DIRECTION[8] = {FILE_LINE,   FILE_LINE,   RANK_LINE,   RANK_LINE,
                                      DIAG_B_LINE, DIAG_B_LINE, DIAG_A_LINE, DIAG_A_LINE};
static_assert(offsetof(Position, occupiedRanks) == offsetof(Position, occupied) + 8 * RANK_LINE &&
              offsetof(Position, occupiedDiagA) == offsetof(Position, occupied) + 8 * DIAG_A_LINE &&
              offsetof(Position, occupiedDiagB) == offsetof(Position, occupied) + 8 * DIAG_B_LINE);

// The sliders of `colour` attacking s along the line of ray direction d (0..7).
inline Bitboard LineSliders(const Position& f, Square s, int d, int colour) {
    const int line = LINE_OF_DIRECTION[d];
    Bitboard occupancy;
    std::memcpy(
        &occupancy,
        reinterpret_cast<const unsigned char*>(&f) + offsetof(Position, occupied) + 8 * line,
        sizeof occupancy);
    const Bitboard sliders =
        f.bitboards[(d < 4 ? ROOK : BISHOP) | colour] | f.bitboards[QUEEN | colour];
    return LineAttackTables[line][s][LineIndex(occupancy, LineShift[line][s])] & sliders;
}

// Same answer as SquareAttackedBy(...) != 0, cheapest tests first.
inline bool IsAttacked(const Position& f, Square s, int colour) {
    const Bitboard* b = f.bitboards;
    if (KnightTargets[s] & b[KNIGHT | colour]) return true;
    if (PawnAttackers[colour][s] & b[PAWN | colour]) return true;
    if (KingTargets[s] & b[KING | colour]) return true;
    Bitboard straight = b[ROOK | colour] | b[QUEEN | colour];
    if ((RookRays[s] & straight) && (RookAttacks(f, s) & straight)) return true;
    Bitboard diagonal = b[BISHOP | colour] | b[QUEEN | colour];
    return (BishopRays[s] & diagonal) && (BishopAttacks(f, s) & diagonal);
}

// Applied to a child position: the move that led to it left the mover's king attacked.
inline bool LeftKingInCheck(const Position& f) {
    return IsAttacked(f, f.kingSquare[f.side ^ 1], f.side);
}

// Same answer as LeftKingInCheck(child) for the move m just played from parent into child,
// found cheaply: when the mover was not in check, a move that is no king move and no en
// passant capture can only expose its king along the line through its origin.
inline bool LeftKingInCheckAfter(const Position& parent, const Position& child, Move m) {
    const int us = parent.side, them = us ^ 1;
    const Square from = FromOf(m), k = parent.kingSquare[us];
    if (parent.InCheck() || from == k || KindOf(m) == EN_PASSANT) return LeftKingInCheck(child);
    const std::uint8_t d = DirectionIndex[from][k];
    if (d == NOT_ALIGNED || d == DirectionIndex[ToOf(m)][k]) return false;
    return LineSliders(child, k, d, them) != 0;
}

// Sets `checker` for the side to move: NO_CHECKER, the checking square, or DOUBLE_CHECK.
inline void ComputeCheckInfo(Position& f) {
    Bitboard a = SquareAttackedBy(f, f.kingSquare[f.side], f.side ^ 1);
    f.checker = a == 0 ? NO_CHECKER : (a & (a - 1)) ? DOUBLE_CHECK : std::uint8_t(LowestSquare(a));
}

}  // namespace zuva::board
