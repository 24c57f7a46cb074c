// Piece terms of the evaluation: levers, pieces, kings, hanging pawns, blockades and passed pawns.
// Each term is written for colour Us in its own view; black's are subtracted at the end.
#include <algorithm>

#include "board/material.h"
#include "eval/diagonal_walk.h"
#include "eval/eval_internal.h"
#include "eval/eval_tables.h"

namespace zuva::eval {

using namespace board;

namespace {

// Diagonal neighbours of every square of b.
Bitboard DiagonalSteps(Bitboard b) {
    return ((b << 9) & ~kRank1) | ((b >> 7) & ~kRank1) | ((b << 7) & ~kRank8) |
           ((b >> 9) & ~kRank8);
}
Bitboard KingSteps(Bitboard b) {
    Bitboard v = b | ((b << 1) & ~kRank1) | ((b >> 1) & ~kRank8);
    return v | EastOne(v) | WestOne(v);
}

// Move-pattern bits of a man between a slider and the target (bishop 1, rook 2, queen 3).
constexpr std::uint8_t kLinePattern[7] = {
    0, 0, 0, kRelDiagonal, kRelStraight, kRelDiagonal | kRelStraight, 0};

template <int Us>
class PieceEval {
  public:
    PieceEval(const Position& f, Scratch& sc, Accum& a, int scale[2], std::uint8_t outposts[2][8])
        : f_(f), sc_(sc), a_(a), scale_(scale), outposts_(outposts) {}

    void Levers();
    void Knights();
    void Bishops();
    void BishopPair();
    void Rooks();
    void Queen();
    void King();
    void Hanging();
    void Blockade();

  private:
    static constexpr int Them = Us ^ 1;
    Bitboard Own(int type) const { return f_.bitboards[type | Us]; }
    Bitboard Enemy(int type) const { return f_.bitboards[type | Them]; }
    Bitboard OwnMen() const { return f_.bitboards[Us]; }
    Bitboard EnemyMen() const { return f_.bitboards[Them]; }
    // Pieces are knights, bishops, rooks and queens: no pawns and no king.
    Bitboard Pieces(int colour) const {
        return f_.bitboards[kKnight | colour] | f_.bitboards[kBishop | colour] |
               f_.bitboards[kRook | colour] | f_.bitboards[kQueen | colour];
    }
    int Sq(int file, int rel_rank) const { return file * 8 + (Us ? 7 - rel_rank : rel_rank); }
    Bitboard Ahead(int s) const { return FillForward<Us>(Forward<Us>(Bit(s))); }
    Bitboard AdjacentAhead(int s) const { return Beside(FillForward<Us>(Forward<Us>(Bit(s)))); }
    Bitboard RelBand(int lo, int hi) const {
        Bitboard b = 0;
        for (int r = lo; r <= hi; ++r) b |= RelRankMask<Us>(r);
        return b;
    }
    void Files(int per_file, Bitboard b) { a_.files += per_file * FileCount(b); }
    int LineTest(int t, Bitboard straight, Bitboard diagonal, const std::int8_t* own_values,
                 const std::int8_t* enemy_values) const;

