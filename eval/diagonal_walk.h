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

// What each pawn does to a walk of colour Us, the same for every walk of one evaluation.
// An enemy pawn an own pawn guards is passed; any other halves the step, and one an enemy pawn
// guards then ends the walk, taking back the halved step. An own pawn whose square ahead an own
// pawn guards and no own man holds adds the step there to acc; an own pawn with a man ahead ends
// the walk; one an enemy pawn attacks is passed, a weak one ends the walk, any other halves the
// step. (No pawn stands on its last rank, so every pawn has a square ahead.)
struct WalkSets {
    Bitboard halve;
    Bitboard stop;          // ends the walk
    Bitboard stopTakeBack;  // halves the step, then ends the walk less the halved step
    Bitboard bonus;
};

template <int Us>
WalkSets MakeWalkSets(const Position& f, const Scratch& sc) {
    constexpr int THEM = Us ^ 1;
    const Bitboard own = sc.pawns[Us], enemy = sc.pawns[THEM];
    const Bitboard enemyUnguarded = enemy & ~sc.pawnAttacks[Us];
    const Bitboard ownBlocked = own & Backward<Us>(f.occupied);
    const Bitboard ownFree = own & ~ownBlocked & ~sc.pawnAttacks[THEM];
    return {(enemyUnguarded & ~sc.pawnAttacks[THEM]) | (ownFree & ~sc.pawn.weak),
            ownBlocked | (ownFree & sc.pawn.weak), enemyUnguarded & sc.pawnAttacks[THEM],
            own & Backward<Us>(sc.pawnAttacks[Us] & ~f.bitboards[Us])};
}

// The walk's value from `start`. The step starts at BISHOP_DIAGONAL_STEP = 2, so the second
// pawn that halves or ends the walk always ends it: after one halving the value is start plus
// 2 per square up to the first such pawn and 1 per square from there to the second one (or to
// the end of the ray). Squares along the ray rise for df = 1 and fall for df = -1.
template <int Us>
int DiagonalWalk(const WalkSets& ws, int s, int df, int start, int& acc) {
    static_assert(BISHOP_DIAGONAL_STEP == 2, "the walk ends at the second halving");
    const Bitboard ray = WALK_RAYS<Us>[s][df > 0];
    const int fromFile = s >> 3;
    auto first = [df](Bitboard b) { return df > 0 ? LowestSquare(b) : 63 - __builtin_clzll(b); };
    // The squares of the ray up to q, q included.
    auto upTo = [df, ray](int q) { return ray & (df > 0 ? (Bit(q) << 1) - 1 : ~(Bit(q) - 1)); };
    auto steps = [df, fromFile](int q) {
        return df > 0 ? (q >> 3) - fromFile : fromFile - (q >> 3);
    };
    Bitboard events = ray & (ws.halve | ws.stop | ws.stopTakeBack);
    if (!events) {
        acc += 2 * PopCount(ray & ws.bonus);
        return start + 2 * PopCount(ray);
    }
    const int q1 = first(events);
    const Bitboard toFirst = upTo(q1);
    const int d1 = steps(q1);
    acc += 2 * PopCount(toFirst & ws.bonus);
    if (Has(ws.stop, q1)) return start + 2 * d1;
    if (Has(ws.stopTakeBack, q1)) return start + 2 * d1 - 1;
    events &= ~toFirst;
    const Bitboard rest = ray & ~toFirst;
    if (!events) {
        acc += PopCount(rest & ws.bonus);
        return start + 2 * d1 + PopCount(rest);
    }
    const int q2 = first(events);
    acc += PopCount(rest & upTo(q2) & ws.bonus);
    return start + d1 + steps(q2);
}

}  // namespace zuva::eval
