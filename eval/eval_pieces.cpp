// Piece terms of the evaluation: levers, pieces, kings, hanging pawns, blockades and passed pawns.
// Each term is written for colour Us in its own view; black's are subtracted at the end.
#include <algorithm>
#include <array>

#include "board/material.h"
#include "eval/diagonal_walk.h"
#include "eval/eval_internal.h"
#include "eval/eval_tables.h"

namespace zuva::eval {

using namespace board;

namespace {

// Diagonal neighbours of every square of b.
Bitboard DiagonalSteps(Bitboard b) {
    // A square is file * 8 + rank, so << 9 and >> 7 go up a rank while << 7 and >> 9 go down one.
    // A step off the last rank lands on rank index 0 of some file, which ~RANK1 removes: a8 is bit
    // 7, and << 9 would make it 16, c1. Steps past the outer files fall out of the word.
    return ((b << 9) & ~RANK1) | ((b >> 7) & ~RANK1) | ((b << 7) & ~RANK8) | ((b >> 9) & ~RANK8);
}
// The result keeps b itself: the set is first widened along the files, then the widened strip is
// copied to both neighbouring files, which adds the corner squares too.
Bitboard KingSteps(Bitboard b) {
    Bitboard v = b | ((b << 1) & ~RANK1) | ((b >> 1) & ~RANK8);
    return v | EastOne(v) | WestOne(v);
}

// The two outer files of each wing the enemy king can stand on (none in the centre or endgame).
constexpr Bitboard OUTER_FILES[4] = {0, FileMask(0) | FileMask(1), 0, FileMask(6) | FileMask(7)};
constexpr Bitboard LEVER_SQUARES[4] = {
    FilesToSquares(LEVER_FILES[0]), FilesToSquares(LEVER_FILES[1]), FilesToSquares(LEVER_FILES[2]),
    FilesToSquares(LEVER_FILES[3])};

// The lever weights of each wing, one byte per file: a set of files weighs the byte sum of its
// squares' bytes.
constexpr std::array<Bitboard, 4> LEVER_WEIGHT_BYTES = [] {
    // The cast to an unsigned byte keeps each weight inside its own file's byte; a sign-extended
    // value would spill into the files above it.
    std::array<Bitboard, 4> t{};
    for (int wing = 0; wing < 4; ++wing)
        for (int file = 0; file < 8; ++file)
            t[wing] |= Bitboard(std::uint8_t(LEVER_WEIGHT[wing][file])) << (8 * file);
    return t;
}();
// Every weight is at least 0 and all of a wing's fit a byte: their byte sum is exact.
static_assert([] {
    // With no weight negative, any choice of files sums to at most the whole row, so checking the
    // row total against 255 covers every lever set ByteSum can meet.
    for (const auto& row : LEVER_WEIGHT) {
        int total = 0;
        for (int w : row) {
            if (w < 0) return false;
            total += w;
        }
        if (total > 255) return false;
    }
    return true;
}());
// The sum of b's eight bytes, exact while it stays below 256 (no partial sum carries).
constexpr int ByteSum(Bitboard b) {
#if defined(__i386__)
    // Adding the halves pairs byte i with byte i + 4, and the multiplication gathers the four
    // results in the top byte. With 3 in byte 0 and 5 in byte 4, halves is 8 and so is the result.
    const std::uint32_t halves = std::uint32_t(b) + std::uint32_t(b >> 32);
    return int((halves * 0x01010101u) >> 24);
#else
    // The top byte of the product receives every byte of b once: 0x0302 gives 3 + 2 = 5.
    return int((b * 0x0101010101010101ull) >> 56);
#endif
}

// Move-pattern bits of a man between a slider and the target (bishop 1, rook 2, queen 3).
constexpr std::uint8_t LINE_PATTERN[7] = {
    0, 0, 0, REL_DIAGONAL, REL_STRAIGHT, REL_DIAGONAL | REL_STRAIGHT, 0};

// The piece terms of one colour. Methods add to that colour's accumulator but also communicate
// through the shared scratch sets and outposts, so the call order in PieceTerms matters: levers
// first, then knights before bishops, both before rooks, and the queen, king and hanging terms
// only after CompleteAttacks. References are held, not copies, so the arguments must outlive the
// object.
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
    static constexpr int THEM = Us ^ 1;
    // A piece code is a type with the colour in bit 0, so OR-ing the colour picks the bitboard;
    // indices 0 and 1 themselves hold all men of a colour.
    Bitboard Own(int type) const { return f_.bitboards[type | Us]; }
    Bitboard Enemy(int type) const { return f_.bitboards[type | THEM]; }
    Bitboard OwnMen() const { return f_.bitboards[Us]; }
    Bitboard EnemyMen() const { return f_.bitboards[THEM]; }
    // Pieces are knights, bishops, rooks and queens: no pawns and no king.
    Bitboard Pieces(int colour) const {
        return f_.bitboards[KNIGHT | colour] | f_.bitboards[BISHOP | colour] |
               f_.bitboards[ROOK | colour] | f_.bitboards[QUEEN | colour];
    }
    // Takes a rank relative to Us, so one pattern serves both colours: Sq(6, 0) is 48, g1, for
    // white and 55, g8, for black.
    int Sq(int file, int relRank) const { return file * 8 + (Us ? 7 - relRank : relRank); }
    static Bitboard Ahead(int s) { return AHEAD_SQUARES<Us>[s]; }
    static Bitboard Behind(int s) { return AHEAD_SQUARES<THEM>[s]; }
    static Bitboard AdjacentAhead(int s) { return ADJACENT_AHEAD_SQUARES<Us>[s]; }
    // Both ends are included: RelBand(3, 5) is the fourth to sixth ranks seen from Us.
    Bitboard RelBand(int lo, int hi) const {
        Bitboard b = 0;
        for (int r = lo; r <= hi; ++r) b |= RelRankMask<Us>(r);
        return b;
    }
    // Scores files, not squares: three squares of b on one file earn perFile once, three on
    // different files earn it three times.
    void Files(int perFile, Bitboard b) { a_.files += perFile * FileCount(b); }
    int LineTest(int t, Bitboard straight, Bitboard diagonal, const std::int8_t* ownValues,
                 const std::int8_t* enemyValues) const;

