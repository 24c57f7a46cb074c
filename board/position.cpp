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
    constexpr PieceCode BACK_RANK[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
    for (int file = 0; file < 8; ++file) {
        r.board[MakeSquare(file, 0)] = BACK_RANK[file];
        r.board[MakeSquare(file, 1)] = WHITE_PAWN;
        r.board[MakeSquare(file, 6)] = BLACK_PAWN;
        r.board[MakeSquare(file, 7)] = PieceCode(BACK_RANK[file] + 1);
    }
    r.castling = 15;
    return r;
}

void DeriveFromBoard(Position& f) {
    std::memset(f.bitboards, 0, sizeof f.bitboards);
    f.occupied = f.occupiedRanks = f.occupiedDiagA = f.occupiedDiagB = 0;
    f.baseKey = 0;
    f.pawnKingKey = 0;
    f.signature = 0;
    std::int32_t s = 0;
    for (Square sq = 0; sq < 64; ++sq) {
        PieceCode c = f.board[sq];
        if (c == EMPTY) continue;
        f.bitboards[c] |= SquareBit[sq];
        f.bitboards[ColourOf(c)] |= SquareBit[sq];
        ToggleOccupancy(f, sq);
        if (TypeOf(c) == KING) f.kingSquare[ColourOf(c)] = std::uint8_t(sq);
        f.baseKey ^= PIECE_KEYS[c][sq];
        if (TypeOf(c) == PAWN || TypeOf(c) == KING)
            f.pawnKingKey ^= std::uint32_t(PIECE_KEYS[c][sq]);
        f.signature += SIGNATURE_CONTRIBUTION[c];
        std::int32_t v = PIECE_VALUE[c] + PieceSquareTable[c][sq];
        s += ColourOf(c) == WHITE ? v : -v;
    }
    ComputeCheckInfo(f);
    f.key = f.baseKey ^ STATE_KEYS[f.state & KEYED_STATE];
    f.materialScore = (f.side == BLACK ? s : -s) - TEMPO;
}

const char* CheckRecord(const PositionRecord& r) {
    int kings[2] = {0, 0};
    for (Square s = 0; s < 64; ++s) {
        PieceCode c = r.board[s];
        if (c == 1 || c > BLACK_KING) return "unknown piece code";
        if (TypeOf(c) == KING) ++kings[ColourOf(c)];
        if (TypeOf(c) == PAWN && (RankOf(s) == 0 || RankOf(s) == 7))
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
