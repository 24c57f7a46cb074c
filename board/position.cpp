#include "board/position.h"

#include <algorithm>
#include <cstring>

#include "board/attacks.h"
#include "board/keys.h"
#include "board/material.h"
#include "board/tables.h"

namespace zuva::board {

PositionRecord StartPositionRecord() {
    PositionRecord r{};
    constexpr PieceCode kBackRank[8] = {kRook, kKnight, kBishop, kQueen,
                                        kKing, kBishop, kKnight, kRook};
    for (int file = 0; file < 8; ++file) {
        r.board[MakeSquare(file, 0)] = kBackRank[file];
        r.board[MakeSquare(file, 1)] = kWhitePawn;
        r.board[MakeSquare(file, 6)] = kBlackPawn;
        r.board[MakeSquare(file, 7)] = PieceCode(kBackRank[file] + 1);
    }
    r.castling = 15;
    return r;
}

void DeriveFromBoard(Position& f) {
    std::memset(f.bitboards, 0, sizeof f.bitboards);
    f.occupied = f.occupied_ranks = f.occupied_diag_a = f.occupied_diag_b = 0;
    f.base_key = 0;
    f.pawn_king_key = 0;
    f.signature = 0;
    std::int32_t s = 0;
    for (Square sq = 0; sq < 64; ++sq) {
        PieceCode c = f.board[sq];
        if (c == kEmpty) continue;
        f.bitboards[c] |= SquareBit[sq];
        f.bitboards[ColourOf(c)] |= SquareBit[sq];
        ToggleOccupancy(f, sq);
        if (TypeOf(c) == kKing) f.king_square[ColourOf(c)] = std::uint8_t(sq);
        f.base_key ^= PieceKeys[c][sq];
        if (TypeOf(c) == kPawn || TypeOf(c) == kKing)
            f.pawn_king_key ^= std::uint32_t(PieceKeys[c][sq]);
        f.signature += SignatureContribution[c];
        std::int32_t v = PieceValue[c] + PieceSquareTable[c][sq];
        s += ColourOf(c) == kWhite ? v : -v;
    }
    ComputeCheckInfo(f);
    f.key = f.base_key ^ StateKeys[f.state & kKeyedState];
    f.material_score = (f.side == kBlack ? s : -s) - kTempo;
}

const char* CheckRecord(const PositionRecord& r) {
    int kings[2] = {0, 0};
    for (Square s = 0; s < 64; ++s) {
        PieceCode c = r.board[s];
        if (c == 1 || c > kBlackKing) return "unknown piece code";
        if (TypeOf(c) == kKing) ++kings[ColourOf(c)];
        if (TypeOf(c) == kPawn && (RankOf(s) == 0 || RankOf(s) == 7))
            return "pawn on the first or last rank";
    }
    if (kings[0] != 1 || kings[1] != 1) return "each side needs exactly one king";
    if (r.side > 1) return "side to move must be 0 or 1";
    // The side that just moved must not be in check.
    Position probe{};
    std::memcpy(probe.board, r.board, 64);
    probe.side = r.side;
    BuildStaticTables();
    DeriveFromBoard(probe);
    if (LeftKingInCheck(probe)) return "the side not to move is in check";
    return nullptr;
}

}  // namespace zuva::board