    const Position& f_;
    Scratch& sc_;
    Accum& a_;
    // Indexed by colour and owned by the caller; writes here change the factors the caller goes on
    // with.
    int* scale_;
    // First index is the colour owning the outpost, second the file. Knights and Bishops write
    // their own row, Rooks reads the opponent's.
    std::uint8_t (*outposts_)[8];
};

// Scores sliders lined up with t behind exactly one man. A direct attack, or two men in between,
// scores nothing. The value depends on the man's type and on whether it belongs to Us: an enemy
// rook on e8, a white knight on e4 and the white king on e1 add ownValues for a knight.
template <int Us>
int PieceEval<Us>::LineTest(int t, Bitboard straight, Bitboard diagonal,
                            const std::int8_t* ownValues, const std::int8_t* enemyValues) const {
    int v = 0;
    Bitboard sliders = (RookRays[t] & straight) | (BishopRays[t] & diagonal);
    while (sliders) {
        const int s = PopLowest(sliders);
        const Bitboard between = Between[s][t] & f_.occupied;
        // Clearing the lowest bit leaves something only when two or more men stand between.
        if (!between || (between & (between - 1))) continue;
        const int m = LowestSquare(between);
        const PieceCode man = f_.board[m];
        // A man that itself moves along this line is skipped: a rook on a file or rank, a bishop
        // on a diagonal, a queen on either. Pawns, knights and kings have pattern 0 and are always
        // counted.
        if (LINE_PATTERN[TypeOf(man) >> 1] & MoveRelation[s][m]) continue;
        v += ColourOf(man) == Us ? ownValues[TypeOf(man) >> 1] : enemyValues[TypeOf(man) >> 1];
    }
    return v;
}

// Finds the squares where an own pawn can advance into an enemy pawn's attack and scores the files
// they lie on. The own king's wing chooses which files qualify, the enemy king's wing how much
// each weighs.
template <int Us>
void PieceEval<Us>::Levers() {
    const Bitboard empty = ~f_.occupied;
    const Bitboard own = sc_.pawns[Us];
    Bitboard one = Forward<Us>(own) & empty;
    // A double step must pass through an empty third rank: a pawn on e2 puts e3 in one, and only
    // from there can e4 enter two.
    Bitboard two = Forward<Us>(one & RelRankMask<Us>(2)) & empty;
    // A square attacked by two enemy pawns counts only if an own pawn covers it; with a single
    // attacker no cover is needed.
    const Bitboard eatt = sc_.pawnAttacks[THEM], eatt2 = sc_.pawnAttacks2[THEM];
    Bitboard l = (one | two) & eatt & ~(eatt2 & ~sc_.pawnAttacks[Us]) & RelBand(1, 6) &
                 LEVER_SQUARES[sc_.wing[Us]];
    // Both colours add to the same set, while scoring below uses only l. Knights and bishops read
    // the union, so both colours' levers must be found before either runs.
    sc_.levers |= l;
    if (!l) return;
    // The covered files are lever files, and the contested ones covered files.
    const Bitboard covered = l & sc_.pawnAttacks[Us];
    // FileFill turns each lever file's byte into 0xFF, so the mask lets that file's whole weight
    // through. The other parts also count files, so two rooks on one lever file add once. A
    // covered file under double attack earns its weight, LEVER_COVERED and LEVER_COVERED_CONTESTED
    // together.
    a_.files += ByteSum(FileFill(l) & LEVER_WEIGHT_BYTES[sc_.wing[THEM]]) +
                LEVER_ROOK_ON_FILE * PopCount(FileFlags(l) & FileFlags(Own(ROOK))) +
                LEVER_COVERED * FileCount(covered) +
                LEVER_COVERED_CONTESTED * FileCount(covered & eatt2);
}

// Scores each knight on its own, records supported outposts for the enemy rooks, and shifts the
// enemy bishops' colour values, which is why both sides' knights must be scored before any bishop.
template <int Us>
void PieceEval<Us>::Knights() {
    if (!Own(KNIGHT)) return;
    const Bitboard ownPawns = sc_.pawns[Us], enemyPawns = sc_.pawns[THEM];
    const Bitboard eatt = sc_.pawnAttacks[THEM], eatt2 = sc_.pawnAttacks2[THEM];
    const Bitboard central =
        (FileMask(2) | FileMask(3) | FileMask(4) | FileMask(5)) & RelBand(3, 5);
    // A central square loses its good status if an enemy pawn attacks it or a pawn-defended own
    // pawn occupies it. Lever squares of both colours are added wherever they lie.
    const Bitboard goodCentral = (central & ~eatt & ~(ownPawns & sc_.pawnAttacks[Us])) | sc_.levers;
    const Bitboard enemyWeak = sc_.pawn.weak & enemyPawns;
    // "A pawn that a pawn attacks": an enemy pawn attacked by an own pawn.
    const Bitboard targets =
        Pieces(THEM) | (enemyPawns & sc_.pawnsAttacked) | enemyWeak | Forward<THEM>(enemyWeak);
    const int ek = f_.kingSquare[THEM];
    // Squares from which a knight would attack the enemy king. Own men rule a square out, as do
    // two pawn attackers; a single pawn attacker is accepted when an own pawn covers the square.
    const Bitboard checks = KnightTargets[ek] & ~OwnMen() & ~eatt2 & (~eatt | sc_.pawnAttacks[Us]);
    Bitboard knights = Own(KNIGHT), attacks = 0;
    while (knights) {
        const int s = PopLowest(knights);
        const int file = s >> 3, rel = Rel<Us>(s);
        const Bitboard att = KnightTargets[s];
        attacks |= att;
        a_.acc += sc_.pawn.knight;
        // For white: a knight on c3 in front of its pawn on c2, with pawns on d4 and d5. For black
        // the same pattern is c6, c7, d5 and d4.
        if (s == Sq(2, 2) && Has(ownPawns, Sq(2, 1)) && Has(ownPawns, Sq(3, 3)) &&
            Has(enemyPawns, Sq(3, 4)))
            a_.acc -= KNIGHT_BLOCKS_C_PAWN;
        const bool defended = Has(sc_.pawnAttacks[Us], s);
        if (defended)
            a_.acc += KNIGHT_DEFENDED + KNIGHT_DEFENDED_FILE_FREE * !(enemyPawns & FileMask(file));
        // Passes when no enemy pawn ahead on the neighbouring files could advance to drive the
        // knight off; rammed pawns are left out because they cannot step forward.
        if (!(enemyPawns & ~sc_.rams & AdjacentAhead(s))) {
            a_.acc += KNIGHT_OUTPOST[rel];
            if (defended) {
                // One square is kept per file, so a later knight, or a bishop on the same file,
                // replaces the earlier entry.
                outposts_[Us][file] = std::uint8_t(s);
                a_.acc += KNIGHT_OUTPOST_SUPPORTED[rel] +
                          KNIGHT_OUTPOST_FILE_FREE * !(ownPawns & FileMask(file)) +
                          KNIGHT_OUTPOST_FILE_FREE * !(enemyPawns & FileMask(file));
            }
        }
        // These terms overlap on purpose of the sets: a square both central and good feeds the
        // first two, and each set is counted by file separately.
        Files(KNIGHT_GOOD_CENTRAL_SQUARE, att & goodCentral);
        Files(KNIGHT_CENTRAL_SQUARE, att & central);
        Files(KNIGHT_ATTACKS_TARGET, att & targets);
        Files(KNIGHT_CHECK_SQUARE, att & checks);
        // No move from the first rank leads to a square free of own men and out of reach of enemy
        // pawns.
        if (RelRank<Us>(s) == 0 && !(att & ~OwnMen() & ~eatt))
            a_.acc -= KNIGHT_TRAPPED_ON_BACK_RANK;
        // Knights change the value of the opponent's bishops by square colour.
        auto* bytes = reinterpret_cast<std::int8_t*>(sc_.pawn.bishopColour);
        // The opponent's bishops on the colour of the knight's square gain and those on the other
        // colour lose the same amount, once per knight. This changes the scratch copy of the pawn
        // entry, where Bishops reads it.
        bytes[THEM * 2 + SquareColour(s)] += KNIGHT_BISHOP_COLOUR;
        bytes[THEM * 2 + (SquareColour(s) ^ 1)] -= KNIGHT_BISHOP_COLOUR;
    }
    sc_.pieceAttacks[Us] |= attacks;
}

// Needs the levers and both sides' knight loops done: lever squares are among the targets, and the
// colour values have been adjusted by the enemy knights.
template <int Us>
void PieceEval<Us>::Bishops() {
    if (!Own(BISHOP)) return;
    const Bitboard ownPawns = sc_.pawns[Us], enemyPawns = sc_.pawns[THEM];
    const Bitboard enemyWeak = sc_.pawn.weak & enemyPawns;
    const Bitboard targets = enemyWeak | sc_.levers | Forward<THEM>(enemyWeak) | Enemy(KNIGHT);
    // Squares the shut-in test may travel over. Only blocked own pawns and enemy pawn attacks stop
    // it; other men are treated as if they could move away.
    const Bitboard passable = ~(ownPawns & sc_.pawn.blocked) & ~sc_.pawnAttacks[THEM];
    const auto* bytes = reinterpret_cast<const std::int8_t*>(sc_.pawn.bishopColour);
    const WalkSets walk = MakeWalkSets<Us>(f_, sc_);
    Bitboard bishops = Own(BISHOP), attacks = 0;
    while (bishops) {
        const int s = PopLowest(bishops);
        const int file = s >> 3, rel = Rel<Us>(s);
        const Bitboard att = BishopAttacks(f_, s);
        attacks |= att;
        // The tested square is the one behind the bishop: for white on e3 it is e2, for black on
        // e6 it is e7. On the first rank that index would fall on another file or off the board,
        // hence the rank test first.
        if (RelRank<Us>(s) > 0 && Has(ownPawns, s - ForwardStep<Us>()))
            a_.acc += BISHOP_BLOCKS_PAWN[rel];
        if (Has(sc_.pawnAttacks[Us], s) && !(enemyPawns & ~sc_.rams & AdjacentAhead(s))) {
            // The outpost is recorded for the enemy rooks even if an own pawn on the file denies
            // the bishop its own bonus.
            outposts_[Us][file] = std::uint8_t(s);
            if (!(ownPawns & FileMask(file))) {
                int o = BISHOP_OUTPOST[rel];
                a_.acc += sc_.endgame ? o >> 1 : o;
            }
        }
        a_.acc += bytes[Us * 2 + SquareColour(s)];
        Files(BISHOP_ATTACKS_TARGET, att & targets);
        // Trapped on a7 (h7) behind the enemy pawn on b6 (g6), shut in for good with c7 (f7).
        if ((file == 0 || file == 7) && RelRank<Us>(s) == 6) {
            const int inward = file == 0 ? 1 : -1;
            if (Has(enemyPawns, Sq(file + inward, 5))) {
                a_.acc -= BISHOP_TRAPPED;
                if (Has(enemyPawns, Sq(file + 2 * inward, 6))) a_.acc -= BISHOP_TRAPPED_SHUT_IN;
            }
        }
        const int left = DiagonalWalk<Us>(walk, s, -1, BISHOP_DIAGONAL_LEFT[rel], a_.acc);
        const int right = DiagonalWalk<Us>(walk, s, 1, BISHOP_DIAGONAL_RIGHT[rel], a_.acc);
        // The flood below runs only for a bishop on its first two ranks whose two walks score
        // little. It starts from the real attacks and takes three more diagonal steps; failing to
        // reach the third rank costs BISHOP_SHUT_IN, failing to reach even the second costs the
        // deeper penalty as well.
        if (left + right <= BISHOP_SHUT_IN_WALK_LIMIT && RelRank<Us>(s) <= 1) {
            Bitboard reach = att & passable;
            for (int i = 0; i < 3; ++i) reach |= DiagonalSteps(reach) & passable;
            if (!(reach & RelBand(2, 7))) {
                a_.acc -= BISHOP_SHUT_IN;
                if (!(reach & RelBand(1, 7))) a_.acc -= BISHOP_SHUT_IN_DEEPER;
            }
        }
        // The better diagonal counts in full and the worse at half, rounded down: 5 and 2 give 5 +
        // 1 = 6, while 4 and -3 give 4 - 2 = 2.
        a_.acc += std::max(left, right) + (std::min(left, right) >> 1);
    }
    sc_.pieceAttacks[Us] |= attacks;
}

// Tests square colours, not the number of bishops, so two bishops on the same colour earn nothing.
// The extra needs an opponent with no bishop at all.
template <int Us>
void PieceEval<Us>::BishopPair() {
    const Bitboard b = Own(BISHOP);
    if ((b & DARK_SQUARES) && (b & ~DARK_SQUARES)) {
        a_.acc += BISHOP_PAIR_BONUS;
        if (!Enemy(BISHOP)) a_.acc += BISHOP_PAIR_ALONE;
    }
}

// Scores attacks and the seventh rank for each rook, then its file. The file part may leave early
// through continue, so anything meant for every rook belongs before it. The enemy outposts must
// already be recorded.
template <int Us>
void PieceEval<Us>::Rooks() {
    if (!Own(ROOK)) return;
    const Bitboard ownPawns = sc_.pawns[Us], enemyPawns = sc_.pawns[THEM];
    const Bitboard eatt = sc_.pawnAttacks[THEM];
    const int ek = f_.kingSquare[THEM];
    const Bitboard outer = OUTER_FILES[sc_.wing[THEM]];
    // Empty when the enemy king is in the centre or the endgame is on, since OUTER_FILES is 0
    // there; the wing term then adds nothing.
    const Bitboard wingTargets = sc_.pawn.targets & outer & ~OwnMen() & ~eatt;
    const Bitboard looseOwn = ownPawns & RelBand(3, 7) & eatt & ~sc_.pawnAttacks[Us];
    const Bitboard pawnlessFiles = ~FileFill(ownPawns | enemyPawns);
    const Bitboard enemyWeak = sc_.pawn.weak & enemyPawns;
    const Bitboard rooksAll = Own(ROOK);
    // Files holding own pawns as the pawn entry counts them: a file in tension is not one.
    const int ownPawnFiles = PopCount32(sc_.pawn.pawnFiles[Us]);
    // The entry's rook byte, lowered per rook (wrapping as a byte), stored once at the end.
    std::int8_t rookByte = sc_.pawn.rook[Us];
    Bitboard rooks = rooksAll, attacks = 0;
    while (rooks) {
        const int s = PopLowest(rooks);
        const int file = s >> 3, rr = RelRank<Us>(s);
        const Bitboard others = rooksAll & ~Bit(s);
        // A rook's attacks along its file and along its rank never share a square.
        const Bitboard att = RookAttacks(f_, s);
        attacks |= att;
        const Bitboard fileAtt = att & FileMask(file);
        const Bitboard rankAtt = att & ~FileMask(file);
        a_.acc += rookByte;
        // The first rook in square order gets the full byte, the next one ROOK_NEXT_ROOK_STEP
        // less, and so on.
        rookByte = std::int8_t(rookByte - ROOK_NEXT_ROOK_STEP);
        Files(ROOK_WING_TARGET, att & wingTargets);
        Files(-ROOK_LOOSE_OWN_PAWN, att & looseOwn);
        if (rr == 6 && RelRank<Us>(ek) == 7) {
            a_.acc += ROOK_ON_SEVENTH;
            // Each of two rooks on the seventh sees the other, so the pair earns this twice.
            if (others & RelRankMask<Us>(6)) a_.acc += ROOK_ON_SEVENTH_DOUBLED;
            if (!(KingTargets[ek] & EnemyMen() & ~(FileMask(0) | FileMask(7))))
                a_.acc += ROOK_ON_SEVENTH_KING_BARE;
            if (sc_.endgame) {
                a_.acc += ROOK_ON_SEVENTH_ENDGAME;
                // Lowers the opponent's factor, once for each such rook, stopping at SCALE_LOWEST.
                scale_[THEM] = std::max(SCALE_LOWEST, scale_[THEM] - ROOK_ON_SEVENTH_ENDGAME_SCALE);
            }
        }
        Files(ROOK_CONNECTED_ON_RANK, rankAtt & others);
        if (att & others) Files(ROOK_ATTACKS_ENEMY_ROOK, att & Enemy(ROOK));
        // A file counts once however many of its empty squares the rook attacks, so this rewards
        // its own file and the pawnless files it crosses along its rank.
        Files(ROOK_PAWNLESS_FILE_SQUARE, att & ~f_.occupied & pawnlessFiles & ~eatt);

        const Bitboard onFile = FileMask(file);
        const Bitboard ownOnFile = ownPawns & onFile;
        // Also becomes true below for a lone own pawn that is behind the rook or attacked by an
        // enemy pawn. Doubled own pawns leave it false, so such a rook gets no file bonuses.
        bool halfOpen = !ownOnFile;
        if (ownOnFile) {
            if (ownOnFile & (ownOnFile - 1)) {
                a_.acc -= ROOK_OWN_PAWNS_DOUBLED;
            } else {
                const int p = LowestSquare(ownOnFile);
                if (RelRank<Us>(p) < rr || Has(eatt, p)) {
                    a_.acc -= ROOK_OWN_PAWN_BEHIND_OR_ATTACKED;
                    halfOpen = true;
                } else {
                    if ((s == Sq(0, 1) && Has(ownPawns, Sq(1, 1))) ||
                        (s == Sq(7, 1) && Has(ownPawns, Sq(6, 1))))
                        a_.acc -= ROOK_CORNER_BESIDE_PAWN;
                    a_.acc += ROOK_PAWN_AHEAD[Rel<Us>(p)];
                    // Off the pawn's file if p is on the last rank, so the enemy-man test below
                    // checks the rank before using it.
                    const int front = p + ForwardStep<Us>();
                    if (Has(sc_.pawn.blocked, p)) {
                        a_.acc -= ROOK_OWN_PAWN_BLOCKED;
                    } else if (RelRank<Us>(p) < 7 && Has(EnemyMen(), front)) {
                        a_.acc -= ROOK_OWN_PAWN_STOPPED;
                        if (Has(enemyPawns, front) && Has(sc_.pawnsAttacked, front))
                            a_.acc += ROOK_OWN_PAWN_STOPPER_ATTACKED;
                    }
                }
            }
        }
        if (!halfOpen) continue;
        // An enemy knight or bishop on a supported outpost closes the file: the bonuses below are
        // skipped even when two pawns defend it and nothing is added. NO_SQUARE is 64, outside the
        // board array, so it must be ruled out before the lookup.
        const int post = outposts_[THEM][file];
        if (post != NO_SQUARE &&
            (f_.board[post] == (KNIGHT | THEM) || f_.board[post] == (BISHOP | THEM))) {
            if (!Has(sc_.pawnAttacks2[THEM], post)) a_.acc += ROOK_FACES_OUTPOST;
            continue;
        }
        a_.acc += ROOK_FILE_BONUS[sc_.wing[THEM]][file];
        const Bitboard enemyOnFile = enemyPawns & onFile;
        if (!enemyOnFile) {
            // Reached when no enemy pawn is on the file; an own pawn may still be there if it is
            // behind the rook or attacked. The bonus depends on how many files the own pawns hold.
            a_.acc += ROOK_OPEN_FILE[ownPawnFiles];
            // Unlike the knight and bishop outposts, rammed enemy pawns count against this one.
            if (rr >= 4 && Has(sc_.pawnAttacks[Us], s) && !(enemyPawns & AdjacentAhead(s))) {
                a_.acc += ROOK_OPEN_FILE_OUTPOST;
                if (rr == 7) a_.acc += ROOK_OPEN_FILE_OUTPOST_EIGHTH;
                if (Has(sc_.pawnAttacks2[Us], s)) a_.acc += ROOK_OPEN_FILE_OUTPOST_DOUBLY;
            }
            if (fileAtt & others) a_.acc += ROOK_DOUBLED_OPEN_FILE;  // connected along the file
        } else {
            if (enemyWeak & onFile) a_.acc += ROOK_FILE_ENEMY_WEAK_PAWN;
            const Bitboard above = enemyOnFile & Ahead(s);
            if (above) {
                // The nearest pawn ahead is the lowest bit for white and the highest for black,
                // who moves towards lower squares: a black rook on e8 facing pawns on e2 (33) and
                // e4 (35) finds 35. The scan needs a nonempty set, which the test above ensures.
                const int p = Us ? 63 - __builtin_clzll(above) : LowestSquare(above);
                // The table that rewards an own pawn ahead of its rook is read here from the enemy
                // pawn's side, as a deduction.
                a_.acc -= ROOK_PAWN_AHEAD[Rel<THEM>(p)];
                if (!Has(sc_.pawnAttacks[THEM], p)) a_.acc += ROOK_ENEMY_PAWN_AHEAD_UNDEFENDED;
            }
        }
    }
    sc_.pawn.rook[Us] = rookByte;
    sc_.pieceAttacks[Us] |= attacks;
}

// Relies on CompleteAttacks for both colours. Only one queen is scored; further ones still count
// through pieceAttacks and allAttacks.
template <int Us>
void PieceEval<Us>::Queen() {
    const Bitboard queens = Own(QUEEN);
    if (!queens) return;
    // Must be the same queen whose attacks CompleteAttacks put in queenAttacks, which it also
    // takes in lowest-square order.
    const int s = LowestSquare(queens);  // only the first queen in square order
    const int file = s >> 3, rel = Rel<Us>(s);
    const int ek = f_.kingSquare[THEM], ok = f_.kingSquare[Us];
    const Bitboard enemyPawns = sc_.pawns[THEM], ownPawns = sc_.pawns[Us];
    const Bitboard eatt = sc_.pawnAttacks[THEM];
    const Bitboard att = sc_.queenAttacks[Us];
    const Bitboard enemyQueenAtt = sc_.queenAttacks[THEM];
    const Bitboard enemyKingAtt = KingTargets[ek];
    a_.acc += sc_.pawn.queen[Us];
    a_.acc += LineTest(s, Enemy(ROOK), Enemy(BISHOP), QUEEN_LINE_OWN, QUEEN_LINE_ENEMY);
    // Counts squares, not files, though the sum goes to the file accumulator. A square qualifies
    // if the queen could check from it out of reach of enemy pawns, the enemy's first queen and
    // the king.
    a_.files += QUEEN_CHECK_SQUARE * PopCount(att & QueenAttacks(f_, ek) & ~OwnMen() & ~eatt &
                                              ~enemyQueenAtt & ~enemyKingAtt);
    a_.acc += QUEEN_PLACEMENT[sc_.wing[THEM]][rel];
    if (!(enemyPawns & FileMask(file))) a_.acc += QUEEN_FILE_BONUS[sc_.wing[THEM]][file];
    // Not nested under the test above: a weak enemy pawn on the file needs an enemy pawn there.
    if (!(ownPawns & Ahead(s))) {
        a_.acc += QUEEN_FILE_FREE_AHEAD;
        if (sc_.pawn.weak & enemyPawns & FileMask(file)) a_.acc += QUEEN_FILE_ENEMY_WEAK_PAWN;
    }
    // Support: own pawns, the own king, or a rook behind the queen on its file (x-ray).
    Bitboard support = sc_.pawnAttacks[Us] | KingTargets[ok];
    // The queen's attacks on its own file are a rook's from its square.
    const Bitboard fileAtt = att & FileMask(file);
    // A rook behind the queen on an open line supports what she attacks ahead: with a rook on d1
    // and the queen on d4, her squares from d5 upwards count as supported.
    if (fileAtt & Own(ROOK) & Behind(s)) support |= fileAtt & Ahead(s);
    const Bitboard nearKing = KingTargets[ek];
    Files(QUEEN_SUPPORTED_NEAR_KING, att & nearKing & ~OwnMen() & ~eatt & ~enemyQueenAtt & support);
    const Bitboard hit = nearKing & (att | sc_.pawnAttacks[Us]);
    // Squares beside the enemy king that the queen or an own pawn attacks; one that no enemy pawn
    // or first queen covers earns both amounts.
    a_.acc += QUEEN_HITS_NEAR_KING * PopCount(hit) +
              QUEEN_HITS_NEAR_KING_SAFE * PopCount(hit & ~enemyQueenAtt & ~eatt);
    const int wing = sc_.wing[THEM];
    if (wing == 1 || wing == 3) {
        const Bitboard outer = OUTER_FILES[wing];
        const Bitboard wingFiles = wing == 1 ? FileMask(0) | FileMask(1) | FileMask(2)
                                             : FileMask(5) | FileMask(6) | FileMask(7);
        const Bitboard outerPawns = enemyPawns & outer;
        // The pawn must be attacked by queen and pawn together. One defending pawn, or the king,
        // does not spoil the term, but a defending piece or a second pawn does.
        Files(QUEEN_WINS_WING_PAWN, outerPawns & att & sc_.pawnAttacks[Us] &
                                        ~sc_.pieceAttacks[THEM] & ~sc_.pawnAttacks2[THEM]);
        Files(QUEEN_WING_PAWN_ATTACKED, outerPawns & sc_.pawnAttacks[Us] & ~sc_.pawnAttacks[THEM]);
        // Shelter squares: the enemy's second and third ranks on the king's wing.
        const Bitboard shelter = wingFiles & (RelRankMask<THEM>(1) | RelRankMask<THEM>(2));
        Files(-QUEEN_WING_SHELTER_MINOR,
              (Enemy(KNIGHT) | Enemy(BISHOP)) & shelter & ~sc_.pawnAttacks[Us]);
        // Safe: attacked by no enemy man.
        Files(QUEEN_WING_SAFE_TARGET, att & sc_.pawn.targets & outer & ~sc_.allAttacks[THEM]);
    }
    if (file == 0 || file == 7) {
        // A move cannot end on an own man, so all own men are excluded, not only pawns.
        const int safe = PopCount(att & ~OwnMen() & ~enemyQueenAtt & ~eatt & ~enemyKingAtt);
        if (safe == 0) a_.acc -= QUEEN_ON_EDGE_NO_SAFE_SQUARE;
        if (safe == 1) a_.acc -= QUEEN_ON_EDGE_ONE_SAFE_SQUARE;
    }
}

// Adds the line threats and castled pattern for any king, then one branch by its wing. The centre
// branch reads the enemy's allAttacks, so CompleteAttacks must have run.
template <int Us>
void PieceEval<Us>::King() {
    const int k = f_.kingSquare[Us];
    const Bitboard ownPawns = sc_.pawns[Us];
    a_.acc += LineTest(k, Enemy(ROOK) | Enemy(QUEEN), Enemy(BISHOP) | Enemy(QUEEN), KING_LINE_OWN,
                       KING_LINE_ENEMY);
    auto pawn = [&](int file, int rr) { return Has(ownPawns, Sq(file, rr)); };
    auto piece = [&](int type, int file, int rr) { return f_.board[Sq(file, rr)] == (type | Us); };
    // King on g1 with pawns on f2, g2 and h2, or on h1 with pawns on g2 and h2, mirrored for
    // black.
    if ((k == Sq(6, 0) && pawn(5, 1) && pawn(6, 1) && pawn(7, 1)) ||
        (k == Sq(7, 0) && pawn(6, 1) && pawn(7, 1))) {
        if (sc_.endgame) a_.acc -= KING_CASTLED_ENDGAME;
        // With n own rooks on the first rank the sum is n times the rook amount less the fixed
        // deduction.
        a_.acc += -KING_CASTLED_NO_ROOK +
                  KING_CASTLED_PER_FIRST_RANK_ROOK * PopCount(Own(ROOK) & RelRankMask<Us>(0));
    }
    const int wing = sc_.wing[Us];
    const bool firstRank = RelRank<Us>(k) == 0;
    const Bitboard lowRanks = RelBand(0, 3);
    if (wing == 3) {
        // The rook stands between king and edge behind its own pawn, such as king g1, rook h1,
        // pawn h2. A king on h1 beside a rook on g1 is exempt from the first case.
        if (firstRank &&
            ((piece(ROOK, 6, 0) && (ownPawns & FileMask(6) & lowRanks) && k != Sq(7, 0)) ||
             ((piece(ROOK, 7, 0) || piece(ROOK, 7, 1)) && (ownPawns & FileMask(7) & lowRanks))))
            a_.acc -= KING_ROOK_SHUT_IN;
        if (!pawn(6, 1)) {
            // The long light diagonal from the own corner (h1-a8 for white), or f1, f3, h1, h3.
            Bitboard guard = 0;
            for (int i = 0; i < 8; ++i) guard |= Bit(Sq(7 - i, i));
            guard |= Bit(Sq(5, 0)) | Bit(Sq(5, 2)) | Bit(Sq(7, 0)) | Bit(Sq(7, 2));
            if (!(Own(BISHOP) & guard)) a_.acc -= KING_G2_GONE_NO_GUARD_BISHOP;
            // The colour of g2 (light for white; the board flip makes it dark for black).
            const Bitboard g2Colour = Us ? DARK_SQUARES : ~DARK_SQUARES;
            // Every guard square has the colour of g2, so having no bishop of that colour also
            // means no guard: both deductions then apply.
            if (!(Own(BISHOP) & g2Colour)) a_.acc -= KING_G2_GONE_NO_OWN_BISHOP;
            if (Enemy(BISHOP) & g2Colour) a_.acc -= KING_G2_GONE_ENEMY_BISHOP;
        }
        if (!pawn(5, 1) && !(Own(ROOK) & FileMask(5))) a_.acc -= KING_F2_GONE_NO_ROOK;
    } else if (wing == 1) {
        if (firstRank &&
            ((piece(ROOK, 1, 0) && (ownPawns & FileMask(1) & lowRanks) && k != Sq(0, 0)) ||
             ((piece(ROOK, 0, 0) || piece(ROOK, 0, 1)) && (ownPawns & FileMask(0) & lowRanks))))
            a_.acc -= KING_ROOK_SHUT_IN;
    } else if (wing == 2) {
        const int shortRight = Us ? BLACK_SHORT : WHITE_SHORT;
        // Only the short castling right matters here; a king with just the long one gets none of
        // these deductions.
        if (f_.state & shortRight) {
            if (piece(KNIGHT, 6, 0)) a_.acc -= KING_UNCASTLED_KNIGHT_HOME;
            if (piece(BISHOP, 5, 0)) {
                a_.acc -=
                    KING_UNCASTLED_BISHOP_HOME;  // and then, with the bishop on f1, the g2 tests
                if (pawn(6, 1)) {
                    if (f_.board[Sq(4, 1)] != EMPTY) a_.acc -= KING_UNCASTLED_E2_OCCUPIED;
                    if (Has(sc_.allAttacks[THEM], Sq(6, 1))) a_.acc -= KING_UNCASTLED_G2_ATTACKED;
                }
            }
            if (Has(sc_.allAttacks[THEM], Sq(5, 0)) || Has(sc_.allAttacks[THEM], Sq(6, 0))) {
                a_.acc -= KING_UNCASTLED_PATH_ATTACKED;
                if (!(ownPawns & FileMask(4))) a_.acc -= KING_UNCASTLED_NO_OWN_E_PAWN;
                if (!(sc_.pawns[THEM] & FileMask(4))) a_.acc -= KING_UNCASTLED_NO_ENEMY_E_PAWN;
            }
        }
    } else {
        // Endgame: the squares the king reaches in five steps past no blocked own pawn and no
        // square an enemy pawn attacks.
        const Bitboard passable = ~(ownPawns & sc_.pawn.blocked) & ~sc_.pawnAttacks[THEM];
        Bitboard zone = Bit(k);
        // The mask applies to newly reached squares only; the king's own square stays in the zone
        // even if an enemy pawn attacks it.
        for (int i = 0; i < 5; ++i) zone |= KingSteps(zone) & passable;
        const Bitboard enemy = sc_.pawns[THEM];
        const Bitboard fronts = FrontMost<THEM>(enemy);
        // All enemy pawns, plus every square from each file's front pawn to its promotion square:
        // the king may reach the pawn or get in its way.
        const Bitboard paths = enemy | FillForward<THEM>(fronts);
        std::uint8_t files = FilesOf(zone & paths);
        const int bonus =
            KING_ENDGAME_PAWN_REACH +
            (sc_.phase <= KING_ENDGAME_LATE_PHASE ? KING_ENDGAME_PAWN_REACH_LATE : 0) +
            (sc_.phase <= KING_ENDGAME_LATEST_PHASE ? KING_ENDGAME_PAWN_REACH_LATEST : 0);
        // Each file counts once. A file whose front pawn is passed earns the extra on top, even if
        // the king reaches only its path.
        a_.files +=
            bonus * PopCount32(files) +
            KING_ENDGAME_PASSED_REACH * PopCount32(files & FilesOf(fronts & sc_.pawn.passed));
    }
}

// Counts files with an enemy pawn that is attacked by any own man and guarded by neither its king
// nor a pawn; a defending piece is not considered.
template <int Us>
void PieceEval<Us>::Hanging() {
    const Bitboard enemy = sc_.pawns[THEM];
    Files(HANGING_PAWN,
          enemy & sc_.allAttacks[Us] & ~KingTargets[f_.kingSquare[THEM]] & ~sc_.pawnAttacks[THEM]);
}

// Looks for own pieces, not pawns or the king, directly in front of a weak enemy pawn. Rammed
// pawns are excluded, since a pawn already stands there. The table is read from the pawn owner's
// view.
template <int Us>
void PieceEval<Us>::Blockade() {
    const Bitboard weak = sc_.pawn.weak & sc_.pawns[THEM] & ~sc_.rams;
    Bitboard blockers = Forward<THEM>(weak) & Pieces(Us);
    while (blockers) {
        const int s = PopLowest(blockers);
        a_.acc += BLOCKADE_VALUE[Rel<THEM>(s)];
    }
}

// The knights', bishops' and rooks' attacks come from their own terms' loops (the union in
// pieceAttacks); the queens, the king and the pawns complete the sets the later terms read.
template <int Us>
void CompleteAttacks(const Position& f, Scratch& sc) {
    Bitboard q = f.bitboards[QUEEN | Us], qa = 0;
    if (q) qa = QueenAttacks(f, PopLowest(q));  // the first queen's, apart
    Bitboard oq = 0;
    while (q) oq |= QueenAttacks(f, PopLowest(q));
    // Holds the first queen's attacks alone, to match Queen; the others join only the unions
    // below.
    sc.queenAttacks[Us] = qa;
    sc.kingAttacks[Us] = KingTargets[f.kingSquare[Us]];
    sc.pieceAttacks[Us] |= qa | oq;
    // Uses pieceAttacks after the queens were added, so the order of these assignments matters.
    sc.allAttacks[Us] = sc.pieceAttacks[Us] | sc.kingAttacks[Us] | sc.pawnAttacks[Us];
}

}  // namespace

