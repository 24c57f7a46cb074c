// The pawn stage: everything that depends only on pawns, kings, castling rights and the
// endgame bit, cached in the pawn hash table. Values in units of 8, each colour in its own view.
#include <algorithm>

#include "eval/eval_internal.h"
#include "eval/eval_tables.h"

namespace zuva::eval {

using namespace board;

namespace {

constexpr Bitboard RANKS2TO7 = ~(RANK1 | RANK8);

// Scale-factor deltas.
constexpr int OPPOSITE_WINGS_SCALE = 4;   // kings on opposite wings
constexpr int QUEENSIDE_KINGS_SCALE = 4;  // off both: both kings on the queenside
constexpr int CENTRAL_KING_SCALE = 4;     // off the side whose king alone stays in the centre
constexpr int TENSION_SCALE = 4;          // both sides, per pawn in tension
constexpr int PASSED_SCALE = 4;           // the owner's, per passed pawn
constexpr int CANDIDATE_SCALE = 4;        // the owner's, per candidate
constexpr int PAWN_FILES_SCALE = 4;       // per file of span plus files held, above PAWN_FILES_BASE
constexpr int PAWN_FILES_BASE = 12;
constexpr int SPAN_PIECE_BASE = 5;           // a wider span than this helps queens, hurts knights
constexpr std::uint8_t CENTRE_FILES = 0x3C;  // c to f
constexpr int CENTRE_FILE_SCALE = 8;  // both sides, per centre file with pawns of one colour only
constexpr int CENTRE_SCALE_BASE = 16;
// Every bishop-colour byte starts here; pawns and knights move it.
constexpr int BISHOP_COLOUR_START = 3;

// Pawn terms, in units of 8.
constexpr int BLOCKED_CENTRE_PATTERN = 16;  // c5, d4, e3 (e2) against d5, e4 (e6), c6 (c7)
constexpr int EXPOSED_OUTER_PAWN = 2;       // per outer file of the own king's wing
constexpr int EXPOSED_OUTER_PAWN_OPEN = 2;  // ... with no enemy pawn on that file
constexpr int TENSION_DEFENDED = 1;
constexpr int TENSION_DEFENDED_ATTACKED_TWICE = 2;
constexpr int TENSION_NEXT_FILE_ATTACKED = 1;  // the square in front on the next file
constexpr int TENSION_ENEMY_IN_FRONT = 1;
constexpr int TENSION_PHALANX = 2;
constexpr int PROMOTION_SQUARE_COLOUR =
    2;                              // to the bishop byte of a passed pawn's promotion colour
constexpr int RACE_MOVES_MOST = 5;  // moves to promotion counted in the race, at most
constexpr int WEAK_ENEMY_ON_FILE = 1;
constexpr int WEAK_FRONT_ATTACKED = 2;
constexpr int WEAK_FRONT_ATTACKED_TWICE = 1;  // given back
constexpr int WEAK_OPEN_FRONT_ATTACKED_TWICE = 1;
constexpr int WEAK_PAWN_COLOUR = 1;  // off the owner's bishop byte of its colour, onto the enemy's
constexpr int DOUBLED_PAWN = 2;      // per pawn behind the front one
constexpr int DOUBLED_FRONT_FREE = 6;   // ... when the front pawn is not attacked
constexpr int DOUBLED_UNSUPPORTED = 1;  // back from the closed weak-pawn value
constexpr int DOUBLED_UNSUPPORTED_OPEN = 2;
constexpr int DOUBLED_ISOLATED = 7;
constexpr int RAM_COLOUR = 1;  // off the own bishop byte of its colour, the enemy's of the other
constexpr int RAM_UNDER_FIRE = 1;
constexpr int RAM_FRONT_UNDER_FIRE = 1;
// Endgame king.
constexpr int KING_ACTIVITY_FILE = 2;       // per step from the edge of the row
constexpr int KING_ACTIVITY_ROW_LAST = 13;  // offset plus file runs 0..13
constexpr int NO_PAWNS_FILE_SUM = 7;  // stands for lowest plus highest pawn file with no pawns
constexpr int KING_ATTACKS_LOOSE_PAWN = 4;  // per file: next to an enemy pawn no pawn defends
// King shelter in the middlegame, for a white king (black's mirrored).
constexpr int KING_FILE_NO_ENEMY_PAWN = 3;
// King on f-h: per g- or h-pawn off the second rank, twice that more if off the third too.
constexpr int KINGSIDE_HOLE = 3;
constexpr int KINGSIDE_HOLE_ENEMY_THERE = 2;  // the enemy king is on f-h too
constexpr int KINGSIDE_HOLE_CENTRE_SHUT = 1;  // ... and e5 against e6, or e4 and d3, stand
constexpr int HOLE_AGAIN = 2;
constexpr int CORNER_ENEMY_PAWN_ON_H2 = 10;  // king on h1, with a pawn on g2 or g3
constexpr int CORNER_ENEMY_PAWN_ON_H3 = 6;   // king on h1, with a pawn on g3
constexpr int OPEN_H_FILE = 4;               // no enemy h-pawn, a pawn on g2
constexpr int OPEN_H_FILE_ENEMY_ON_G3 = 48;
constexpr int FIANCHETTO = 3;  // f2, g2 and g3
constexpr int ENEMY_PAWN_ON_F3 = 3;
constexpr int ENEMY_PAWN_ON_F3_OWN_F2 = 3;
constexpr int ENEMY_PAWN_ON_F3_NO_G_PAWN = 3;
// King on a-c: an a- or b-pawn moved one rank or gone; the c-pawn, gone with the king on c.
constexpr int QUEENSIDE_PAWN_MOVED = 2;
constexpr int QUEENSIDE_PAWN_GONE = 8;
constexpr int QUEENSIDE_C_PAWN_MOVED = 2;
constexpr int QUEENSIDE_C_PAWN_GONE_KING_ON_C = 4;
// King on d-e without a castling right.
constexpr int CENTRE_NO_RIGHTS = 16;
// Per d- or e-file without an enemy pawn, and per missing own pawn on d2-d3 (e2-e3).
constexpr int CENTRE_OPEN = 8;
constexpr int CENTRE_ENEMY_KING_ON_WING = 8;
// King on d-e with a castling right: the better side's value plus a quarter of the other's.
constexpr int RIGHTS_ENEMY_KING_ON_WING = 6;
constexpr int RIGHTS_NO_OWN_E_PAWN = 3;
struct ShelterFile {
    int moved;    // the pawn one rank up
    int gone;     // no pawn on the second or third rank
    int noEnemy;  // no enemy pawn on the file
};
constexpr int LONG_SIDE_START = 4;
constexpr ShelterFile LONG_SIDE_A{1, 5, 4}, LONG_SIDE_B{2, 7, 5}, LONG_SIDE_C{1, 5, 5};
constexpr int SHORT_SIDE_START = 6;
constexpr ShelterFile SHORT_SIDE_H{1, 6, 5}, SHORT_SIDE_G{2, 7, 5};
constexpr int SHORT_SIDE_E2_G2 = 2;  // pawns on both e2 and g2

int FileSpan(std::uint8_t files) {
    if (files == 0b11010000) return 2;  // e, g and h: counts as 2
    if (!files) return 0;
    return (31 - __builtin_clz(files)) - __builtin_ctz(files);
}

struct PawnSets : PawnAttackSets {
    Bitboard front[2];
    Bitboard safePath[2];
    Bitboard passed[2];
    Bitboard defensible[2];
    Bitboard levers[2];
    Bitboard underFire;
    Bitboard candPath[2];
    Bitboard candidates[2];
    std::uint8_t immobileFiles[2];
    Bitboard blocked;
    Bitboard targets;
};

template <int Us>
Bitboard CandidateAdvance(const PawnSets& ps, Bitboard support, Bitboard doubly) {
    constexpr int THEM = Us ^ 1;
    const Bitboard enemy = ps.pawns[THEM], att = ps.pawnAttacks[THEM], att2 = ps.pawnAttacks2[THEM];
    const Bitboard passable = ~enemy & (~att | (support & ~att2) | doubly);
    const Bitboard safe = ~enemy & ~att;
    Bitboard free = ps.front[Us], tainted = 0, path = free;
    for (int step = 0; step < 5; ++step) {
        Bitboard next = Forward<Us>(free) & passable;
        tainted = (Forward<Us>(tainted) & safe) | (next & att);
        free = next & ~att;
        path |= free | tainted;
    }
    return path;
}

template <int Us>
void BuildColourSets(PawnSets& ps) {
    constexpr int THEM = Us ^ 1;
    const Bitboard own = ps.pawns[Us], enemy = ps.pawns[THEM];
    ps.front[Us] = FrontMost<Us>(own);
    Bitboard path = own;
    const Bitboard open = ~enemy & ~ps.pawnAttacks[THEM];
    for (int i = 0; i < 6; ++i) path |= Forward<Us>(path) & open;
    ps.safePath[Us] = path;
    const Bitboard last = RelRankMask<Us>(7);
    ps.passed[Us] = ps.front[Us] & FileFill(path & last);
    ps.defensible[Us] = Beside(path | Forward<Us>(path));
    const Bitboard support = PawnAttacks<Us>(path);
    const Bitboard att = ps.pawnAttacks[THEM], att2 = ps.pawnAttacks2[THEM];
    ps.levers[Us] = Forward<Us>(path) & RANKS2TO7 & ~enemy & ((att & ~att2) | (att2 & support));
}

template <int Us>
void BuildCandidates(PawnSets& ps) {
    constexpr int THEM = Us ^ 1;
    Bitboard path = ps.safePath[Us];
    Bitboard first = CandidateAdvance<Us>(ps, PawnAttacks<Us>(path), PawnAttacksTwice<Us>(path));
    Bitboard cand = CandidateAdvance<Us>(ps, PawnAttacks<Us>(first), PawnAttacksTwice<Us>(first));
    ps.candPath[Us] = cand;
    const std::uint8_t seventh = FilesOf(cand & RelRankMask<Us>(6));
    ps.candidates[Us] = ps.front[Us] & ~ps.passed[Us] & FilesToSquares(seventh);
    // Every condition is read per file, the enemy pawns under fire included.
    std::uint8_t mobile = seventh | FilesOf(ps.levers[Us]) | FilesOf(cand & Beside(ps.pawns[Us])) |
                          FilesOf(ps.pawns[THEM] & ps.underFire);
    ps.immobileFiles[Us] = FilesOf(ps.pawns[Us]) & ~mobile;
}

template <int Us>
Bitboard BlockedPawns(const PawnSets& ps) {
    constexpr int THEM = Us ^ 1;
    const Bitboard own = ps.pawns[Us];
    Bitboard b = own & Backward<Us>(ps.pawns[THEM] | ps.pawnAttacks2[THEM]) &
                 ~ps.pawnAttacks[THEM] & ~Beside(ps.candPath[Us]);
    return b | (own & Backward<Us>(b));
}

// The squares strictly ahead of Us's anchor on each file (the whole file without an anchor).
template <int Us>
Bitboard AheadOfAnchor(const PawnSets& ps, Bitboard doubled) {
    const Bitboard low =
        RelRankMask<Us>(0) | RelRankMask<Us>(1) | RelRankMask<Us>(2) | RelRankMask<Us>(3);
    Bitboard anchor =
        ps.front[Us] & (doubled | low | ps.rams | FilesToSquares(ps.immobileFiles[Us]));
    return FillForward<Us>(Forward<Us>(anchor)) | ~FileFill(anchor);
}

// Everything of one colour; returns its own-view total and fills its parts of the entry.
template <int Us>
class ColourTerms {
  public:
    ColourTerms(const Position& f, const PawnSets& ps, PawnEntry& e, int delta[2],
                std::uint8_t& tensionFiles)
        : f_(f), ps_(ps), e_(e), delta_(delta), tensionFiles_(tensionFiles) {}

