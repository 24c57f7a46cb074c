// The pawn stage: everything that depends only on pawns, kings, castling rights and the
// endgame bit, cached in the pawn hash table. Values in units of 8, each colour in its own view.
#include <algorithm>

#include "eval/eval_internal.h"
#include "eval/eval_tables.h"

namespace zuva::eval {

using namespace board;

namespace {

constexpr Bitboard kRanks2to7 = ~(kRank1 | kRank8);

// Scale-factor deltas.
constexpr int kOppositeWingsScale = 4;   // kings on opposite wings
constexpr int kQueensideKingsScale = 4;  // off both: both kings on the queenside
constexpr int kCentralKingScale = 4;     // off the side whose king alone stays in the centre
constexpr int kTensionScale = 4;         // both sides, per pawn in tension
constexpr int kPassedScale = 4;          // the owner's, per passed pawn
constexpr int kCandidateScale = 4;       // the owner's, per candidate
constexpr int kPawnFilesScale = 4;       // per file of span plus files held, above kPawnFilesBase
constexpr int kPawnFilesBase = 12;
constexpr int kSpanPieceBase = 5;            // a wider span than this helps queens, hurts knights
constexpr std::uint8_t kCentreFiles = 0x3C;  // c to f
constexpr int kCentreFileScale = 8;  // both sides, per centre file with pawns of one colour only
constexpr int kCentreScaleBase = 16;
// Every bishop-colour byte starts here; pawns and knights move it.
constexpr int kBishopColourStart = 3;

// Pawn terms, in units of 8.
constexpr int kBlockedCentrePattern = 16;  // c5, d4, e3 (e2) against d5, e4 (e6), c6 (c7)
constexpr int kExposedOuterPawn = 2;       // per outer file of the own king's wing
constexpr int kExposedOuterPawnOpen = 2;   // ... with no enemy pawn on that file
constexpr int kTensionDefended = 1;
constexpr int kTensionDefendedAttackedTwice = 2;
constexpr int kTensionNextFileAttacked = 1;  // the square in front on the next file
constexpr int kTensionEnemyInFront = 1;
constexpr int kTensionPhalanx = 2;
constexpr int kPromotionSquareColour = 2;  // to the bishop byte of a passed pawn's promotion colour
constexpr int kRaceMovesMost = 5;          // moves to promotion counted in the race, at most
constexpr int kWeakEnemyOnFile = 1;
constexpr int kWeakFrontAttacked = 2;
constexpr int kWeakFrontAttackedTwice = 1;  // given back
constexpr int kWeakOpenFrontAttackedTwice = 1;
constexpr int kWeakPawnColour = 1;    // off the owner's bishop byte of its colour, onto the enemy's
constexpr int kDoubledPawn = 2;       // per pawn behind the front one
constexpr int kDoubledFrontFree = 6;  // ... when the front pawn is not attacked
constexpr int kDoubledUnsupported = 1;  // back from the closed weak-pawn value
constexpr int kDoubledUnsupportedOpen = 2;
constexpr int kDoubledIsolated = 7;
constexpr int kRamColour = 1;  // off the own bishop byte of its colour, the enemy's of the other
constexpr int kRamUnderFire = 1;
constexpr int kRamFrontUnderFire = 1;
// Endgame king.
constexpr int kKingActivityFile = 2;      // per step from the edge of the row
constexpr int kKingActivityRowLast = 13;  // offset plus file runs 0..13
constexpr int kNoPawnsFileSum = 7;        // stands for lowest plus highest pawn file with no pawns
constexpr int kKingAttacksLoosePawn = 4;  // per file: next to an enemy pawn no pawn defends
// King shelter in the middlegame, for a white king (black's mirrored).
constexpr int kKingFileNoEnemyPawn = 3;
// King on f-h: per g- or h-pawn off the second rank, twice that more if off the third too.
constexpr int kKingsideHole = 3;
constexpr int kKingsideHoleEnemyThere = 2;  // the enemy king is on f-h too
constexpr int kKingsideHoleCentreShut = 1;  // ... and e5 against e6, or e4 and d3, stand
constexpr int kHoleAgain = 2;
constexpr int kCornerEnemyPawnOnH2 = 10;  // king on h1, with a pawn on g2 or g3
constexpr int kCornerEnemyPawnOnH3 = 6;   // king on h1, with a pawn on g3
constexpr int kOpenHFile = 4;             // no enemy h-pawn, a pawn on g2
constexpr int kOpenHFileEnemyOnG3 = 48;
constexpr int kFianchetto = 3;  // f2, g2 and g3
constexpr int kEnemyPawnOnF3 = 3;
constexpr int kEnemyPawnOnF3OwnF2 = 3;
constexpr int kEnemyPawnOnF3NoGPawn = 3;
// King on a-c: an a- or b-pawn moved one rank or gone; the c-pawn, gone with the king on c.
constexpr int kQueensidePawnMoved = 2;
constexpr int kQueensidePawnGone = 8;
constexpr int kQueensideCPawnMoved = 2;
constexpr int kQueensideCPawnGoneKingOnC = 4;
// King on d-e without a castling right.
constexpr int kCentreNoRights = 16;
// Per d- or e-file without an enemy pawn, and per missing own pawn on d2-d3 (e2-e3).
constexpr int kCentreOpen = 8;
constexpr int kCentreEnemyKingOnWing = 8;
// King on d-e with a castling right: the better side's value plus a quarter of the other's.
constexpr int kRightsEnemyKingOnWing = 6;
constexpr int kRightsNoOwnEPawn = 3;
struct ShelterFile {
    int moved;     // the pawn one rank up
    int gone;      // no pawn on the second or third rank
    int no_enemy;  // no enemy pawn on the file
};
constexpr int kLongSideStart = 4;
constexpr ShelterFile kLongSideA{1, 5, 4}, kLongSideB{2, 7, 5}, kLongSideC{1, 5, 5};
constexpr int kShortSideStart = 6;
constexpr ShelterFile kShortSideH{1, 6, 5}, kShortSideG{2, 7, 5};
constexpr int kShortSideE2G2 = 2;  // pawns on both e2 and g2

int FileSpan(std::uint8_t files) {
    if (files == 0b11010000) return 2;  // e, g and h: counts as 2
    if (!files) return 0;
    return (31 - __builtin_clz(files)) - __builtin_ctz(files);
}

struct PawnSets : PawnAttackSets {
    Bitboard front[2];
    Bitboard safe_path[2];
    Bitboard passed[2];
    Bitboard defensible[2];
    Bitboard levers[2];
    Bitboard under_fire;
    Bitboard cand_path[2];
    Bitboard candidates[2];
    std::uint8_t immobile_files[2];
    Bitboard blocked;
    Bitboard targets;
};

template <int Us>
Bitboard CandidateAdvance(const PawnSets& ps, Bitboard support, Bitboard doubly) {
    constexpr int Them = Us ^ 1;
    const Bitboard enemy = ps.pawns[Them], att = ps.pawn_attacks[Them],
                   att2 = ps.pawn_attacks2[Them];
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
    constexpr int Them = Us ^ 1;
    const Bitboard own = ps.pawns[Us], enemy = ps.pawns[Them];
    ps.front[Us] = FrontMost<Us>(own);
    Bitboard path = own;
    const Bitboard open = ~enemy & ~ps.pawn_attacks[Them];
    for (int i = 0; i < 6; ++i) path |= Forward<Us>(path) & open;
    ps.safe_path[Us] = path;
    const Bitboard last = RelRankMask<Us>(7);
    ps.passed[Us] = ps.front[Us] & FilesToSquares(FilesOf(path & last));
    ps.defensible[Us] = Beside(path | Forward<Us>(path));
    const Bitboard support = PawnAttacks<Us>(path);
    const Bitboard att = ps.pawn_attacks[Them], att2 = ps.pawn_attacks2[Them];
    ps.levers[Us] = Forward<Us>(path) & kRanks2to7 & ~enemy & ((att & ~att2) | (att2 & support));
}

template <int Us>
void BuildCandidates(PawnSets& ps) {
    constexpr int Them = Us ^ 1;
    Bitboard path = ps.safe_path[Us];
    Bitboard first = CandidateAdvance<Us>(ps, PawnAttacks<Us>(path), PawnAttacksTwice<Us>(path));
    Bitboard cand = CandidateAdvance<Us>(ps, PawnAttacks<Us>(first), PawnAttacksTwice<Us>(first));
    ps.cand_path[Us] = cand;
    const std::uint8_t seventh = FilesOf(cand & RelRankMask<Us>(6));
    ps.candidates[Us] = ps.front[Us] & ~ps.passed[Us] & FilesToSquares(seventh);
    // Every condition is read per file, the enemy pawns under fire included.
    std::uint8_t mobile = seventh | FilesOf(ps.levers[Us]) | FilesOf(cand & Beside(ps.pawns[Us])) |
                          FilesOf(ps.pawns[Them] & ps.under_fire);
    ps.immobile_files[Us] = FilesOf(ps.pawns[Us]) & ~mobile;
}

template <int Us>
Bitboard BlockedPawns(const PawnSets& ps) {
    constexpr int Them = Us ^ 1;
    const Bitboard own = ps.pawns[Us];
    Bitboard b = own & Backward<Us>(ps.pawns[Them] | ps.pawn_attacks2[Them]) &
                 ~ps.pawn_attacks[Them] & ~Beside(ps.cand_path[Us]);
    return b | (own & Backward<Us>(b));
}

// The squares strictly ahead of Us's anchor on each file (the whole file without an anchor).
template <int Us>
Bitboard AheadOfAnchor(const PawnSets& ps, Bitboard doubled) {
    const Bitboard low =
        RelRankMask<Us>(0) | RelRankMask<Us>(1) | RelRankMask<Us>(2) | RelRankMask<Us>(3);
    Bitboard anchor =
        ps.front[Us] & (doubled | low | ps.rams | FilesToSquares(ps.immobile_files[Us]));
    return FillForward<Us>(Forward<Us>(anchor)) | FilesToSquares(std::uint8_t(~FilesOf(anchor)));
}

// Everything of one colour; returns its own-view total and fills its parts of the entry.
template <int Us>
class ColourTerms {
  public:
    ColourTerms(const Position& f, const PawnSets& ps, PawnEntry& e, int delta[2],
                std::uint8_t& tension_files)
        : f_(f), ps_(ps), e_(e), delta_(delta), tension_files_(tension_files) {}