    const Position& f_;
    Scratch& sc_;
    Accum& a_;
    int* scale_;
    std::uint8_t (*outposts_)[8];
};

template <int Us>
int PieceEval<Us>::LineTest(int t, Bitboard straight, Bitboard diagonal,
                            const std::int8_t* own_values, const std::int8_t* enemy_values) const {
    int v = 0;
    Bitboard sliders = (RookRays[t] & straight) | (BishopRays[t] & diagonal);
    while (sliders) {
        const int s = PopLowest(sliders);
        const Bitboard between = Between[s][t] & f_.occupied;
        if (!between || (between & (between - 1))) continue;
        const int m = LowestSquare(between);
        const PieceCode man = f_.board[m];
        if (kLinePattern[TypeOf(man) >> 1] & MoveRelation[s][m]) continue;
        v += ColourOf(man) == Us ? own_values[TypeOf(man) >> 1] : enemy_values[TypeOf(man) >> 1];
    }
    return v;
}

template <int Us>
void PieceEval<Us>::Levers() {
    const Bitboard empty = ~f_.occupied;
    const Bitboard own = sc_.pawns[Us];
    Bitboard one = Forward<Us>(own) & empty;
    Bitboard two = Forward<Us>(one & RelRankMask<Us>(2)) & empty;
    const Bitboard eatt = sc_.pawn_attacks[Them], eatt2 = sc_.pawn_attacks2[Them];
    Bitboard l = (one | two) & eatt & ~(eatt2 & ~sc_.pawn_attacks[Us]) & RelBand(1, 6) &
                 FilesToSquares(LeverFiles[sc_.wing[Us]]);
    sc_.levers |= l;
    const std::uint8_t files = FilesOf(l);
    const std::uint8_t rook_files = FilesOf(Own(kRook));
    const std::uint8_t covered = FilesOf(l & sc_.pawn_attacks[Us]);
    const std::uint8_t covered2 = FilesOf(l & sc_.pawn_attacks[Us] & eatt2);
    for (int file = 0; file < 8; ++file) {
        if (!(files >> file & 1)) continue;
        a_.files += LeverWeight[sc_.wing[Them]][file];
        if (rook_files >> file & 1) a_.files += LeverRookOnFile;
        if (covered >> file & 1)
            a_.files += LeverCovered + LeverCoveredContested * (covered2 >> file & 1);
    }
}

template <int Us>
void PieceEval<Us>::Knights() {
    const Bitboard own_pawns = sc_.pawns[Us], enemy_pawns = sc_.pawns[Them];
    const Bitboard eatt = sc_.pawn_attacks[Them], eatt2 = sc_.pawn_attacks2[Them];
    const Bitboard central =
        (FileMask(2) | FileMask(3) | FileMask(4) | FileMask(5)) & RelBand(3, 5);
    const Bitboard good_central =
        (central & ~eatt & ~(own_pawns & sc_.pawn_attacks[Us])) | sc_.levers;
    const Bitboard enemy_weak = sc_.pawn.weak & enemy_pawns;
    // "A pawn that a pawn attacks": an enemy pawn attacked by an own pawn.
    const Bitboard targets =
        Pieces(Them) | (enemy_pawns & sc_.pawns_attacked) | enemy_weak | Forward<Them>(enemy_weak);
    const int ek = f_.king_square[Them];
    const Bitboard checks = KnightTargets[ek] & ~OwnMen() & ~eatt2 & (~eatt | sc_.pawn_attacks[Us]);
    Bitboard knights = Own(kKnight);
    while (knights) {
        const int s = PopLowest(knights);
        const int file = s >> 3, rel = Rel<Us>(s);
        const Bitboard att = sc_.attacks_from[s];
        a_.acc += sc_.pawn.knight;
        if (s == Sq(2, 2) && Has(own_pawns, Sq(2, 1)) && Has(own_pawns, Sq(3, 3)) &&
            Has(enemy_pawns, Sq(3, 4)))
            a_.acc -= KnightBlocksCPawn;
        const bool defended = Has(sc_.pawn_attacks[Us], s);
        if (defended)
            a_.acc += KnightDefended + KnightDefendedFileFree * !(enemy_pawns & FileMask(file));
        if (!(enemy_pawns & ~sc_.rams & AdjacentAhead(s))) {
            a_.acc += KnightOutpost[rel];
            if (defended) {
                outposts_[Us][file] = std::uint8_t(s);
                a_.acc += KnightOutpostSupported[rel] +
                          KnightOutpostFileFree * !(own_pawns & FileMask(file)) +
                          KnightOutpostFileFree * !(enemy_pawns & FileMask(file));
            }
        }
        Files(KnightGoodCentralSquare, att & good_central);
        Files(KnightCentralSquare, att & central);
        Files(KnightAttacksTarget, att & targets);
        Files(KnightCheckSquare, att & checks);
        if (RelRank<Us>(s) == 0 && !(att & ~OwnMen() & ~eatt)) a_.acc -= KnightTrappedOnBackRank;
        // Knights change the value of the opponent's bishops by square colour.
        auto* bytes = reinterpret_cast<std::int8_t*>(sc_.pawn.bishop_colour);
        bytes[Them * 2 + SquareColour(s)] += KnightBishopColour;
        bytes[Them * 2 + (SquareColour(s) ^ 1)] -= KnightBishopColour;
    }
}

template <int Us>
void PieceEval<Us>::Bishops() {
    const Bitboard own_pawns = sc_.pawns[Us], enemy_pawns = sc_.pawns[Them];
    const Bitboard enemy_weak = sc_.pawn.weak & enemy_pawns;
    const Bitboard targets = enemy_weak | sc_.levers | Forward<Them>(enemy_weak) | Enemy(kKnight);
    const Bitboard passable = ~(own_pawns & sc_.pawn.blocked) & ~sc_.pawn_attacks[Them];
    const auto* bytes = reinterpret_cast<const std::int8_t*>(sc_.pawn.bishop_colour);
    Bitboard bishops = Own(kBishop);
    while (bishops) {
        const int s = PopLowest(bishops);
        const int file = s >> 3, rel = Rel<Us>(s);
        const Bitboard att = sc_.attacks_from[s];
        if (RelRank<Us>(s) > 0 && Has(own_pawns, s - ForwardStep<Us>()))
            a_.acc += BishopBlocksPawn[rel];
        if (Has(sc_.pawn_attacks[Us], s) && !(enemy_pawns & ~sc_.rams & AdjacentAhead(s))) {
            outposts_[Us][file] = std::uint8_t(s);
            if (!(own_pawns & FileMask(file))) {
                int o = BishopOutpost[rel];
                a_.acc += sc_.endgame ? o >> 1 : o;
            }
        }
        a_.acc += bytes[Us * 2 + SquareColour(s)];
        Files(BishopAttacksTarget, att & targets);
        // Trapped on a7 (h7) behind the enemy pawn on b6 (g6), shut in for good with c7 (f7).
        if ((file == 0 || file == 7) && RelRank<Us>(s) == 6) {
            const int inward = file == 0 ? 1 : -1;
            if (Has(enemy_pawns, Sq(file + inward, 5))) {
                a_.acc -= BishopTrapped;
                if (Has(enemy_pawns, Sq(file + 2 * inward, 6))) a_.acc -= BishopTrappedShutIn;
            }
        }
        const int left = DiagonalWalk<Us>(f_, sc_, s, -1, BishopDiagonalLeft[rel], a_.acc);
        const int right = DiagonalWalk<Us>(f_, sc_, s, 1, BishopDiagonalRight[rel], a_.acc);
        if (left + right <= BishopShutInWalkLimit && RelRank<Us>(s) <= 1) {
            Bitboard reach = att & passable;
            for (int i = 0; i < 3; ++i) reach |= DiagonalSteps(reach) & passable;
            if (!(reach & RelBand(2, 7))) {
                a_.acc -= BishopShutIn;
                if (!(reach & RelBand(1, 7))) a_.acc -= BishopShutInDeeper;
            }
        }
        a_.acc += std::max(left, right) + (std::min(left, right) >> 1);
    }
}

template <int Us>
void PieceEval<Us>::BishopPair() {
    const Bitboard b = Own(kBishop);
    if ((b & kDarkSquares) && (b & ~kDarkSquares)) {
        a_.acc += BishopPairBonus;
        if (!Enemy(kBishop)) a_.acc += BishopPairAlone;
    }
}

template <int Us>
void PieceEval<Us>::Rooks() {
    const Bitboard own_pawns = sc_.pawns[Us], enemy_pawns = sc_.pawns[Them];
    const Bitboard eatt = sc_.pawn_attacks[Them];
    const int ek = f_.king_square[Them];
    const Bitboard outer = sc_.wing[Them] == 1   ? FileMask(0) | FileMask(1)
                           : sc_.wing[Them] == 3 ? FileMask(6) | FileMask(7)
                                                 : 0;
    const Bitboard wing_targets = sc_.pawn.targets & outer & ~OwnMen() & ~eatt;
    const Bitboard loose_own = own_pawns & RelBand(3, 7) & eatt & ~sc_.pawn_attacks[Us];
    const Bitboard pawnless_files = ~FilesToSquares(FilesOf(own_pawns | enemy_pawns));
    const Bitboard enemy_weak = sc_.pawn.weak & enemy_pawns;
    const Bitboard rooks_all = Own(kRook);
    // Files holding own pawns as the pawn entry counts them: a file in tension is not one.
    const int own_pawn_files = PopCount32(sc_.pawn.pawn_files[Us]);
    Bitboard rooks = rooks_all;
    while (rooks) {
        const int s = PopLowest(rooks);
        const int file = s >> 3, rr = RelRank<Us>(s);
        const Bitboard others = rooks_all & ~Bit(s);
        // A rook's attacks along its file and along its rank never share a square.
        const Bitboard att = sc_.attacks_from[s];
        const Bitboard file_att = att & FileMask(file);
        const Bitboard rank_att = att & ~FileMask(file);
        a_.acc += sc_.pawn.rook[Us];
        sc_.pawn.rook[Us] = std::int8_t(sc_.pawn.rook[Us] - RookNextRookStep);
        Files(RookWingTarget, att & wing_targets);
        Files(-RookLooseOwnPawn, att & loose_own);
        if (rr == 6 && RelRank<Us>(ek) == 7) {
            a_.acc += RookOnSeventh;
            if (others & RelRankMask<Us>(6)) a_.acc += RookOnSeventhDoubled;
            if (!(KingTargets[ek] & EnemyMen() & ~(FileMask(0) | FileMask(7))))
                a_.acc += RookOnSeventhKingBare;
            if (sc_.endgame) {
                a_.acc += RookOnSeventhEndgame;
                scale_[Them] = std::max(kScaleLowest, scale_[Them] - RookOnSeventhEndgameScale);
            }
        }
        Files(RookConnectedOnRank, rank_att & others);
        if (att & others) Files(RookAttacksEnemyRook, att & Enemy(kRook));
        Files(RookPawnlessFileSquare, att & ~f_.occupied & pawnless_files & ~eatt);

        const Bitboard on_file = FileMask(file);
        const Bitboard own_on_file = own_pawns & on_file;
        bool half_open = !own_on_file;
        if (own_on_file) {
            if (own_on_file & (own_on_file - 1)) {
                a_.acc -= RookOwnPawnsDoubled;
            } else {
                const int p = LowestSquare(own_on_file);
                if (RelRank<Us>(p) < rr || Has(eatt, p)) {
                    a_.acc -= RookOwnPawnBehindOrAttacked;
                    half_open = true;
                } else {
                    if ((s == Sq(0, 1) && Has(own_pawns, Sq(1, 1))) ||
                        (s == Sq(7, 1) && Has(own_pawns, Sq(6, 1))))
                        a_.acc -= RookCornerBesidePawn;
                    a_.acc += RookPawnAhead[Rel<Us>(p)];
                    const int front = p + ForwardStep<Us>();
                    if (Has(sc_.pawn.blocked, p)) {
                        a_.acc -= RookOwnPawnBlocked;
                    } else if (RelRank<Us>(p) < 7 && Has(EnemyMen(), front)) {
                        a_.acc -= RookOwnPawnStopped;
                        if (Has(enemy_pawns, front) && Has(sc_.pawns_attacked, front))
                            a_.acc += RookOwnPawnStopperAttacked;
                    }
                }
            }
        }
        if (!half_open) continue;
        const int post = outposts_[Them][file];
        if (post != kNoSquare &&
            (f_.board[post] == (kKnight | Them) || f_.board[post] == (kBishop | Them))) {
            if (!Has(sc_.pawn_attacks2[Them], post)) a_.acc += RookFacesOutpost;
            continue;
        }
        a_.acc += RookFileBonus[sc_.wing[Them]][file];
        const Bitboard enemy_on_file = enemy_pawns & on_file;
        if (!enemy_on_file) {
            a_.acc += RookOpenFile[own_pawn_files];
            if (rr >= 4 && Has(sc_.pawn_attacks[Us], s) && !(enemy_pawns & AdjacentAhead(s))) {
                a_.acc += RookOpenFileOutpost;
                if (rr == 7) a_.acc += RookOpenFileOutpostEighth;
                if (Has(sc_.pawn_attacks2[Us], s)) a_.acc += RookOpenFileOutpostDoubly;
            }
            if (file_att & others) a_.acc += RookDoubledOpenFile;  // connected along the file
        } else {
            if (enemy_weak & on_file) a_.acc += RookFileEnemyWeakPawn;
            const Bitboard above = enemy_on_file & Ahead(s);
            if (above) {
                const int p = Us ? 63 - __builtin_clzll(above) : LowestSquare(above);
                a_.acc -= RookPawnAhead[Rel<Them>(p)];
                if (!Has(sc_.pawn_attacks[Them], p)) a_.acc += RookEnemyPawnAheadUndefended;
            }
        }
    }
}

template <int Us>
void PieceEval<Us>::Queen() {
    const Bitboard queens = Own(kQueen);
    if (!queens) return;
    const int s = LowestSquare(queens);  // only the first queen in square order
    const int file = s >> 3, rel = Rel<Us>(s);
    const int ek = f_.king_square[Them], ok = f_.king_square[Us];
    const Bitboard enemy_pawns = sc_.pawns[Them], own_pawns = sc_.pawns[Us];
    const Bitboard eatt = sc_.pawn_attacks[Them];
    const Bitboard att = sc_.queen_attacks[Us];
    const Bitboard enemy_queen_att = sc_.queen_attacks[Them];
    const Bitboard enemy_king_att = KingTargets[ek];
    a_.acc += sc_.pawn.queen[Us];
    a_.acc += LineTest(s, Enemy(kRook), Enemy(kBishop), QueenLineOwn, QueenLineEnemy);
    a_.files += QueenCheckSquare * PopCount(att & QueenAttacks(f_, ek) & ~OwnMen() & ~eatt &
                                            ~enemy_queen_att & ~enemy_king_att);
    a_.acc += QueenPlacement[sc_.wing[Them]][rel];
    if (!(enemy_pawns & FileMask(file))) a_.acc += QueenFileBonus[sc_.wing[Them]][file];
    // Not nested under the test above: a weak enemy pawn on the file needs an enemy pawn there.
    if (!(own_pawns & Ahead(s))) {
        a_.acc += QueenFileFreeAhead;
        if (sc_.pawn.weak & enemy_pawns & FileMask(file)) a_.acc += QueenFileEnemyWeakPawn;
    }
    // Support: own pawns, the own king, or a rook behind the queen on its file (x-ray).
    Bitboard support = sc_.pawn_attacks[Us] | KingTargets[ok];
    if (FileAttacks(f_.occupied, s) & Own(kRook) & FillBackward<Us>(Backward<Us>(Bit(s))))
        support |= FileAttacks(f_.occupied, s) & Ahead(s);
    const Bitboard near_king = KingTargets[ek];
    Files(QueenSupportedNearKing, att & near_king & ~OwnMen() & ~eatt & ~enemy_queen_att & support);
    const Bitboard hit = near_king & (att | sc_.pawn_attacks[Us]);
    a_.acc += QueenHitsNearKing * PopCount(hit) +
              QueenHitsNearKingSafe * PopCount(hit & ~enemy_queen_att & ~eatt);
    const int wing = sc_.wing[Them];
    if (wing == 1 || wing == 3) {
        const Bitboard outer = wing == 1 ? FileMask(0) | FileMask(1) : FileMask(6) | FileMask(7);
        const Bitboard wing_files = wing == 1 ? FileMask(0) | FileMask(1) | FileMask(2)
                                              : FileMask(5) | FileMask(6) | FileMask(7);
        const Bitboard outer_pawns = enemy_pawns & outer;
        Files(QueenWinsWingPawn, outer_pawns & att & sc_.pawn_attacks[Us] &
                                     ~sc_.piece_attacks[Them] & ~sc_.pawn_attacks2[Them]);
        Files(QueenWingPawnAttacked, outer_pawns & sc_.pawn_attacks[Us] & ~sc_.pawn_attacks[Them]);
        // Shelter squares: the enemy's second and third ranks on the king's wing.
        const Bitboard shelter = wing_files & (RelRankMask<Them>(1) | RelRankMask<Them>(2));
        Files(-QueenWingShelterMinor,
              (Enemy(kKnight) | Enemy(kBishop)) & shelter & ~sc_.pawn_attacks[Us]);
        // Safe: attacked by no enemy man.
        Files(QueenWingSafeTarget, att & sc_.pawn.targets & outer & ~sc_.all_attacks[Them]);
    }
    if (file == 0 || file == 7) {
        // A move cannot end on an own man, so all own men are excluded, not only pawns.
        const int safe = PopCount(att & ~OwnMen() & ~enemy_queen_att & ~eatt & ~enemy_king_att);
        if (safe == 0) a_.acc -= QueenOnEdgeNoSafeSquare;
        if (safe == 1) a_.acc -= QueenOnEdgeOneSafeSquare;
    }
}

template <int Us>
void PieceEval<Us>::King() {
    const int k = f_.king_square[Us];
    const Bitboard own_pawns = sc_.pawns[Us];
    a_.acc += LineTest(k, Enemy(kRook) | Enemy(kQueen), Enemy(kBishop) | Enemy(kQueen), KingLineOwn,
                       KingLineEnemy);
    auto pawn = [&](int file, int rr) { return Has(own_pawns, Sq(file, rr)); };
    auto piece = [&](int type, int file, int rr) { return f_.board[Sq(file, rr)] == (type | Us); };
    if ((k == Sq(6, 0) && pawn(5, 1) && pawn(6, 1) && pawn(7, 1)) ||
        (k == Sq(7, 0) && pawn(6, 1) && pawn(7, 1))) {
        if (sc_.endgame) a_.acc -= KingCastledEndgame;
        a_.acc += -KingCastledNoRook +
                  KingCastledPerFirstRankRook * PopCount(Own(kRook) & RelRankMask<Us>(0));
    }
    const int wing = sc_.wing[Us];
    const bool first_rank = RelRank<Us>(k) == 0;
    const Bitboard low_ranks = RelBand(0, 3);
    if (wing == 3) {
        if (first_rank &&
            ((piece(kRook, 6, 0) && (own_pawns & FileMask(6) & low_ranks) && k != Sq(7, 0)) ||
             ((piece(kRook, 7, 0) || piece(kRook, 7, 1)) && (own_pawns & FileMask(7) & low_ranks))))
            a_.acc -= KingRookShutIn;
        if (!pawn(6, 1)) {
            // The long light diagonal from the own corner (h1-a8 for white), or f1, f3, h1, h3.
            Bitboard guard = 0;
            for (int i = 0; i < 8; ++i) guard |= Bit(Sq(7 - i, i));
            guard |= Bit(Sq(5, 0)) | Bit(Sq(5, 2)) | Bit(Sq(7, 0)) | Bit(Sq(7, 2));
            if (!(Own(kBishop) & guard)) a_.acc -= KingG2GoneNoGuardBishop;
            // The colour of g2 (light for white; the board flip makes it dark for black).
            const Bitboard g2_colour = Us ? kDarkSquares : ~kDarkSquares;
            if (!(Own(kBishop) & g2_colour)) a_.acc -= KingG2GoneNoOwnBishop;
            if (Enemy(kBishop) & g2_colour) a_.acc -= KingG2GoneEnemyBishop;
        }
        if (!pawn(5, 1) && !(Own(kRook) & FileMask(5))) a_.acc -= KingF2GoneNoRook;
    } else if (wing == 1) {
        if (first_rank &&
            ((piece(kRook, 1, 0) && (own_pawns & FileMask(1) & low_ranks) && k != Sq(0, 0)) ||
             ((piece(kRook, 0, 0) || piece(kRook, 0, 1)) && (own_pawns & FileMask(0) & low_ranks))))
            a_.acc -= KingRookShutIn;
    } else if (wing == 2) {
        const int short_right = Us ? kBlackShort : kWhiteShort;
        if (f_.state & short_right) {
            if (piece(kKnight, 6, 0)) a_.acc -= KingUncastledKnightHome;
            if (piece(kBishop, 5, 0)) {
                a_.acc -= KingUncastledBishopHome;  // and then, with the bishop on f1, the g2 tests
                if (pawn(6, 1)) {
                    if (f_.board[Sq(4, 1)] != kEmpty) a_.acc -= KingUncastledE2Occupied;
                    if (Has(sc_.all_attacks[Them], Sq(6, 1))) a_.acc -= KingUncastledG2Attacked;
                }
            }
            if (Has(sc_.all_attacks[Them], Sq(5, 0)) || Has(sc_.all_attacks[Them], Sq(6, 0))) {
                a_.acc -= KingUncastledPathAttacked;
                if (!(own_pawns & FileMask(4))) a_.acc -= KingUncastledNoOwnEPawn;
                if (!(sc_.pawns[Them] & FileMask(4))) a_.acc -= KingUncastledNoEnemyEPawn;
            }
        }
    } else {
        // Endgame: the squares the king reaches in five steps past no blocked own pawn and no
        // square an enemy pawn attacks.
        const Bitboard passable = ~(own_pawns & sc_.pawn.blocked) & ~sc_.pawn_attacks[Them];
        Bitboard zone = Bit(k);
        for (int i = 0; i < 5; ++i) zone |= KingSteps(zone) & passable;
        const Bitboard enemy = sc_.pawns[Them];
        const Bitboard fronts = FrontMost<Them>(enemy);
        const Bitboard paths = enemy | FillForward<Them>(fronts);
        std::uint8_t files = FilesOf(zone & paths);
        const int bonus = KingEndgamePawnReach +
                          (sc_.phase <= KingEndgameLatePhase ? KingEndgamePawnReachLate : 0) +
                          (sc_.phase <= KingEndgameLatestPhase ? KingEndgamePawnReachLatest : 0);
        for (int file = 0; file < 8; ++file) {
            if (!(files >> file & 1)) continue;
            a_.files += bonus;
            if (fronts & FileMask(file) & sc_.pawn.passed) a_.files += KingEndgamePassedReach;
        }
    }
}

template <int Us>
void PieceEval<Us>::Hanging() {
    const Bitboard enemy = sc_.pawns[Them];
    Files(HangingPawn, enemy & sc_.all_attacks[Us] & ~KingTargets[f_.king_square[Them]] &
                           ~sc_.pawn_attacks[Them]);
}

template <int Us>
void PieceEval<Us>::Blockade() {
    const Bitboard weak = sc_.pawn.weak & sc_.pawns[Them] & ~sc_.rams;
    Bitboard blockers = Forward<Them>(weak) & Pieces(Us);
    while (blockers) {
        const int s = PopLowest(blockers);
        a_.acc += BlockadeValue[Rel<Them>(s)];
    }
}

template <int Us>
void BuildAttacks(const Position& f, Scratch& sc) {
    Bitboard n = f.bitboards[kKnight | Us], b = f.bitboards[kBishop | Us],
             r = f.bitboards[kRook | Us], q = f.bitboards[kQueen | Us];
    Bitboard na = 0, ba = 0, ra = 0, qa = 0;
    while (n) {
        const int s = PopLowest(n);
        na |= sc.attacks_from[s] = KnightTargets[s];
    }
    while (b) {
        const int s = PopLowest(b);
        ba |= sc.attacks_from[s] = BishopAttacks(f, s);
    }
    while (r) {
        const int s = PopLowest(r);
        ra |= sc.attacks_from[s] = RookAttacks(f, s);
    }
    if (q) qa = sc.attacks_from[LowestSquare(q)] = QueenAttacks(f, LowestSquare(q));
    Bitboard other_queens = q & (q - 1), oq = 0;
    while (other_queens) oq |= QueenAttacks(f, PopLowest(other_queens));
    sc.queen_attacks[Us] = qa;
    sc.king_attacks[Us] = KingTargets[f.king_square[Us]];
    sc.piece_attacks[Us] = na | ba | ra | qa | oq;
    sc.all_attacks[Us] = sc.piece_attacks[Us] | sc.king_attacks[Us] | sc.pawn_attacks[Us];
}

}  // namespace

template <bool kTrace>
int PieceTerms(const Position& f, Scratch& sc, int scale[2], EvalTrace* trace) {
    FillPawnAttackSets(f, sc);
    sc.levers = 0;
    sc.endgame = (f.state & kEndgamePhase) != 0;
    sc.phase = EvalPhaseOf(f.signature);
    sc.wing[0] = WingOf(f, 0);
    sc.wing[1] = WingOf(f, 1);
    BuildAttacks<0>(f, sc);
    BuildAttacks<1>(f, sc);
    // Supported outposts by file, one record per colour (a rook asks for the enemy's).
    std::uint8_t outposts[2][8];
    std::fill(&outposts[0][0], &outposts[0][0] + 16, std::uint8_t(kNoSquare));

    Accum acc[2];
    PieceEval<0> w(f, sc, acc[0], scale, outposts);
    PieceEval<1> b(f, sc, acc[1], scale, outposts);
    auto group = [&](EvalGroup g, auto&& run) {
        if constexpr (kTrace) {
            int before[2] = {acc[0].acc + acc[0].files, acc[1].acc + acc[1].files};
            run();
            for (int c = 0; c < 2; ++c) trace->group[g][c] += acc[c].acc + acc[c].files - before[c];
        } else {
            run();
        }
    };
    group(kGroupLevers, [&] { w.Levers(), b.Levers(); });
    group(kGroupKnights, [&] { w.Knights(), b.Knights(); });
    group(kGroupBishops, [&] { w.Bishops(), b.Bishops(); });
    group(kGroupBishopPair, [&] { w.BishopPair(), b.BishopPair(); });
    group(kGroupRooks, [&] { w.Rooks(), b.Rooks(); });
    group(kGroupQueens, [&] { w.Queen(), b.Queen(); });
    group(kGroupKings, [&] { w.King(), b.King(); });
    group(kGroupHanging, [&] { w.Hanging(), b.Hanging(); });
    group(kGroupBlockade, [&] { w.Blockade(), b.Blockade(); });

    int passed_sum = 0;
    Bitboard passed = sc.pawn.passed;
    while (passed) {
        const int s = PopLowest(passed);
        const int term =
            f.board[s] == kWhitePawn ? PassedPawnTerm<0>(f, sc, s) : -PassedPawnTerm<1>(f, sc, s);
        passed_sum += term;
        if constexpr (kTrace) {
            if (f.board[s] == kWhitePawn)
                trace->group[kGroupPassed][0] += term;
            else
                trace->group[kGroupPassed][1] -= term;
        }
    }
    const int a = std::int8_t(acc[0].acc - acc[1].acc);
    const int files = std::int8_t(acc[0].files - acc[1].files);
    if constexpr (kTrace) {
        trace->piece_acc = a;
        trace->piece_files = files;
        trace->passed_sum = passed_sum;
    }
    return a + passed_sum + files;
}

template int PieceTerms<false>(const Position&, Scratch&, int*, EvalTrace*);
template int PieceTerms<true>(const Position&, Scratch&, int*, EvalTrace*);

}  // namespace zuva::eval