// Expects the caller to have filled sc.pawn; the other scratch sets are built here. It changes
// that copy of the pawn entry as it runs. The trace pointer is used only when Trace is true.
template <bool Trace>
int PieceTerms(const Position& f, Scratch& sc, int scale[2], EvalTrace* trace) {
    FillPawnAttackSets(f, sc);
    sc.levers = 0;
    sc.endgame = (f.state & ENDGAME_PHASE) != 0;
    sc.phase = EvalPhaseOf(f.signature);
    sc.wing[0] = WingOf(f, 0);
    sc.wing[1] = WingOf(f, 1);
    sc.pieceAttacks[0] = sc.pieceAttacks[1] = 0;
    // Supported outposts by file, one record per colour (a rook asks for the enemy's).
    std::uint8_t outposts[2][8];
    // Every file starts without an outpost; Rooks tests for this value before it looks up the
    // board.
    std::fill(&outposts[0][0], &outposts[0][0] + 16, std::uint8_t(NO_SQUARE));

    Accum acc[2];
    PieceEval<0> w(f, sc, acc[0], scale, outposts);
    PieceEval<1> b(f, sc, acc[1], scale, outposts);
    // Runs a term for both colours and, when tracing, credits each with the growth of its two
    // counters, before any wrap to a byte.
    auto group = [&](EvalGroup g, auto&& run) {
        if constexpr (Trace) {
            int before[2] = {acc[0].acc + acc[0].files, acc[1].acc + acc[1].files};
            run();
            for (int c = 0; c < 2; ++c) trace->group[g][c] += acc[c].acc + acc[c].files - before[c];
        } else {
            run();
        }
    };
    group(GROUP_LEVERS, [&] { w.Levers(), b.Levers(); });
    group(GROUP_KNIGHTS, [&] { w.Knights(), b.Knights(); });
    group(GROUP_BISHOPS, [&] { w.Bishops(), b.Bishops(); });
    group(GROUP_BISHOP_PAIR, [&] { w.BishopPair(), b.BishopPair(); });
    group(GROUP_ROOKS, [&] { w.Rooks(), b.Rooks(); });
    // Placed here because pieceAttacks is complete only after the knight, bishop and rook loops of
    // both colours, and the terms that follow read the opponent's sets as well.
    CompleteAttacks<0>(f, sc);
    CompleteAttacks<1>(f, sc);
    group(GROUP_QUEENS, [&] { w.Queen(), b.Queen(); });
    group(GROUP_KINGS, [&] { w.King(), b.King(); });
    group(GROUP_HANGING, [&] { w.Hanging(), b.Hanging(); });
    group(GROUP_BLOCKADE, [&] { w.Blockade(), b.Blockade(); });

    int passedSum = 0;
    Bitboard passed = sc.pawn.passed;
    while (passed) {
        const int s = PopLowest(passed);
        const int term =
            f.board[s] == WHITE_PAWN ? PassedPawnTerm<0>(f, sc, s) : -PassedPawnTerm<1>(f, sc, s);
        passedSum += term;
        // The black term was negated for the sum, so subtracting it stores black's value in its
        // own view.
        if constexpr (Trace) {
            if (f.board[s] == WHITE_PAWN)
                trace->group[GROUP_PASSED][0] += term;
            else
                trace->group[GROUP_PASSED][1] -= term;
        }
    }
    // The cut to a byte comes after the subtraction: 100 against -40 differs by 140 and becomes
    // -116. The two differences are cut separately and the passed-pawn sum not at all, so the
    // total may exceed a byte.
    const int a = std::int8_t(acc[0].acc - acc[1].acc);
    const int files = std::int8_t(acc[0].files - acc[1].files);
    if constexpr (Trace) {
        trace->pieceAcc = a;
        trace->pieceFiles = files;
        trace->passedSum = passedSum;
    }
    return a + passedSum + files;
}

// The template's body is in a source file, so both versions are instantiated here for callers
// elsewhere to link against.
template int PieceTerms<false>(const Position&, Scratch&, int*, EvalTrace*);
template int PieceTerms<true>(const Position&, Scratch&, int*, EvalTrace*);

}  // namespace zuva::eval
