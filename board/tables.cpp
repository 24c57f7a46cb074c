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
constexpr std::uint8_t kRayStop[8] = {
    kEdgeRank8,
    kEdgeRank1,
    kEdgeFileH,
    kEdgeFileA,
    kEdgeFileH | kEdgeRank1,
    kEdgeFileA | kEdgeRank8,
    kEdgeFileH | kEdgeRank8,
    kEdgeFileA | kEdgeRank1,
};
// Knight offsets +6 -6 +10 -10 +15 -15 +17 -17 with the border bits that forbid them.
constexpr std::uint8_t kKnightStop[8] = {
    kEdgeFileH | kEdgeRank12, kEdgeFileA | kEdgeRank78, kEdgeFileH | kEdgeRank78,
    kEdgeFileA | kEdgeRank12, kEdgeFileGH | kEdgeRank1, kEdgeFileAB | kEdgeRank8,
    kEdgeFileGH | kEdgeRank8, kEdgeFileAB | kEdgeRank1,
};

// Line position of a square inside its line's byte, and the square at another position.
int PositionOnLine(int line, Square s) {
    return line == kRankLine ? FileOf(s) : RankOf(s);
}

// The square on s's own line at byte position p, or -1 if p falls outside that line.
Square SquareOnLine(int line, Square s, int p) {
    int f = FileOf(s), r = RankOf(s);
    switch (line) {
        case kFileLine:
            return MakeSquare(f, p);
        case kRankLine:
            return MakeSquare(p, r);
        case kDiagALine: {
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
        LineShift[kFileLine][s] = std::uint8_t(f * 8 + 1);
        LineShift[kRankLine][s] = std::uint8_t(r * 8 + 1);
        LineShift[kDiagALine][s] = std::uint8_t(((f - r) & 7) * 8 + 1);
        LineShift[kDiagBLine][s] = std::uint8_t(((f + r) & 7) * 8 + 1);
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
        if (r == 7) e |= kEdgeRank8;
        if (r == 0) e |= kEdgeRank1;
        if (f == 7) e |= kEdgeFileH;
        if (f == 0) e |= kEdgeFileA;
        if (r >= 6) e |= kEdgeRank78;
        if (r <= 1) e |= kEdgeRank12;
        if (f >= 6) e |= kEdgeFileGH;
        if (f <= 1) e |= kEdgeFileAB;
        SquareEdgeFlags[s] = e;
    }
    for (Square s = 0; s < 64; ++s) {
        Bitboard knight = 0, king = 0, rook = 0, bishop = 0;
        for (int i = 0; i < 8; ++i) {
            if (!(SquareEdgeFlags[s] & kKnightStop[i])) knight |= SquareBit[s + kKnightOffset[i]];
            if (!(SquareEdgeFlags[s] & kRayStop[i])) king |= SquareBit[s + kDirectionOffset[i]];
        }
        for (int d = 0; d < 8; ++d) {
            Bitboard ray = 0;
            for (Square t = s; !(SquareEdgeFlags[t] & kRayStop[d]);) {
                t += kDirectionOffset[d];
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
        PawnAttackers[kWhite][s] = white;
        PawnAttackers[kBlack][s] = black;
        for (int colour = 0; colour < 2; ++colour) {
            Bitboard mask = 0;
            for (Square t = 0; t < 64; ++t) {
                int ahead = colour == kWhite ? RankOf(t) - r : r - RankOf(t);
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
                DirectionIndex[t][o] = kNotAligned;
                continue;
            }
            std::uint8_t rel = 0;
            if (adf == adr) rel |= kRelDiagonal;
            if (df == 0 || dr == 0) rel |= kRelStraight;
            if ((adf == 1 && adr == 2) || (adf == 2 && adr == 1)) rel |= kRelKnight;
            if (adf <= 1 && adr <= 1) rel |= kRelAdjacent;
            if (dr == 1 && adf <= 1) rel |= kRelWhiteStep;
            if (dr == -1 && adf <= 1) rel |= kRelBlackStep;
            if ((RankOf(o) == 1 && dr == 2 && df == 0) || (o == kE1 && (t == kG1 || t == kC1)))
                rel |= kRelWhiteSpecial;
            if ((RankOf(o) == 6 && dr == -2 && df == 0) || (o == kE8 && (t == kG8 || t == kC8)))
                rel |= kRelBlackSpecial;
            MoveRelation[o][t] = rel;
            if (adf != adr && df != 0 && dr != 0) DirectionIndex[t][o] = kNotAligned;
        }
    }
    // Every move ends the en-passant chance; a move from or to a king's or rook's home square
    // ends the castling it served.
    struct RightsLost {
        Square square;
        std::uint8_t rights;
    };
    constexpr RightsLost kRightsLost[] = {
        {kA1, kWhiteLong}, {kE1, kWhiteShort | kWhiteLong}, {kH1, kWhiteShort},
        {kA8, kBlackLong}, {kE8, kBlackShort | kBlackLong}, {kH8, kBlackShort},
    };
    for (Square s = 0; s < 64; ++s) CastleKeepMask[s] = std::uint8_t(~kEnPassantPossible);
    for (const RightsLost& r : kRightsLost) CastleKeepMask[r.square] &= std::uint8_t(~r.rights);
    BuildLineTables();
    BuildMaterialTables();
}

}  // namespace

void BuildStaticTables() {
    static std::once_flag once;
    std::call_once(once, BuildOnce);
}

}  // namespace zuva::board