    int Run();

  private:
    static constexpr int THEM = Us ^ 1;
    std::int8_t& OwnBishop(int colour) { return Byte(Us, colour); }
    std::int8_t& EnemyBishop(int colour) { return Byte(THEM, colour); }
    std::int8_t& Byte(int side, int colour) {
        return reinterpret_cast<std::int8_t&>(e_.bishopColour[side * 2 + colour]);
    }
    int Sq(int file, int relRank) const { return file * 8 + (Us ? 7 - relRank : relRank); }
    bool OwnPawn(int file, int relRank) const {
        return file >= 0 && file < 8 && relRank >= 0 && relRank < 8 &&
               Has(ps_.pawns[Us], Sq(file, relRank));
    }
    bool EnemyPawn(int file, int relRank) const {
        return file >= 0 && file < 8 && relRank >= 0 && relRank < 8 &&
               Has(ps_.pawns[THEM], Sq(file, relRank));
    }

    int StructurePattern() const;
    int FileTerms() const;
    int FrontPawn(int s);
    int FurtherPawn(int s, bool frontAttacked);
    int Rams();
    int KingShelter() const;

    const Position& f_;
    const PawnSets& ps_;
    PawnEntry& e_;
    int* delta_;
    std::uint8_t& tensionFiles_;
    int ownWing_ = 0, enemyWing_ = 0;
    bool endgame_ = false;
};

template <int Us>
int ColourTerms<Us>::StructurePattern() const {
    // c5, d4 and e2 or e3 against d5, e4 or e6, and c6 or c7 (relative ranks 0-based).
    if (OwnPawn(2, 4) && OwnPawn(3, 3) && (OwnPawn(4, 1) || OwnPawn(4, 2)) && EnemyPawn(3, 4) &&
        (EnemyPawn(4, 3) || EnemyPawn(4, 5)) && (EnemyPawn(2, 5) || EnemyPawn(2, 6)))
        return -BLOCKED_CENTRE_PATTERN;
    return 0;
}

template <int Us>
int ColourTerms<Us>::FileTerms() const {
    int v = 0;
    const Bitboard own = ps_.pawns[Us];
    // Outer files of the own king's wing with an exposed pawn under fire.
    std::uint8_t outer = ownWing_ == 1 ? 0x03 : ownWing_ == 3 ? 0xC0 : 0;
    Bitboard sturdy = own & ~ps_.rams & Beside(own);
    std::uint8_t exposed = FilesOf(own & ps_.underFire & ~sturdy) & outer;
    std::uint8_t noEnemy = std::uint8_t(~FilesOf(ps_.pawns[THEM]));
    v -= EXPOSED_OUTER_PAWN * PopCount32(exposed) +
         EXPOSED_OUTER_PAWN_OPEN * PopCount32(exposed & noEnemy);
    for (unsigned empty = std::uint8_t(~FilesOf(own)); empty; empty &= empty - 1) {
        const int file = __builtin_ctz(empty);
        v += HALF_OPEN_OWN_KING[ownWing_][file] + HALF_OPEN_ENEMY_KING[enemyWing_][file];
    }
    return v;
}

template <int Us>
int ColourTerms<Us>::FrontPawn(int s) {
    const int file = s >> 3, rr = RelRank<Us>(s), rel = Rel<Us>(s);
    const Bitboard own = ps_.pawns[Us], enemy = ps_.pawns[THEM];
    const Bitboard eatt = ps_.pawnAttacks[THEM], eatt2 = ps_.pawnAttacks2[THEM];
    const int front = s + ForwardStep<Us>();
    int v = 0;
    e_.pawnFiles[Us] |= std::uint8_t(1 << file);
    OwnBishop(SquareColour(s)) += PAWN_COLOUR_WEIGHT[rel];
    v += PAWN_SHELTER[ownWing_][rel];
    const bool phalanx = OwnPawn(file + 1, rr);  // "the next file" is the one towards h
    if (phalanx) v += PAWN_PHALANX[rel];

    const bool tension = Has(eatt, s) || (PawnAttacks<Us>(Bit(s)) & enemy);
    if (tension) {
        delta_[0] += TENSION_SCALE;
        delta_[1] += TENSION_SCALE;
        tensionFiles_ |= std::uint8_t(1 << file);
        v += PAWN_TENSION[rel] + HALF_OPEN_ENEMY_KING[enemyWing_][file];
        if (file < 7) v -= HALF_OPEN_ENEMY_KING[ownWing_][file + 1];
        if (Has(ps_.pawnAttacks[Us], s)) {
            v += TENSION_DEFENDED;
            if (Has(eatt2, s)) v += TENSION_DEFENDED_ATTACKED_TWICE;
        }
        if (file < 7 && Has(eatt, front + 8)) v -= TENSION_NEXT_FILE_ATTACKED;
        if (Has(enemy, front)) v -= TENSION_ENEMY_IN_FRONT;
        if (phalanx)
            v += TENSION_PHALANX;  // an own pawn beside on the next file, and so a phalanx pawn
    }

    // The pawns behind the front one on this file.
    Bitboard rest = own & FileMask(file) & ~Bit(s);
    const bool frontAttacked = Has(ps_.pawnsAttacked, s);
    while (rest) v += FurtherPawn(PopLowest(rest), frontAttacked);

    const bool passed = Has(ps_.passed[Us], s);
    if (passed) {
        delta_[Us] += PASSED_SCALE;
        v += PASSED_PAWN_BASE[ownWing_][rel];
        if (Has(ps_.pawnAttacks[Us], front))
            v += PASSED_PAWN_DUO[rel];
        else if (Has(ps_.pawnAttacks[Us], s))
            v += PASSED_PAWN_PROTECTED[rel];
        e_.passedFiles[Us] |= std::uint8_t(1 << file);
        const int promo = Sq(file, 7);
        OwnBishop(SquareColour(promo)) += PROMOTION_SQUARE_COLOUR;
        if (endgame_) {
            // By value: std::min of the constant itself (a reference) compiles to other code.
            const int m = std::max(1, std::min(int{RACE_MOVES_MOST}, 7 - rr));
            const int ok = f_.kingSquare[Us], ek = f_.kingSquare[THEM];
            const int dw = Distance(ok, promo), db = Distance(ek, promo);
            if (dw <= db) v += RACE_MOVES_MOST - m;
            v += PASSED_RACE_OWN[m][dw];
            const int ekr = RelRank<Us>(ek);
            const int t = ekr > rr ? Sq(file, ekr) : s;
            const int ahead = rr > ekr ? rr - ekr : 0;
            int w = PASSED_RACE_ENEMY[m][Distance(ek, t)] + ahead;
            v += w;
            if (ps_.passed[Us] & AdjacentFiles(Bit(s))) v += w >> 1;
        }
    } else if (Has(ps_.candidates[Us], s)) {
        delta_[Us] += CANDIDATE_SCALE;
        if (Has(ps_.levers[Us], front)) v += rr;
        if (endgame_) {
            const int half = Sq(file, (rr + 7) / 2);
            v += Distance(f_.kingSquare[THEM], half) - Distance(f_.kingSquare[Us], front);
        }
    }

    if (!passed && !Has(ps_.defensible[Us], s)) {
        bool weak = false;
        if (enemy & FileMask(file)) {
            v -= WEAK_ENEMY_ON_FILE;
            if (Has(enemy, front)) {
                weak = true;
                v += WEAK_PAWN_CLOSED[rel];
            } else if (Has(eatt, front)) {
                weak = true;
                v += -WEAK_FRONT_ATTACKED + WEAK_PAWN_CLOSED[rel];
                if (Has(eatt2, front)) v += WEAK_FRONT_ATTACKED_TWICE;
            }
        } else {
            weak = true;
            if (!Has(eatt, front)) {
                v += WEAK_PAWN_OPEN_SAFE[rel];
            } else {
                v += WEAK_PAWN_OPEN_ATTACKED[rel];
                if (Has(eatt2, front)) v -= WEAK_OPEN_FRONT_ATTACKED_TWICE;
            }
        }
        if (weak) {
            v += OwnPawn(file - 1, rr + 1) + OwnPawn(file + 1, rr + 1);
            e_.weak |= Bit(s);
            OwnBishop(SquareColour(s)) -= WEAK_PAWN_COLOUR;
            EnemyBishop(SquareColour(s)) += WEAK_PAWN_COLOUR;
        }
    }
    return v;
}

template <int Us>
int ColourTerms<Us>::FurtherPawn(int s, bool frontAttacked) {
    const int file = s >> 3, rr = RelRank<Us>(s), rel = Rel<Us>(s);
    int v = -DOUBLED_PAWN;
    if (!frontAttacked) v -= DOUBLED_FRONT_FREE;
    if (OwnPawn(file + 1, rr)) v += PAWN_PHALANX[rel];
    OwnBishop(SquareColour(s)) += PAWN_COLOUR_WEIGHT[rel];
    // Supported: a pawn on an own safe path could defend it.
    if (!Has(PawnAttacks<Us>(ps_.safePath[Us]), s)) {
        v += DOUBLED_UNSUPPORTED + WEAK_PAWN_CLOSED[rel];
        if (!(ps_.pawns[THEM] & FileMask(file))) v -= DOUBLED_UNSUPPORTED_OPEN;
        if (!(ps_.pawns[Us] & AdjacentFiles(Bit(s)))) v -= DOUBLED_ISOLATED;
    }
    v += PopCount(ps_.pawns[THEM] & FillForward<Us>(Bit(s)));  // front span: its file ahead
    return v;
}

template <int Us>
int ColourTerms<Us>::Rams() {
    int v = 0;
    const Bitboard free = ~ps_.pawnsAttacked;
    Bitboard rams =
        ps_.pawns[Us] & Backward<Us>(ps_.pawns[THEM]) & free & Backward<Us>(ps_.pawns[THEM] & free);
    while (rams) {
        const int s = PopLowest(rams);
        const int file = s >> 3;
        v += PAWN_RAM[Rel<Us>(s)] + RAM_FILE[enemyWing_][file] - RAM_FILE[ownWing_][file];
        OwnBishop(SquareColour(s)) -= RAM_COLOUR;
        EnemyBishop(SquareColour(s) ^ 1) -= RAM_COLOUR;
        if (Has(ps_.underFire, s)) v -= RAM_UNDER_FIRE;
        if (Has(ps_.underFire, s + ForwardStep<Us>())) v += RAM_FRONT_UNDER_FIRE;
    }
    return v;
}

template <int Us>
int ColourTerms<Us>::KingShelter() const {
    const int k = f_.kingSquare[Us], ek = f_.kingSquare[THEM];
    const int kf = k >> 3, ekf = ek >> 3;
    auto own = [&](int file, int relRank) { return OwnPawn(file, relRank); };
    auto enemyOnFile = [&](int file) { return (ps_.pawns[THEM] & FileMask(file)) != 0; };
    auto ownOnFile = [&](int file) { return (ps_.pawns[Us] & FileMask(file)) != 0; };
    int v = KING_MIDDLEGAME[Rel<Us>(k)];
    if (!enemyOnFile(kf)) v -= KING_FILE_NO_ENEMY_PAWN;
    if (kf >= 5) {
        int d = ekf >= 5 ? -KINGSIDE_HOLE_ENEMY_THERE : -KINGSIDE_HOLE;
        if (ekf >= 5 && ((own(4, 4) && EnemyPawn(4, 5)) || (own(4, 3) && own(3, 2))))
            d = -KINGSIDE_HOLE_CENTRE_SHUT;
        if (!own(6, 1)) {
            v += d;
            if (!own(6, 2)) v += HOLE_AGAIN * d;
        }
        if (!own(7, 1)) {
            v += d;
            if (!own(7, 2)) {
                v += HOLE_AGAIN * d;
                if (k == Sq(7, 0) && (EnemyPawn(7, 1) || EnemyPawn(7, 2))) {
                    if (EnemyPawn(7, 1) && (own(6, 1) || own(6, 2))) v += CORNER_ENEMY_PAWN_ON_H2;
                    if (EnemyPawn(7, 2) && own(6, 2)) v += CORNER_ENEMY_PAWN_ON_H3;
                }
                // An enemy pawn on the h-file can stand only on its second to seventh squares.
                const bool hEnemy = (ps_.pawns[THEM] & FileMask(7)) != 0;
                if (own(6, 1) && !hEnemy) {
                    v -= OPEN_H_FILE;
                    if (EnemyPawn(6, 2)) v -= OPEN_H_FILE_ENEMY_ON_G3;
                }
                if (own(5, 1) && own(6, 1) && own(6, 2)) v += FIANCHETTO;
            }
        }
        if (EnemyPawn(5, 2)) {
            v -= ENEMY_PAWN_ON_F3;
            if (own(5, 1)) {
                v -= ENEMY_PAWN_ON_F3_OWN_F2;
                if (!ownOnFile(6)) v -= ENEMY_PAWN_ON_F3_NO_G_PAWN;
            }
        }
    } else if (kf <= 2) {
        if (!own(0, 1)) v -= own(0, 2) ? QUEENSIDE_PAWN_MOVED : QUEENSIDE_PAWN_GONE;
        if (!own(1, 1)) v -= own(1, 2) ? QUEENSIDE_PAWN_MOVED : QUEENSIDE_PAWN_GONE;
        if (!own(2, 1)) {
            v -= QUEENSIDE_C_PAWN_MOVED;
            if (kf == 2 && !own(2, 2)) v -= QUEENSIDE_C_PAWN_GONE_KING_ON_C;
        }
    } else {
        const int shortRight = Us ? BLACK_SHORT : WHITE_SHORT;
        const int longRight = Us ? BLACK_LONG : WHITE_LONG;
        const bool enemyWing = ekf <= 2 || ekf >= 5;
        if (!(f_.state & (shortRight | longRight))) {
            v -= CENTRE_NO_RIGHTS;
            if (!enemyOnFile(3)) v -= CENTRE_OPEN;
            if (!own(3, 1) && !own(3, 2)) v -= CENTRE_OPEN;
            if (!enemyOnFile(4)) v -= CENTRE_OPEN;
            if (!own(4, 1) && !own(4, 2)) v -= CENTRE_OPEN;
            if (enemyWing) v -= CENTRE_ENEMY_KING_ON_WING;
        } else {
            if (enemyWing) v -= RIGHTS_ENEMY_KING_ON_WING;
            if (!ownOnFile(4)) v -= RIGHTS_NO_OWN_E_PAWN;
            int l = 0, r = 0;
            if (f_.state & longRight) {
                l = LONG_SIDE_START;
                if (!own(0, 1)) l -= own(0, 2) ? LONG_SIDE_A.moved : LONG_SIDE_A.gone;
                if (!enemyOnFile(0)) l -= LONG_SIDE_A.noEnemy;
                if (!own(1, 1)) l -= own(1, 2) ? LONG_SIDE_B.moved : LONG_SIDE_B.gone;
                if (!enemyOnFile(1)) l -= LONG_SIDE_B.noEnemy;
                if (!own(2, 1)) l -= own(2, 2) ? LONG_SIDE_C.moved : LONG_SIDE_C.gone;
                if (!enemyOnFile(2)) l -= LONG_SIDE_C.noEnemy;
            }
            if (f_.state & shortRight) {
                r = SHORT_SIDE_START;
                if (!own(7, 1)) r -= own(7, 2) ? SHORT_SIDE_H.moved : SHORT_SIDE_H.gone;
                if (!enemyOnFile(7)) r -= SHORT_SIDE_H.noEnemy;
                if (!own(6, 1)) r -= own(6, 2) ? SHORT_SIDE_G.moved : SHORT_SIDE_G.gone;
                if (!enemyOnFile(6)) r -= SHORT_SIDE_G.noEnemy;
                if (own(4, 1) && own(6, 1)) r -= SHORT_SIDE_E2_G2;
            }
            l = std::max(l, 0);
            r = std::max(r, 0);
            v += std::max(l, r) + (std::min(l, r) >> 2);
        }
    }
    return v;
}

template <int Us>
int ColourTerms<Us>::Run() {
    endgame_ = (f_.state & ENDGAME_PHASE) != 0;
    ownWing_ = WingOf(f_, Us);
    enemyWing_ = WingOf(f_, THEM);
    int v = StructurePattern() + FileTerms();
    Bitboard fronts = ps_.front[Us];
    // Files from h to a.
    while (fronts) {
        int s = 63 - __builtin_clzll(fronts);
        fronts &= ~Bit(s);
        v += FrontPawn(s);
    }
    v += Rams();
    if (!endgame_) v += KingShelter();
    return v;
}

// King activity in the endgame, the same formula for both colours.
int KingEndgameValue(int king, int offset) {
    int k = offset + (king >> 3);
    return KING_ACTIVITY_FILE * std::min(k, KING_ACTIVITY_ROW_LAST - k) + KING_RANK_VALUE[king & 7];
}

}  // namespace

void PawnStage(const Position& f, PawnEntry& e, EvalTrace* trace) {
    e = PawnEntry{};
    for (auto& b : e.bishopColour) b = BISHOP_COLOUR_START;
    const bool endgame = (f.state & ENDGAME_PHASE) != 0;
    int delta[2] = {0, 0};
    if (!endgame) {
        const int w = WingOf(f, 0), b = WingOf(f, 1);
        if (w != b && w != CENTRE_WING && b != CENTRE_WING)
            delta[0] += OPPOSITE_WINGS_SCALE, delta[1] += OPPOSITE_WINGS_SCALE;
        if (w == QUEENSIDE_WING && b == QUEENSIDE_WING)
            delta[0] -= QUEENSIDE_KINGS_SCALE, delta[1] -= QUEENSIDE_KINGS_SCALE;
        if (w == CENTRE_WING && b != CENTRE_WING) delta[0] -= CENTRAL_KING_SCALE;
        if (b == CENTRE_WING && w != CENTRE_WING) delta[1] -= CENTRAL_KING_SCALE;
    }

    PawnSets ps{};
    FillPawnAttackSets(f, ps);
    BuildColourSets<0>(ps);
    BuildColourSets<1>(ps);
    ps.underFire = ps.pawnsAttacked | (ps.pawns[1] & PawnAttacks<0>(ps.levers[0])) |
                   (ps.pawns[0] & PawnAttacks<1>(ps.levers[1]));
    BuildCandidates<0>(ps);
    BuildCandidates<1>(ps);
    for (int c = 0; c < 2; ++c) delta[c] += IMMOBILE_FILES_SCALE[PopCount32(ps.immobileFiles[c])];
    ps.blocked = BlockedPawns<0>(ps) | BlockedPawns<1>(ps);
    const std::uint8_t doubledW = FilesOf(ps.pawns[0] & ~ps.front[0]);
    const std::uint8_t doubledB = FilesOf(ps.pawns[1] & ~ps.front[1]);
    ps.targets = AheadOfAnchor<0>(ps, FilesToSquares(doubledW)) &
                 AheadOfAnchor<1>(ps, FilesToSquares(doubledB)) & ~(ps.pawns[0] | ps.pawns[1]);
    e.passed = ps.passed[0] | ps.passed[1];
    e.targets = ps.targets;
    e.blocked = ps.blocked;
    e.underFire = ps.underFire;

    std::uint8_t tensionFiles = 0;
    int own[2];
    own[0] = ColourTerms<0>(f, ps, e, delta, tensionFiles).Run();
    own[1] = ColourTerms<1>(f, ps, e, delta, tensionFiles).Run();
    // Files in tension leave both colours' pawn-file bytes (after both colours marked theirs).
    e.pawnFiles[0] &= ~tensionFiles;
    e.pawnFiles[1] &= ~tensionFiles;

    std::uint8_t weakFiles[2] = {FilesOf(e.weak & ps.pawns[0]), FilesOf(e.weak & ps.pawns[1])};
    for (int c = 0; c < 2; ++c) {
        own[c] += WEAK_SPREAD_PENALTY[FileSpan(weakFiles[c])];
        int span = FileSpan(e.pawnFiles[c]), count = PopCount32(e.pawnFiles[c]);
        delta[c] += PAWN_FILES_SCALE * (span + count - PAWN_FILES_BASE);
        e.knight = std::int8_t(e.knight - (span - SPAN_PIECE_BASE));
        e.queen[0] = std::int8_t(e.queen[0] + span - SPAN_PIECE_BASE);
        e.queen[1] = std::int8_t(e.queen[1] + span - SPAN_PIECE_BASE);
    }
    if (!endgame) {
        const std::uint8_t centre = CENTRE_FILES & (FilesOf(ps.pawns[0]) ^ FilesOf(ps.pawns[1]));
        const int d = CENTRE_FILE_SCALE * PopCount32(centre) - CENTRE_SCALE_BASE;
        delta[0] += d;
        delta[1] += d;
    } else {
        for (int c = 0; c < 2; ++c) own[c] += PASSED_SPREAD_BONUS[FileSpan(e.passedFiles[c])];
        const std::uint8_t files = FilesOf(ps.pawns[0] | ps.pawns[1]);
        const int u =
            files ? (31 - __builtin_clz(files)) + __builtin_ctz(files) : NO_PAWNS_FILE_SUM;
        const int o = KING_FILE_OFFSET[u];
        own[0] += KingEndgameValue(f.kingSquare[0], o);
        own[1] += KingEndgameValue(f.kingSquare[1], o);
        own[0] += KING_ATTACKS_LOOSE_PAWN *
                  FileCount(KingTargets[f.kingSquare[0]] & ps.pawns[1] & ~ps.pawnAttacks[1]);
        own[1] += KING_ATTACKS_LOOSE_PAWN *
                  FileCount(KingTargets[f.kingSquare[1]] & ps.pawns[0] & ~ps.pawnAttacks[0]);
    }
    const int score = own[0] - own[1];
    e.score8 = std::int16_t(std::clamp(score * TERM_UNIT, INT16_MIN, INT16_MAX));
    // Many small deltas can pass a byte's range; keep them saturated rather than wrapped.
    e.scaleDelta[0] = std::int8_t(std::clamp(delta[0], -128, 127));
    e.scaleDelta[1] = std::int8_t(std::clamp(delta[1], -128, 127));
    if (trace) {
        trace->group[GROUP_PAWNS][0] = own[0];
        trace->group[GROUP_PAWNS][1] = own[1];
    }
}

}  // namespace zuva::eval
