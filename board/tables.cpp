#include "board/tables.h"

#include <cstdlib>
#include <mutex>

#include "board/material.h"

namespace zuva::board {

Bitboard SquareBit[64];
Bitboard SquareClear[64];
Bitboard RankMajorBit[64];
Bitboard DiagABit[64];
Bitboard DiagBBit[64];
alignas(32) Bitboard OccupancyBits[64][4];
std::uint8_t SquareEdgeFlags[64];
Bitboard KnightTargets[64];
Bitboard KingTargets[64];
Bitboard PawnAttackers[2][64];
Bitboard RookRays[64];
Bitboard BishopRays[64];
Bitboard LineAttackTables[4][64][64];
std::uint8_t LineShift[4][64];
Bitboard Between[64][64];
std::uint8_t DirectionIndex[64][64];
std::uint8_t MoveRelation[64][64];
std::uint8_t CastleKeepMask[64];
std::uint8_t SquareDistance[64][64];
Bitboard PassedPushMask[2][64];

namespace {

// Edge flags that forbid a step in each ray direction.
constexpr std::uint8_t RAY_STOP[8] = {
    EDGE_RANK8,
    EDGE_RANK1,
    EDGE_FILE_H,
    EDGE_FILE_A,
    EDGE_FILE_H | EDGE_RANK1,
    EDGE_FILE_A | EDGE_RANK8,
    EDGE_FILE_H | EDGE_RANK8,
    EDGE_FILE_A | EDGE_RANK1,
};
// Knight offsets +6 -6 +10 -10 +15 -15 +17 -17 with the border bits that forbid them.
constexpr std::uint8_t KNIGHT_STOP[8] = {
    EDGE_FILE_H | EDGE_RANK12, EDGE_FILE_A | EDGE_RANK78, EDGE_FILE_H | EDGE_RANK78,
    EDGE_FILE_A | EDGE_RANK12, EDGE_FILE_GH | EDGE_RANK1, EDGE_FILE_AB | EDGE_RANK8,
    EDGE_FILE_GH | EDGE_RANK8, EDGE_FILE_AB | EDGE_RANK1,
};

// Line position of a square inside its line's byte, and the square at another position.
int PositionOnLine(int line, Square s) {
    return line == RANK_LINE ? FileOf(s) : RankOf(s);
}

// The square on s's own line at byte position p, or -1 if p falls outside that line.
Square SquareOnLine(int line, Square s, int p) {
    int f = FileOf(s), r = RankOf(s);
    switch (line) {
        case FILE_LINE:
            return MakeSquare(f, p);
        case RANK_LINE:
            return MakeSquare(p, r);
        case DIAG_A_LINE: {
            int nf = f + (p - r);
            return nf < 0 || nf > 7 ? -1 : MakeSquare(nf, p);
        }
        default: {
            int nf = f - (p - r);
            return nf < 0 || nf > 7 ? -1 : MakeSquare(nf, p);
        }
    }
}

void BuildLineTables() {
    for (Square s = 0; s < 64; ++s) {
        int f = FileOf(s), r = RankOf(s);
        LineShift[FILE_LINE][s] = std::uint8_t(f * 8 + 1);
        LineShift[RANK_LINE][s] = std::uint8_t(r * 8 + 1);
        LineShift[DIAG_A_LINE][s] = std::uint8_t(((f - r) & 7) * 8 + 1);
        LineShift[DIAG_B_LINE][s] = std::uint8_t(((f + r) & 7) * 8 + 1);
        for (int line = 0; line < 4; ++line) {
            int p = PositionOnLine(line, s);
            for (int state = 0; state < 64; ++state) {
                unsigned occ = unsigned(state) << 1;
                Bitboard reached = 0;
                for (int step : {1, -1}) {
                    for (int q = p + step; q >= 0 && q < 8; q += step) {
                        Square t = SquareOnLine(line, s, q);
                        if (t < 0) break;
                        reached |= Bitboard(1) << t;
                        if (occ >> q & 1) break;
                    }
                }
                LineAttackTables[line][s][state] = reached;
            }
        }
    }
}

void BuildOnce() {
    for (Square s = 0; s < 64; ++s) {
        int f = FileOf(s), r = RankOf(s);
        SquareBit[s] = Bitboard(1) << s;
        SquareClear[s] = ~SquareBit[s];
        RankMajorBit[s] = Bitboard(1) << (r * 8 + f);
        DiagABit[s] = Bitboard(1) << (((f - r) & 7) * 8 + r);
        DiagBBit[s] = Bitboard(1) << (((f + r) & 7) * 8 + r);
        OccupancyBits[s][0] = SquareBit[s];
        OccupancyBits[s][1] = RankMajorBit[s];
        OccupancyBits[s][2] = DiagABit[s];
        OccupancyBits[s][3] = DiagBBit[s];
        std::uint8_t e = 0;
        if (r == 7) e |= EDGE_RANK8;
        if (r == 0) e |= EDGE_RANK1;
        if (f == 7) e |= EDGE_FILE_H;
        if (f == 0) e |= EDGE_FILE_A;
        if (r >= 6) e |= EDGE_RANK78;
        if (r <= 1) e |= EDGE_RANK12;
        if (f >= 6) e |= EDGE_FILE_GH;
        if (f <= 1) e |= EDGE_FILE_AB;
        SquareEdgeFlags[s] = e;
    }
    for (Square s = 0; s < 64; ++s) {
        Bitboard knight = 0, king = 0, rook = 0, bishop = 0;
        for (int i = 0; i < 8; ++i) {
            if (!(SquareEdgeFlags[s] & KNIGHT_STOP[i])) knight |= SquareBit[s + KNIGHT_OFFSET[i]];
            if (!(SquareEdgeFlags[s] & RAY_STOP[i])) king |= SquareBit[s + DIRECTION_OFFSET[i]];
        }
        for (int d = 0; d < 8; ++d) {
            Bitboard ray = 0;
            for (Square t = s; !(SquareEdgeFlags[t] & RAY_STOP[d]);) {
                t += DIRECTION_OFFSET[d];
                ray |= SquareBit[t];
                DirectionIndex[t][s] = std::uint8_t(d);
                Between[s][t] = ray & ~SquareBit[t];
            }
            if (d < 4)
                rook |= ray;
            else
                bishop |= ray;
        }
        KnightTargets[s] = knight;
        KingTargets[s] = king;
        RookRays[s] = rook;
        BishopRays[s] = bishop;
    }
    for (Square s = 0; s < 64; ++s) {
        int f = FileOf(s), r = RankOf(s);
        Bitboard white = 0, black = 0;  // pawn origins attacking s
        if (r > 0) {
            if (f > 0) white |= SquareBit[s - 9];
            if (f < 7) white |= SquareBit[s + 7];
        }
        if (r < 7) {
            if (f > 0) black |= SquareBit[s - 7];
            if (f < 7) black |= SquareBit[s + 9];
        }
        PawnAttackers[WHITE][s] = white;
        PawnAttackers[BLACK][s] = black;
        for (int colour = 0; colour < 2; ++colour) {
            Bitboard mask = 0;
            for (Square t = 0; t < 64; ++t) {
                int ahead = colour == WHITE ? RankOf(t) - r : r - RankOf(t);
                int df = std::abs(FileOf(t) - f);
                if ((df == 0 && ahead >= 1) || (df == 1 && ahead >= 2)) mask |= SquareBit[t];
            }
            PassedPushMask[colour][s] = mask;
        }
    }
    for (Square o = 0; o < 64; ++o) {
        for (Square t = 0; t < 64; ++t) {
            int df = FileOf(t) - FileOf(o), dr = RankOf(t) - RankOf(o);
            int adf = std::abs(df), adr = std::abs(dr);
            SquareDistance[o][t] = std::uint8_t(adf > adr ? adf : adr);
            if (o == t) {
                MoveRelation[o][t] = 0;
                DirectionIndex[t][o] = NOT_ALIGNED;
                continue;
            }
            std::uint8_t rel = 0;
            if (adf == adr) rel |= REL_DIAGONAL;
            if (df == 0 || dr == 0) rel |= REL_STRAIGHT;
            if ((adf == 1 && adr == 2) || (adf == 2 && adr == 1)) rel |= REL_KNIGHT;
            if (adf <= 1 && adr <= 1) rel |= REL_ADJACENT;
            if (dr == 1 && adf <= 1) rel |= REL_WHITE_STEP;
            if (dr == -1 && adf <= 1) rel |= REL_BLACK_STEP;
            if ((RankOf(o) == 1 && dr == 2 && df == 0) || (o == E1 && (t == G1 || t == C1)))
                rel |= REL_WHITE_SPECIAL;
            if ((RankOf(o) == 6 && dr == -2 && df == 0) || (o == E8 && (t == G8 || t == C8)))
                rel |= REL_BLACK_SPECIAL;
            MoveRelation[o][t] = rel;
            if (adf != adr && df != 0 && dr != 0) DirectionIndex[t][o] = NOT_ALIGNED;
        }
    }
    // Every move ends the en-passant chance; a move from or to a king's or rook's home square
    // ends the castling it served.
    struct RightsLost {
        Square square;
        std::uint8_t rights;
    };
    constexpr RightsLost RIGHTS_LOST[] = {
        {A1, WHITE_LONG}, {E1, WHITE_SHORT | WHITE_LONG}, {H1, WHITE_SHORT},
        {A8, BLACK_LONG}, {E8, BLACK_SHORT | BLACK_LONG}, {H8, BLACK_SHORT},
    };
    for (Square s = 0; s < 64; ++s) CastleKeepMask[s] = std::uint8_t(~EN_PASSANT_POSSIBLE);
    for (const RightsLost& r : RIGHTS_LOST) CastleKeepMask[r.square] &= std::uint8_t(~r.rights);
    BuildLineTables();
    BuildMaterialTables();
}

}  // namespace

void BuildStaticTables() {
    static std::once_flag once;
    std::call_once(once, BuildOnce);
}

}  // namespace zuva::board
