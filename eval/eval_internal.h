// Shared pieces of the evaluation: colour-relative bitboard helpers and the per-evaluation
// scratch sets. Every term is written once for colour Us and mirrored for black.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "board/tables.h"
#include "eval/eval_frame.h"
#include "eval/eval_trace.h"
#include "eval/pawn_hash.h"

namespace zuva::eval {

using namespace board;  // the evaluation is written in the board's vocabulary

// The pawn and piece terms count in units of TERM_UNIT score points.
constexpr int TERM_UNIT = 8;

// Scale factors: the side ahead's factor multiplies the score, SCALE_ONE meaning 1.0.
constexpr int SCALE_SHIFT = 7;
constexpr int SCALE_ONE = 1 << SCALE_SHIFT;
constexpr int SCALE_LOWEST = 8;  // the factor of a side that can hardly win
constexpr int SCALE_HIGHEST = 255;
// Each evaluation starts both factors at SCALE_START plus half the phase: 113 with no pieces on
// the board, 150 with all of them.
constexpr int SCALE_START = 113;
// Material counts (MATERIAL_PHASE_BASE - phase) / SCALE_ONE of its value: more as pieces leave.
constexpr int MATERIAL_PHASE_BASE = 180;

constexpr Bitboard RANK1 = 0x0101010101010101ull;  // rank index 0 of every file
constexpr Bitboard RANK8 = RANK1 << 7;
constexpr Bitboard FILE_A = 0xFFull;
constexpr Bitboard RankMask(int r) {
    return RANK1 << r;
}
constexpr Bitboard FileMask(int f) {
    return FILE_A << (8 * f);
}
constexpr Bitboard DARK_SQUARES = 0xAA55AA55AA55AA55ull;  // a1 = bit 0 is dark: (file + rank) even
constexpr int SquareColour(int s) {
    return ((s >> 3) + s) & 1;
}  // 0 dark, 1 light
constexpr Bitboard Bit(int s) {
    return Bitboard{1} << s;
}
constexpr bool Has(Bitboard b, int s) {
    return (b >> s) & 1;
}

// Ranks relative to Us: rank 0 is Us's first rank.
template <int Us>
constexpr int RelRank(int s) {
    return RelativeRankOf(Us, s);
}
template <int Us>
constexpr int Rel(int s) {
    return RelativeSquare(Us, s);
}
template <int Us>
constexpr Bitboard RelRankMask(int r) {
    return RankMask(RelativeRank(Us, r));
}
// One step towards Us's last rank, no wrap between files.
template <int Us>
constexpr Bitboard Forward(Bitboard b) {
    return Us ? (b >> 1) & ~RANK8 : (b << 1) & ~RANK1;
}
template <int Us>
constexpr Bitboard Backward(Bitboard b) {
    return Forward<Us ^ 1>(b);
}
template <int Us>
constexpr int ForwardStep() {
    return Us ? -1 : 1;
}
constexpr Bitboard EastOne(Bitboard b) {
    return b << 8;
}
constexpr Bitboard WestOne(Bitboard b) {
    return b >> 8;
}
constexpr Bitboard Beside(Bitboard b) {
    return EastOne(b) | WestOne(b);
}
// Squares attacked by pawns of colour Us standing on b.
template <int Us>
constexpr Bitboard PawnAttacks(Bitboard b) {
    return Beside(Forward<Us>(b));
}
template <int Us>
constexpr Bitboard PawnAttacksTwice(Bitboard b) {
    return EastOne(Forward<Us>(b)) & WestOne(Forward<Us>(b));
}
// b and every square ahead of it on its file.
template <int Us>
constexpr Bitboard FillForward(Bitboard b) {
    if (Us == 0) {
        b |= (b << 1) & ~RANK1;
        b |= (b << 2) & ~(RANK1 | RANK1 << 1);
        b |= (b << 4) & ~(RANK1 * 0x0F);
    } else {
        b |= (b >> 1) & ~RANK8;
        b |= (b >> 2) & ~(RANK8 | RANK8 >> 1);
        b |= (b >> 4) & ~(RANK1 * 0xF0);
    }
    return b;
}
template <int Us>
constexpr Bitboard FillBackward(Bitboard b) {
    return FillForward<Us ^ 1>(b);
}
// One bit per file (bit f) holding any square of b.
#if defined(__i386__)
// A 32-bit target multiplies 64 bits in three steps: each half gathers its four files alone.
constexpr std::uint8_t FilesOf(Bitboard b) {
    std::uint32_t low = std::uint32_t(b), high = std::uint32_t(b >> 32);
    low |= low >> 4;
    high |= high >> 4;
    low |= low >> 2;
    high |= high >> 2;
    low |= low >> 1;
    high |= high >> 1;
    low &= 0x01010101u;
    high &= 0x01010101u;
    return std::uint8_t((low * 0x01020408u) >> 24 | ((high * 0x01020408u) >> 24) << 4);
}
#else
constexpr std::uint8_t FilesOf(Bitboard b) {
    b |= b >> 4;
    b |= b >> 2;
    b |= b >> 1;
    b &= RANK1;
    return std::uint8_t((b * 0x0102040810204080ull) >> 56);
}
#endif
// The high bit of every file (byte) of b holding a square: a byte's high bit after the add is
// set exactly when one of its low seven bits is, and no carry crosses into the next byte.
constexpr Bitboard FileFlags(Bitboard b) {
    constexpr Bitboard LOW7 = 0x7F7F7F7F7F7F7F7Full;
    return (((b & LOW7) + LOW7) | b) & ~LOW7;
}
// The number of files of b holding a square.
constexpr int FileCount(Bitboard b) {
    return PopCount(FileFlags(b));
}
// Every square of the files holding a square of b: each flag less one fills the rest of its byte.
constexpr Bitboard FileFill(Bitboard b) {
    const Bitboard flags = FileFlags(b);
    return flags | (flags - (flags >> 7));
}
// Every square of the files in the mask.
constexpr Bitboard FilesToSquares(std::uint8_t files) {
    Bitboard b = files;
    b = (b | b << 28) & 0x0000000F0000000Full;
    b = (b | b << 14) & 0x0003000300030003ull;
    b = (b | b << 7) & 0x0101010101010101ull;
    return b * 0xFF;
}
// The most advanced man of b on each file, seen from Us.
template <int Us>
constexpr Bitboard FrontMost(Bitboard b) {
    return b & ~FillBackward<Us>(Backward<Us>(b));
}
template <int Us>
constexpr Bitboard RearMost(Bitboard b) {
    return FrontMost<Us ^ 1>(b);
}
constexpr Bitboard AdjacentFiles(Bitboard b) {
    Bitboard f = FileFill(b);
    return Beside(f);
}

// The squares ahead of each square on its file, seen from Us, and those on the two files beside.
template <int Us>
constexpr std::array<Bitboard, 64> AHEAD_SQUARES = [] {
    std::array<Bitboard, 64> t{};
    for (int s = 0; s < 64; ++s) t[s] = FillForward<Us>(Forward<Us>(Bit(s)));
    return t;
}();
template <int Us>
constexpr std::array<Bitboard, 64> ADJACENT_AHEAD_SQUARES = [] {
    std::array<Bitboard, 64> t{};
    for (int s = 0; s < 64; ++s) t[s] = Beside(AHEAD_SQUARES<Us>[s]);
    return t;
}();

inline int Distance(int a, int b) {
    return SquareDistance[a][b];
}

constexpr int NO_SQUARE = 64;

// King wing by king file; ENDGAME_WING in the endgame. Tables by wing have a row for each.
enum : int { ENDGAME_WING = 0, QUEENSIDE_WING = 1, CENTRE_WING = 2, KINGSIDE_WING = 3 };
inline int WingOf(const Position& f, int colour) {
    if (f.state & ENDGAME_PHASE) return ENDGAME_WING;
    static constexpr std::uint8_t WING[8] = {QUEENSIDE_WING, QUEENSIDE_WING, QUEENSIDE_WING,
                                             CENTRE_WING,    CENTRE_WING,    KINGSIDE_WING,
                                             KINGSIDE_WING,  KINGSIDE_WING};
    return WING[f.kingSquare[colour] >> 3];
}

// Sets built once per evaluation and shared by the terms. They live on the evaluating thread's
// stack: per-thread, allocation-free scratch that needs nothing of the caller.
// Both colours' pawns and their attacks: where the pawn stage and the piece stage both start.
struct PawnAttackSets {
    Bitboard pawns[2];
    Bitboard pawnAttacks[2];
    Bitboard pawnAttacks2[2];  // squares attacked by two pawns
    Bitboard pawnsAttacked;    // pawns of either colour attacked by an enemy pawn
    Bitboard rams;             // pawns blocked head-on (both pawns of each pair)
};

inline void FillPawnAttackSets(const Position& f, PawnAttackSets& p) {
    p.pawns[0] = f.bitboards[WHITE_PAWN];
    p.pawns[1] = f.bitboards[BLACK_PAWN];
    p.pawnAttacks[0] = PawnAttacks<0>(p.pawns[0]);
    p.pawnAttacks[1] = PawnAttacks<1>(p.pawns[1]);
    p.pawnAttacks2[0] = PawnAttacksTwice<0>(p.pawns[0]);
    p.pawnAttacks2[1] = PawnAttacksTwice<1>(p.pawns[1]);
    p.pawnsAttacked = (p.pawns[0] & p.pawnAttacks[1]) | (p.pawns[1] & p.pawnAttacks[0]);
    p.rams = (p.pawns[0] & Backward<0>(p.pawns[1])) | (p.pawns[1] & Forward<0>(p.pawns[0]));
}

struct Scratch : PawnAttackSets {
    PawnEntry pawn;  // working copy of the pawn entry (rook bytes are lowered per rook)
    Bitboard queenAttacks[2];
    Bitboard kingAttacks[2];
    Bitboard pieceAttacks[2];  // knights, bishops, rooks and every queen
    Bitboard allAttacks[2];
    Bitboard levers;          // both colours' lever squares
    std::uint8_t outpost[8];  // supported outpost square per file, NO_SQUARE when none
    int wing[2];
    bool endgame;
    int phase;
};

// Piece-term accumulators of one colour, own view: the signed byte accumulator and the sum of
// its per-file counters. The piece terms are byte sums, and the two wrap modulo 256 on purpose:
// a sum past 127 units, which only boards with far more pieces than a game holds can build,
// turns negative instead of growing, as it always has; a wider sum would score those boards,
// and so the search's tree, differently. Counted in ints, they are cut to signed bytes only
// where PieceTerms takes their differences, so only their values modulo 256 are ever read.
struct Accum {
    int acc = 0;
    int files = 0;
};

// Pawn structure on a table miss (fills every field of the entry but check).
void PawnStage(const Position& position, PawnEntry& entry, EvalTrace* trace);

// Piece-dependent term of a passed pawn of colour Us on square s (units of 8, own view).
template <int Us>
int PassedPawnTerm(const Position& position, const Scratch& sc, int s);

// Piece terms: everything after the pawn entry. Returns their sum (white's view): the differences
// of the accumulators and of the file counters, each taken as a signed byte, plus the passed-pawn
// terms. May lower scale factors.
template <bool Trace>
int PieceTerms(const Position& position, Scratch& sc, int scale[2], EvalTrace* trace);

}  // namespace zuva::eval
