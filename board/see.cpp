#include "board/attacks.h"
#include "board/movegen.h"
#include "board/tables.h"

namespace zuva::board {

bool SeeLoses(const Position& f, Move m) {
    Square from = FromOf(m), to = ToOf(m);
    int a = SeeValue[f.board[from]];
    int v = SeeValue[f.board[to]];
    if (f.board[to] != kEmpty ? v >= a : FlagsOf(m) == 0x40) return false;
    int risk = a - v;

    const Bitboard* b = f.bitboards;
    Bitboard candidates =
        (PawnAttackers[kWhite][to] & b[kWhitePawn]) | (PawnAttackers[kBlack][to] & b[kBlackPawn]) |
        (KnightTargets[to] & (b[kWhiteKnight] | b[kBlackKnight])) |
        (KingTargets[to] & (b[kWhiteKing] | b[kBlackKing])) |
        (RookRays[to] & (b[kWhiteRook] | b[kBlackRook] | b[kWhiteQueen] | b[kBlackQueen])) |
        (BishopRays[to] & (b[kWhiteBishop] | b[kBlackBishop] | b[kWhiteQueen] | b[kBlackQueen]));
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
        int value = SeeValue[f.board[s]];
        if (value < risk) return true;
        if (value < cheapest) cheapest = value;
    }
    if (cheapest == 1000) return false;
    int gain = cheapest - risk;
    for (Bitboard ours = candidates & b[us]; ours;) {
        Square s = PopLowest(ours);
        Bitboard between = Between[s][to];
        if (between & blockers) continue;
        if (!(between & candidates) && SeeValue[f.board[s]] <= gain) return false;
        if (++count == 0) return false;
    }
    return count < 0;
}

}  // namespace zuva::board
