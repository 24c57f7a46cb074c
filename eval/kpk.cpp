#include "eval/kpk.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "board/types.h"

namespace zuva::eval {

namespace {

using board::FileOf;
using board::MakeSquare;
using board::RankOf;

// Index: pawn on files a-d, ranks 2-7 (24 squares; files e-h are mirrored onto a-d), then the
// strong king's square, then the weak king's square. One bit per position per side to move.
constexpr int PAWN_SQUARES = 24;
constexpr int POSITIONS = PAWN_SQUARES * 64 * 64;

uint64_t Win[2][POSITIONS / 64];  // [0] strong side to move, [1] weak side to move

int Distance(int a, int b) {
    return std::max(std::abs(FileOf(a) - FileOf(b)), std::abs(RankOf(a) - RankOf(b)));
}
bool Adjacent(int a, int b) {
    return Distance(a, b) == 1;
}
int MirrorFile(int s) {
    return MakeSquare(7 - FileOf(s), RankOf(s));
}

int Index(int sk, int p, int wk) {
    if (FileOf(p) > 3) {
        sk = MirrorFile(sk);
        p = MirrorFile(p);
        wk = MirrorFile(wk);
    }
    return ((FileOf(p) * 6 + RankOf(p) - 1) * 64 + sk) * 64 + wk;
}

bool Get(int stm, int idx) {
    return (Win[stm][idx >> 6] >> (idx & 63)) & 1;
}
void Set(int stm, int idx) {
    Win[stm][idx >> 6] |= uint64_t{1} << (idx & 63);
}

bool PawnAttacks(int p, int s) {
    return RankOf(s) == RankOf(p) + 1 && std::abs(FileOf(s) - FileOf(p)) == 1;
}

// Squares a king on s can step to (0..8 of them).
int KingSteps(int s, int out[8]) {
    int n = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!df && !dr) continue;
            int f = FileOf(s) + df, r = RankOf(s) + dr;
            if (f >= 0 && f < 8 && r >= 0 && r < 8) out[n++] = MakeSquare(f, r);
        }
    return n;
}

// Is the square attacked by a rook or queen on q, the line possibly blocked by the king on k?
bool SliderAttacks(int q, int k, int s, bool diagonal) {
    int df = FileOf(s) - FileOf(q), dr = RankOf(s) - RankOf(q);
    bool line = df == 0 || dr == 0;
    bool diag = std::abs(df) == std::abs(dr);
    if (!(df || dr) || !(line || (diagonal && diag))) return false;
    int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = FileOf(q) + sf, r = RankOf(q) + sr; f != FileOf(s) || r != RankOf(s);
         f += sf, r += sr)
        if (MakeSquare(f, r) == k) return false;
    return true;
}

// The pawn has just promoted on q (to a queen, or a rook when `diagonal` is false) with the weak
// side to move: won unless the piece is lost at once or the weak king is stalemated.
bool PromotionWins(int sk, int q, int wk, bool diagonal) {
    if (Adjacent(wk, q) && !Adjacent(sk, q)) return false;
    bool inCheck = SliderAttacks(q, sk, wk, diagonal);
    int steps[8];
    int n = KingSteps(wk, steps);
    for (int i = 0; i < n; ++i) {
        int t = steps[i];
        if (Adjacent(t, sk)) continue;
        if (t == q) return false;  // capture of an undefended piece, checked above
        if (SliderAttacks(q, sk, t, diagonal)) continue;
        return true;  // a legal move: the lone piece wins from here
    }
    return inCheck;  // mate wins, stalemate draws
}

bool Legal(int sk, int p, int wk, int stm) {
    if (sk == p || wk == p || sk == wk || Adjacent(sk, wk)) return false;
    // The weak king in check with the strong side to move cannot arise.
    if (stm == 0 && PawnAttacks(p, wk)) return false;
    return true;
}

bool StrongMoveWins(int sk, int p, int wk) {
    int steps[8];
    int n = KingSteps(sk, steps);
    for (int i = 0; i < n; ++i) {
        int t = steps[i];
        if (t == p || Adjacent(t, wk)) continue;
        if (Get(1, Index(t, p, wk))) return true;
    }
    int up = p + 1;
    if (up == sk || up == wk) return false;
    if (RankOf(up) == 7) return PromotionWins(sk, up, wk, true) || PromotionWins(sk, up, wk, false);
    if (Legal(sk, up, wk, 1) && Get(1, Index(sk, up, wk))) return true;
    if (RankOf(p) == 1 && up + 1 != sk && up + 1 != wk && Get(1, Index(sk, up + 1, wk)))
        return true;
    return false;
}

bool WeakMovesAllLose(int sk, int p, int wk) {
    int steps[8];
    int n = KingSteps(wk, steps);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        int t = steps[i];
        if (Adjacent(t, sk) || PawnAttacks(p, t)) continue;
        if (t == p) return false;  // takes the undefended pawn
        any = true;
        if (!Get(0, Index(sk, p, t))) return false;
    }
    return any || PawnAttacks(p, wk);  // no move: mate wins, stalemate draws
}

// A position's king moves stay with its pawn square and its pawn moves go to higher ranks, so
// each pawn square is solved to its fixed point after every square above it.
void Generate() {
    for (int r = 6; r >= 1; --r)
        for (int f = 0; f < 4; ++f) {
            const int p = MakeSquare(f, r);
            bool changed = true;
            while (changed) {
                changed = false;
                for (int stm = 0; stm < 2; ++stm)
                    for (int sk = 0; sk < 64; ++sk)
                        for (int wk = 0; wk < 64; ++wk) {
                            if (!Legal(sk, p, wk, stm)) continue;
                            const int idx = Index(sk, p, wk);
                            if (Get(stm, idx)) continue;
                            const bool win =
                                stm == 0 ? StrongMoveWins(sk, p, wk) : WeakMovesAllLose(sk, p, wk);
                            if (win) {
                                Set(stm, idx);
                                changed = true;
                            }
                        }
            }
        }
}

}  // namespace

std::once_flag Built;

void BuildKpkTables() {
    std::call_once(Built, Generate);
}

bool KpkWin(int strongKing, int pawn, int weakKing, bool strongToMove) {
    BuildKpkTables();  // a single acquire load once built
    return Get(strongToMove ? 0 : 1, Index(strongKing, pawn, weakKing));
}

}  // namespace zuva::eval
