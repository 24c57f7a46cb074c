#include "board/attacks.h"
#include "board/movegen.h"
#include "board/tables.h"

namespace zuva::board {

bool SeeLoses(const Position& f, Move m) {
    Square from = FromOf(m), to = ToOf(m);
    int a = SEE_VALUE[f.board[from]];
    int v = SEE_VALUE[f.board[to]];
    if (f.board[to] != EMPTY ? v >= a : FlagsOf(m) == 0x40) return false;
    int risk = a - v;

    const Bitboard* b = f.bitboards;
    Bitboard candidates =
        (PawnAttackers[WHITE][to] & b[WHITE_PAWN]) | (PawnAttackers[BLACK][to] & b[BLACK_PAWN]) |
        (KnightTargets[to] & (b[WHITE_KNIGHT] | b[BLACK_KNIGHT])) |
        (KingTargets[to] & (b[WHITE_KING] | b[BLACK_KING])) |
        (RookRays[to] & (b[WHITE_ROOK] | b[BLACK_ROOK] | b[WHITE_QUEEN] | b[BLACK_QUEEN])) |
        (BishopRays[to] & (b[WHITE_BISHOP] | b[BLACK_BISHOP] | b[WHITE_QUEEN] | b[BLACK_QUEEN]));
    candidates &= SquareClear[from];
    Bitboard blockers = f.occupied & SquareClear[from] & ~candidates;
    int us = f.side;

    // Their side: any direct attacker cheaper than what we risk refutes the move.
    int count = 0, cheapest = 1000;
    for (Bitboard theirs = candidates & b[us ^ 1]; theirs;) {
        Square s = PopLowest(theirs);
        Bitboard between = Between[s][to];
        if (between & blockers) continue;
        --count;
        if (between & candidates) continue;  // x-ray behind another attacker
        int value = SEE_VALUE[f.board[s]];
        if (value < risk) return true;
        if (value < cheapest) cheapest = value;
    }
    if (cheapest == 1000) return false;
    int gain = cheapest - risk;
    for (Bitboard ours = candidates & b[us]; ours;) {
        Square s = PopLowest(ours);
        Bitboard between = Between[s][to];
        if (between & blockers) continue;
        if (!(between & candidates) && SEE_VALUE[f.board[s]] <= gain) return false;
        if (++count == 0) return false;
    }
    return count < 0;
}

}  // namespace zuva::board
