// The piece-dependent term of a passed pawn: rooks behind it, the path to promotion, and
// passed neighbours.
#include <algorithm>

#include "eval/eval_internal.h"
#include "eval/eval_tables.h"

namespace zuva::eval {

using namespace board;

namespace {

constexpr int ROOK_BEHIND_ENDGAME_FACTOR = 2;
// Control of the path: each side's attack on a square counts PATH_ATTACK, a rook behind the
// pawn leans it towards its side.
constexpr int PATH_ATTACK = 2;
constexpr int OWN_ROOK_BEHIND = 1;
constexpr int ENEMY_ROOK_BEHIND = 2;
// On the seventh with a rook of either side behind, against a queen alone on the promotion square.
constexpr int QUEEN_ALONE_ON_PROMOTION = 64;
constexpr int PATH_BASE = 4;  // off the walk's value

}  // namespace

template <int Us>
int PassedPawnTerm(const Position& f, const Scratch& sc, int s) {
    constexpr int THEM = Us ^ 1;
    const int file = s >> 3, rr = RelRank<Us>(s);
    const bool endgame = sc.endgame;
    int v = 0, r = 0;
    // Rooks reaching the pawn from behind along its file.
    const Bitboard behind = FileAttacks(f.occupied, s) & AHEAD_SQUARES<THEM>[s];
    if (behind & f.bitboards[ROOK | Us]) {
        v += PASSED_ROOK_BEHIND[Rel<Us>(s)] * (endgame ? ROOK_BEHIND_ENDGAME_FACTOR : 1);
        r = OWN_ROOK_BEHIND;
    }
    if (behind & f.bitboards[ROOK | THEM]) r -= ENEMY_ROOK_BEHIND;
    const int promo = file * 8 + (Us ? 0 : 7);
    if (rr == 6 && f.board[promo] == (QUEEN | THEM) && r != 0 &&
        !(f.bitboards[KNIGHT | THEM] | f.bitboards[BISHOP | THEM] | f.bitboards[ROOK | THEM]))
        v += QUEEN_ALONE_ON_PROMOTION;

    // The walk: weights halve with each square passed.
    int b = 0, n = 0, last = s, end = s;
    bool contested = false;
    for (int q = s + ForwardStep<Us>(); RelRank<Us>(q) <= 7 && (q >> 3) == file;
         q += ForwardStep<Us>()) {
        if (Has(f.bitboards[THEM], q)) {
            v += PASSED_BLOCKED[Rel<Us>(last)];
            break;
        }
        const int c =
            PATH_ATTACK * (int(Has(sc.allAttacks[Us], q)) - int(Has(sc.allAttacks[THEM], q))) + r;
        if (c < 0) break;
        if (c == 0) contested = true;
        const int t =
            contested ? PASSED_PATH_CONTESTED[Rel<Us>(q)] : PASSED_PATH_CONTROLLED[Rel<Us>(q)];
        b = 2 * b + t;
        ++n;
        last = end = q;
        if (RelRank<Us>(q) == 7) break;
    }
    if (n > 0) b >>= (n - 1);
    // b above accumulates table[i] * 2^(n - i); the shift scales it down by 2^(n - 1).
    v += b - PATH_BASE;

    const Bitboard ownPassed = sc.pawn.passed & f.bitboards[PAWN | Us];
    const Bitboard west = file > 0 ? ownPassed & FileMask(file - 1) : 0;
    const Bitboard east = file < 7 ? ownPassed & FileMask(file + 1) : 0;
    if (endgame && west && east) {
        int low = rr;
        Bitboard group = west | east;
        while (group) low = std::min(low, RelRank<Us>(PopLowest(group)));
        v += THREE_CONNECTED_PASSERS[low];
    }
    // Half of the duo values of the group's lowest pawn, of the walk's last square (the pawn's
    // own square when it walked nowhere) and of the most advanced passed neighbour.
    if (west | east) {
        Bitboard group = west | east;
        int lowest = s, highest = -1;
        while (group) {
            int q = PopLowest(group);
            if (RelRank<Us>(q) < RelRank<Us>(lowest)) lowest = q;
            if (highest < 0 || RelRank<Us>(q) > RelRank<Us>(highest)) highest = q;
        }
        v += (PASSED_PAWN_DUO[Rel<Us>(lowest)] + PASSED_PAWN_DUO[Rel<Us>(end)] +
              PASSED_PAWN_DUO[Rel<Us>(highest)]) >>
             1;
    }
    return std::int8_t(v);
}

template int PassedPawnTerm<0>(const Position&, const Scratch&, int);
template int PassedPawnTerm<1>(const Position&, const Scratch&, int);

}  // namespace zuva::eval
