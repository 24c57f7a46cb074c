// The piece-dependent term of a passed pawn: rooks behind it, the path to promotion, and
// passed neighbours.
#include <algorithm>

#include "eval/eval_internal.h"
#include "eval/eval_tables.h"

namespace zuva::eval {

using namespace board;

namespace {

constexpr int kRookBehindEndgameFactor = 2;
// Control of the path: each side's attack on a square counts kPathAttack, a rook behind the
// pawn leans it towards its side.
constexpr int kPathAttack = 2;
constexpr int kOwnRookBehind = 1;
constexpr int kEnemyRookBehind = 2;
// On the seventh with a rook of either side behind, against a queen alone on the promotion square.
constexpr int kQueenAloneOnPromotion = 64;
constexpr int kPathBase = 4;  // off the walk's value

}  // namespace

template <int Us>
int PassedPawnTerm(const Position& f, const Scratch& sc, int s) {
    constexpr int Them = Us ^ 1;
    const int file = s >> 3, rr = RelRank<Us>(s);
    const bool endgame = sc.endgame;
    int v = 0, r = 0;
    // Rooks reaching the pawn from behind along its file.
    const Bitboard behind = FileAttacks(f.occupied, s) & FillBackward<Us>(Backward<Us>(Bit(s)));
    if (behind & f.bitboards[kRook | Us]) {
        v += PassedRookBehind[Rel<Us>(s)] * (endgame ? kRookBehindEndgameFactor : 1);
        r = kOwnRookBehind;
    }
    if (behind & f.bitboards[kRook | Them]) r -= kEnemyRookBehind;
    const int promo = file * 8 + (Us ? 0 : 7);
    if (rr == 6 && f.board[promo] == (kQueen | Them) && r != 0 &&
        !(f.bitboards[kKnight | Them] | f.bitboards[kBishop | Them] | f.bitboards[kRook | Them]))
        v += kQueenAloneOnPromotion;

    // The walk: weights halve with each square passed.
    int b = 0, n = 0, last = s, end = s;
    bool contested = false;
    for (int q = s + ForwardStep<Us>(); RelRank<Us>(q) <= 7 && (q >> 3) == file;
         q += ForwardStep<Us>()) {
        if (Has(f.bitboards[Them], q)) {
            v += PassedBlocked[Rel<Us>(last)];
            break;
        }
        const int c =
            kPathAttack * (int(Has(sc.all_attacks[Us], q)) - int(Has(sc.all_attacks[Them], q))) + r;
        if (c < 0) break;
        if (c == 0) contested = true;
        const int t =
            contested ? PassedPathContested[Rel<Us>(q)] : PassedPathControlled[Rel<Us>(q)];
        b = 2 * b + t;
        ++n;
        last = end = q;
        if (RelRank<Us>(q) == 7) break;
    }
    if (n > 0) b >>= (n - 1);
    // b above accumulates table[i] * 2^(n - i); the shift scales it down by 2^(n - 1).
    v += b - kPathBase;

    const Bitboard own_passed = sc.pawn.passed & f.bitboards[kPawn | Us];
    const Bitboard west = file > 0 ? own_passed & FileMask(file - 1) : 0;
    const Bitboard east = file < 7 ? own_passed & FileMask(file + 1) : 0;
    if (endgame && west && east) {
        int low = rr;
        Bitboard group = west | east;
        while (group) low = std::min(low, RelRank<Us>(PopLowest(group)));
        v += ThreeConnectedPassers[low];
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
        v += (PassedPawnDuo[Rel<Us>(lowest)] + PassedPawnDuo[Rel<Us>(end)] +
              PassedPawnDuo[Rel<Us>(highest)]) >>
             1;
    }
    return std::int8_t(v);
}

template int PassedPawnTerm<0>(const Position&, const Scratch&, int);
template int PassedPawnTerm<1>(const Position&, const Scratch&, int);

}  // namespace zuva::eval