    int Run();

  private:
    static constexpr int Them = Us ^ 1;
    std::int8_t& OwnBishop(int colour) { return Byte(Us, colour); }
    std::int8_t& EnemyBishop(int colour) { return Byte(Them, colour); }
    std::int8_t& Byte(int side, int colour) {
        return reinterpret_cast<std::int8_t&>(e_.bishop_colour[side * 2 + colour]);
    }
    int Sq(int file, int rel_rank) const { return file * 8 + (Us ? 7 - rel_rank : rel_rank); }
    bool OwnPawn(int file, int rel_rank) const {
        return file >= 0 && file < 8 && rel_rank >= 0 && rel_rank < 8 &&
               Has(ps_.pawns[Us], Sq(file, rel_rank));
    }
    bool EnemyPawn(int file, int rel_rank) const {
        return file >= 0 && file < 8 && rel_rank >= 0 && rel_rank < 8 &&
               Has(ps_.pawns[Them], Sq(file, rel_rank));
    }

    int StructurePattern() const;
    int FileTerms() const;
    int FrontPawn(int s);
    int FurtherPawn(int s, bool front_attacked);
    int Rams();
    int KingShelter() const;

    const Position& f_;
    const PawnSets& ps_;
    PawnEntry& e_;
    int* delta_;
    std::uint8_t& tension_files_;
    int own_wing_ = 0, enemy_wing_ = 0;
    bool endgame_ = false;
};

template <int Us>
int ColourTerms<Us>::StructurePattern() const {
    // c5, d4 and e2 or e3 against d5, e4 or e6, and c6 or c7 (relative ranks 0-based).
    if (OwnPawn(2, 4) && OwnPawn(3, 3) && (OwnPawn(4, 1) || OwnPawn(4, 2)) && EnemyPawn(3, 4) &&
        (EnemyPawn(4, 3) || EnemyPawn(4, 5)) && (EnemyPawn(2, 5) || EnemyPawn(2, 6)))
        return -kBlockedCentrePattern;
    return 0;
}

template <int Us>
int ColourTerms<Us>::FileTerms() const {
    int v = 0;
    const Bitboard own = ps_.pawns[Us];
    // Outer files of the own king's wing with an exposed pawn under fire.
    std::uint8_t outer = own_wing_ == 1 ? 0x03 : own_wing_ == 3 ? 0xC0 : 0;
    Bitboard sturdy = own & ~ps_.rams & Beside(own);
    std::uint8_t exposed = FilesOf(own & ps_.under_fire & ~sturdy) & outer;
    std::uint8_t no_enemy = std::uint8_t(~FilesOf(ps_.pawns[Them]));
    v -= kExposedOuterPawn * PopCount32(exposed) +
         kExposedOuterPawnOpen * PopCount32(exposed & no_enemy);
    std::uint8_t empty = std::uint8_t(~FilesOf(own));
    for (int file = 0; file < 8; ++file)
        if (empty >> file & 1)
            v += HalfOpenOwnKing[own_wing_][file] + HalfOpenEnemyKing[enemy_wing_][file];
    return v;
}

template <int Us>
int ColourTerms<Us>::FrontPawn(int s) {
    const int file = s >> 3, rr = RelRank<Us>(s), rel = Rel<Us>(s);
    const Bitboard own = ps_.pawns[Us], enemy = ps_.pawns[Them];
    const Bitboard eatt = ps_.pawn_attacks[Them], eatt2 = ps_.pawn_attacks2[Them];
    const int front = s + ForwardStep<Us>();
    int v = 0;
    e_.pawn_files[Us] |= std::uint8_t(1 << file);
    OwnBishop(SquareColour(s)) += PawnColourWeight[rel];
    v += PawnShelter[own_wing_][rel];
    const bool phalanx = OwnPawn(file + 1, rr);  // "the next file" is the one towards h
    if (phalanx) v += PawnPhalanx[rel];

    const bool tension = Has(eatt, s) || (PawnAttacks<Us>(Bit(s)) & enemy);
    if (tension) {
        delta_[0] += kTensionScale;
        delta_[1] += kTensionScale;
        tension_files_ |= std::uint8_t(1 << file);
        v += PawnTension[rel] + HalfOpenEnemyKing[enemy_wing_][file];
        if (file < 7) v -= HalfOpenEnemyKing[own_wing_][file + 1];
        if (Has(ps_.pawn_attacks[Us], s)) {
            v += kTensionDefended;
            if (Has(eatt2, s)) v += kTensionDefendedAttackedTwice;
        }
        if (file < 7 && Has(eatt, front + 8)) v -= kTensionNextFileAttacked;
        if (Has(enemy, front)) v -= kTensionEnemyInFront;
        if (phalanx)
            v += kTensionPhalanx;  // an own pawn beside on the next file, and so a phalanx pawn
    }

    // The pawns behind the front one on this file.
    Bitboard rest = own & FileMask(file) & ~Bit(s);
    const bool front_attacked = Has(ps_.pawns_attacked, s);
    while (rest) v += FurtherPawn(PopLowest(rest), front_attacked);

    const bool passed = Has(ps_.passed[Us], s);
    if (passed) {
        delta_[Us] += kPassedScale;
        v += PassedPawnBase[own_wing_][rel];
        if (Has(ps_.pawn_attacks[Us], front))
            v += PassedPawnDuo[rel];
        else if (Has(ps_.pawn_attacks[Us], s))
            v += PassedPawnProtected[rel];
        e_.passed_files[Us] |= std::uint8_t(1 << file);
        const int promo = Sq(file, 7);
        OwnBishop(SquareColour(promo)) += kPromotionSquareColour;
        if (endgame_) {
            // By value: std::min of the constant itself (a reference) compiles to other code.
            const int m = std::max(1, std::min(int{kRaceMovesMost}, 7 - rr));
            const int ok = f_.king_square[Us], ek = f_.king_square[Them];
            const int dw = Distance(ok, promo), db = Distance(ek, promo);
            if (dw <= db) v += kRaceMovesMost - m;
            v += PassedRaceOwn[m][dw];
            const int ekr = RelRank<Us>(ek);
            const int t = ekr > rr ? Sq(file, ekr) : s;
            const int ahead = rr > ekr ? rr - ekr : 0;
            int w = PassedRaceEnemy[m][Distance(ek, t)] + ahead;
            v += w;
            if (ps_.passed[Us] & AdjacentFiles(Bit(s))) v += w >> 1;
        }
    } else if (Has(ps_.candidates[Us], s)) {
        delta_[Us] += kCandidateScale;
        if (Has(ps_.levers[Us], front)) v += rr;
        if (endgame_) {
            const int half = Sq(file, (rr + 7) / 2);
            v += Distance(f_.king_square[Them], half) - Distance(f_.king_square[Us], front);
        }
    }

    if (!passed && !Has(ps_.defensible[Us], s)) {
        bool weak = false;
        if (enemy & FileMask(file)) {
            v -= kWeakEnemyOnFile;
            if (Has(enemy, front)) {
                weak = true;
                v += WeakPawnClosed[rel];
            } else if (Has(eatt, front)) {
                weak = true;
                v += -kWeakFrontAttacked + WeakPawnClosed[rel];
                if (Has(eatt2, front)) v += kWeakFrontAttackedTwice;
            }
        } else {
            weak = true;
            if (!Has(eatt, front)) {
                v += WeakPawnOpenSafe[rel];
            } else {
                v += WeakPawnOpenAttacked[rel];
                if (Has(eatt2, front)) v -= kWeakOpenFrontAttackedTwice;
            }
        }
        if (weak) {
            v += OwnPawn(file - 1, rr + 1) + OwnPawn(file + 1, rr + 1);
            e_.weak |= Bit(s);
            OwnBishop(SquareColour(s)) -= kWeakPawnColour;
            EnemyBishop(SquareColour(s)) += kWeakPawnColour;
        }
    }
    return v;
}

template <int Us>
int ColourTerms<Us>::FurtherPawn(int s, bool front_attacked) {
    const int file = s >> 3, rr = RelRank<Us>(s), rel = Rel<Us>(s);
    int v = -kDoubledPawn;
    if (!front_attacked) v -= kDoubledFrontFree;
    if (OwnPawn(file + 1, rr)) v += PawnPhalanx[rel];
    OwnBishop(SquareColour(s)) += PawnColourWeight[rel];
    // Supported: a pawn on an own safe path could defend it.
    if (!Has(PawnAttacks<Us>(ps_.safe_path[Us]), s)) {
        v += kDoubledUnsupported + WeakPawnClosed[rel];
        if (!(ps_.pawns[Them] & FileMask(file))) v -= kDoubledUnsupportedOpen;
        if (!(ps_.pawns[Us] & AdjacentFiles(Bit(s)))) v -= kDoubledIsolated;
    }
    v += PopCount(ps_.pawns[Them] & FillForward<Us>(Bit(s)));  // front span: its file ahead
    return v;
}

template <int Us>
int ColourTerms<Us>::Rams() {
    int v = 0;
    const Bitboard free = ~ps_.pawns_attacked;
    Bitboard rams =
        ps_.pawns[Us] & Backward<Us>(ps_.pawns[Them]) & free & Backward<Us>(ps_.pawns[Them] & free);
    while (rams) {
        const int s = PopLowest(rams);
        const int file = s >> 3;
        v += PawnRam[Rel<Us>(s)] + RamFile[enemy_wing_][file] - RamFile[own_wing_][file];
        OwnBishop(SquareColour(s)) -= kRamColour;
        EnemyBishop(SquareColour(s) ^ 1) -= kRamColour;
        if (Has(ps_.under_fire, s)) v -= kRamUnderFire;
        if (Has(ps_.under_fire, s + ForwardStep<Us>())) v += kRamFrontUnderFire;
    }
    return v;
}

template <int Us>
int ColourTerms<Us>::KingShelter() const {
    const int k = f_.king_square[Us], ek = f_.king_square[Them];
    const int kf = k >> 3, ekf = ek >> 3;
    auto own = [&](int file, int rel_rank) { return OwnPawn(file, rel_rank); };
    auto enemy_on_file = [&](int file) { return (ps_.pawns[Them] & FileMask(file)) != 0; };
    auto own_on_file = [&](int file) { return (ps_.pawns[Us] & FileMask(file)) != 0; };
    int v = KingMiddlegame[Rel<Us>(k)];
    if (!enemy_on_file(kf)) v -= kKingFileNoEnemyPawn;
    if (kf >= 5) {
        int d = ekf >= 5 ? -kKingsideHoleEnemyThere : -kKingsideHole;
        if (ekf >= 5 && ((own(4, 4) && EnemyPawn(4, 5)) || (own(4, 3) && own(3, 2))))
            d = -kKingsideHoleCentreShut;
        if (!own(6, 1)) {
            v += d;
            if (!own(6, 2)) v += kHoleAgain * d;
        }
        if (!own(7, 1)) {
            v += d;
            if (!own(7, 2)) {
                v += kHoleAgain * d;
                if (k == Sq(7, 0) && (EnemyPawn(7, 1) || EnemyPawn(7, 2))) {
                    if (EnemyPawn(7, 1) && (own(6, 1) || own(6, 2))) v += kCornerEnemyPawnOnH2;
                    if (EnemyPawn(7, 2) && own(6, 2)) v += kCornerEnemyPawnOnH3;
                }
                bool h_enemy = false;
                for (int r = 1; r <= 6; ++r) h_enemy |= EnemyPawn(7, r);
                if (own(6, 1) && !h_enemy) {
                    v -= kOpenHFile;
                    if (EnemyPawn(6, 2)) v -= kOpenHFileEnemyOnG3;
                }
                if (own(5, 1) && own(6, 1) && own(6, 2)) v += kFianchetto;
            }
        }
        if (EnemyPawn(5, 2)) {
            v -= kEnemyPawnOnF3;
            if (own(5, 1)) {
                v -= kEnemyPawnOnF3OwnF2;
                if (!own_on_file(6)) v -= kEnemyPawnOnF3NoGPawn;
            }
        }
    } else if (kf <= 2) {
        if (!own(0, 1)) v -= own(0, 2) ? kQueensidePawnMoved : kQueensidePawnGone;
        if (!own(1, 1)) v -= own(1, 2) ? kQueensidePawnMoved : kQueensidePawnGone;
        if (!own(2, 1)) {
            v -= kQueensideCPawnMoved;
            if (kf == 2 && !own(2, 2)) v -= kQueensideCPawnGoneKingOnC;
        }
    } else {
        const int short_right = Us ? kBlackShort : kWhiteShort;
        const int long_right = Us ? kBlackLong : kWhiteLong;
        const bool enemy_wing = ekf <= 2 || ekf >= 5;
        if (!(f_.state & (short_right | long_right))) {
            v -= kCentreNoRights;
            if (!enemy_on_file(3)) v -= kCentreOpen;
            if (!own(3, 1) && !own(3, 2)) v -= kCentreOpen;
            if (!enemy_on_file(4)) v -= kCentreOpen;
            if (!own(4, 1) && !own(4, 2)) v -= kCentreOpen;
            if (enemy_wing) v -= kCentreEnemyKingOnWing;
        } else {
            if (enemy_wing) v -= kRightsEnemyKingOnWing;
            if (!own_on_file(4)) v -= kRightsNoOwnEPawn;
            int l = 0, r = 0;
            if (f_.state & long_right) {
                l = kLongSideStart;
                if (!own(0, 1)) l -= own(0, 2) ? kLongSideA.moved : kLongSideA.gone;
                if (!enemy_on_file(0)) l -= kLongSideA.no_enemy;
                if (!own(1, 1)) l -= own(1, 2) ? kLongSideB.moved : kLongSideB.gone;
                if (!enemy_on_file(1)) l -= kLongSideB.no_enemy;
                if (!own(2, 1)) l -= own(2, 2) ? kLongSideC.moved : kLongSideC.gone;
                if (!enemy_on_file(2)) l -= kLongSideC.no_enemy;
            }
            if (f_.state & short_right) {
                r = kShortSideStart;
                if (!own(7, 1)) r -= own(7, 2) ? kShortSideH.moved : kShortSideH.gone;
                if (!enemy_on_file(7)) r -= kShortSideH.no_enemy;
                if (!own(6, 1)) r -= own(6, 2) ? kShortSideG.moved : kShortSideG.gone;
                if (!enemy_on_file(6)) r -= kShortSideG.no_enemy;
                if (own(4, 1) && own(6, 1)) r -= kShortSideE2G2;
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
    endgame_ = (f_.state & kEndgamePhase) != 0;
    own_wing_ = WingOf(f_, Us);
    enemy_wing_ = WingOf(f_, Them);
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
    return kKingActivityFile * std::min(k, kKingActivityRowLast - k) + KingRankValue[king & 7];
}

}  // namespace

void PawnStage(const Position& f, PawnEntry& e, EvalTrace* trace) {
    e = PawnEntry{};
    for (auto& b : e.bishop_colour) b = kBishopColourStart;
    const bool endgame = (f.state & kEndgamePhase) != 0;
    int delta[2] = {0, 0};
    if (!endgame) {
        const int w = WingOf(f, 0), b = WingOf(f, 1);
        if (w != b && w != kCentreWing && b != kCentreWing)
            delta[0] += kOppositeWingsScale, delta[1] += kOppositeWingsScale;
        if (w == kQueensideWing && b == kQueensideWing)
            delta[0] -= kQueensideKingsScale, delta[1] -= kQueensideKingsScale;
        if (w == kCentreWing && b != kCentreWing) delta[0] -= kCentralKingScale;
        if (b == kCentreWing && w != kCentreWing) delta[1] -= kCentralKingScale;
    }

    PawnSets ps{};
    FillPawnAttackSets(f, ps);
    BuildColourSets<0>(ps);
    BuildColourSets<1>(ps);
    ps.under_fire = ps.pawns_attacked | (ps.pawns[1] & PawnAttacks<0>(ps.levers[0])) |
                    (ps.pawns[0] & PawnAttacks<1>(ps.levers[1]));
    BuildCandidates<0>(ps);
    BuildCandidates<1>(ps);
    for (int c = 0; c < 2; ++c) delta[c] += ImmobileFilesScale[PopCount32(ps.immobile_files[c])];
    ps.blocked = BlockedPawns<0>(ps) | BlockedPawns<1>(ps);
    const std::uint8_t doubled_w = FilesOf(ps.pawns[0] & ~ps.front[0]);
    const std::uint8_t doubled_b = FilesOf(ps.pawns[1] & ~ps.front[1]);
    ps.targets = AheadOfAnchor<0>(ps, FilesToSquares(doubled_w)) &
                 AheadOfAnchor<1>(ps, FilesToSquares(doubled_b)) & ~(ps.pawns[0] | ps.pawns[1]);
    e.passed = ps.passed[0] | ps.passed[1];
    e.targets = ps.targets;
    e.blocked = ps.blocked;
    e.under_fire = ps.under_fire;

    std::uint8_t tension_files = 0;
    int own[2];
    own[0] = ColourTerms<0>(f, ps, e, delta, tension_files).Run();
    own[1] = ColourTerms<1>(f, ps, e, delta, tension_files).Run();
    // Files in tension leave both colours' pawn-file bytes (after both colours marked theirs).
    e.pawn_files[0] &= ~tension_files;
    e.pawn_files[1] &= ~tension_files;

    std::uint8_t weak_files[2] = {FilesOf(e.weak & ps.pawns[0]), FilesOf(e.weak & ps.pawns[1])};
    for (int c = 0; c < 2; ++c) {
        own[c] += WeakSpreadPenalty[FileSpan(weak_files[c])];
        int span = FileSpan(e.pawn_files[c]), count = PopCount32(e.pawn_files[c]);
        delta[c] += kPawnFilesScale * (span + count - kPawnFilesBase);
        e.knight = std::int8_t(e.knight - (span - kSpanPieceBase));
        e.queen[0] = std::int8_t(e.queen[0] + span - kSpanPieceBase);
        e.queen[1] = std::int8_t(e.queen[1] + span - kSpanPieceBase);
    }
    if (!endgame) {
        const std::uint8_t centre = kCentreFiles & (FilesOf(ps.pawns[0]) ^ FilesOf(ps.pawns[1]));
        const int d = kCentreFileScale * PopCount32(centre) - kCentreScaleBase;
        delta[0] += d;
        delta[1] += d;
    } else {
        for (int c = 0; c < 2; ++c) own[c] += PassedSpreadBonus[FileSpan(e.passed_files[c])];
        const std::uint8_t files = FilesOf(ps.pawns[0] | ps.pawns[1]);
        const int u = files ? (31 - __builtin_clz(files)) + __builtin_ctz(files) : kNoPawnsFileSum;
        const int o = KingFileOffset[u];
        own[0] += KingEndgameValue(f.king_square[0], o);
        own[1] += KingEndgameValue(f.king_square[1], o);
        own[0] += kKingAttacksLoosePawn *
                  FileCount(KingTargets[f.king_square[0]] & ps.pawns[1] & ~ps.pawn_attacks[1]);
        own[1] += kKingAttacksLoosePawn *
                  FileCount(KingTargets[f.king_square[1]] & ps.pawns[0] & ~ps.pawn_attacks[0]);
    }
    const int score = own[0] - own[1];
    e.score8 = std::int16_t(std::clamp(score * kTermUnit, INT16_MIN, INT16_MAX));
    // Many small deltas can pass a byte's range; keep them saturated rather than wrapped.
    e.scale_delta[0] = std::int8_t(std::clamp(delta[0], -128, 127));
    e.scale_delta[1] = std::int8_t(std::clamp(delta[1], -128, 127));
    if (trace) {
        trace->group[kGroupPawns][0] = own[0];
        trace->group[kGroupPawns][1] = own[1];
    }
}

}  // namespace zuva::eval
