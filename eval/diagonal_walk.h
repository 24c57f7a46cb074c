// A bishop's walk along one of its two forward diagonals: a step value for every square it
// passes, halved by the pawns it meets, ended by a pawn it cannot pass.
#pragma once

#include <array>

#include "eval/eval_internal.h"
#include "eval/eval_tables.h"

namespace zuva::eval {

// The squares a walk of colour Us from s visits towards file + df (index 0: df = -1).
template <int Us>
constexpr std::array<std::array<Bitboard, 2>, 64> WALK_RAYS = [] {
    std::array<std::array<Bitboard, 2>, 64> rays{};
    for (int s = 0; s < 64; ++s)
        for (int side = 0; side < 2; ++side) {
            const int df = side ? 1 : -1;
            for (int file = (s >> 3) + df, rr = RelativeRankOf(Us, s) + 1;
                 file >= 0 && file < 8 && rr < 8; file += df, ++rr)
                rays[s][side] |= Bitboard{1} << (file * 8 + (Us ? 7 - rr : rr));
        }
    return rays;
}();

// The walk's value from `start`; a pawn whose square ahead an own pawn guards and no own man
// holds adds the step there to acc. Only the pawns on the diagonal change the step, so the walk
// jumps from pawn to pawn; square order along it is rising for df = 1 and falling for df = -1.
template <int Us>
int DiagonalWalk(const Position& f, const Scratch& sc, int s, int df, int start, int& acc) {
    constexpr int THEM = Us ^ 1;
    const Bitboard ownPawns = sc.pawns[Us], enemyPawns = sc.pawns[THEM];
    const Bitboard ray = WALK_RAYS<Us>[s][df > 0];
    Bitboard met = ray & (ownPawns | enemyPawns);
    const int fromFile = s >> 3;
    int v = start, w = BISHOP_DIAGONAL_STEP, passed = 0;
    while (met) {
        const int q = df > 0 ? LowestSquare(met) : 63 - __builtin_clzll(met);
        met &= ~Bit(q);
        const int steps = df > 0 ? (q >> 3) - fromFile : fromFile - (q >> 3);
        v += w * (steps - passed);
        passed = steps;
        const int rr = RelRank<Us>(q);
        if (Has(enemyPawns, q)) {
            if (Has(sc.pawnAttacks[Us], q)) continue;
            w >>= 1;
            if (!w) return v;
            if (Has(sc.pawnAttacks[THEM], q)) return v - w;
        } else {
            const int front = q + ForwardStep<Us>();
            if (rr < 7 && Has(sc.pawnAttacks[Us], front) && !Has(f.bitboards[Us], front)) acc += w;
            if (rr < 7 && Has(f.occupied, front)) return v;
            if (Has(sc.pawnAttacks[THEM], q)) continue;
            if (Has(sc.pawn.weak, q)) return v;
            w >>= 1;
            if (!w) return v;
        }
    }
    return v + w * (PopCount(ray) - passed);
}

}  // namespace zuva::eval
