// A position with its incremental keys and material, and the record it is exchanged as.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace zuva::board {

// A position with everything derived from it that MakeMove keeps up to date: the piece boards,
// the rotated occupancy, the keys, the material and the check information.
struct Position {
    PieceCode board[64];
    Bitboard bitboards[14];  // 0 white, 1 black, 2..13 by piece code
    Bitboard occupied;       // the four occupancy boards side by side, in the order of Line
    Bitboard occupiedRanks;
    Bitboard occupiedDiagA;
    Bitboard occupiedDiagB;
    std::uint64_t key;        // baseKey with the state key of state & KEYED_STATE
    std::uint64_t baseKey;    // the men alone
    std::uint64_t signature;  // MaterialSignature (board/material.h)
    std::uint32_t pawnKingKey;
    std::int32_t materialScore;  // from the view of the side that made lastMove
    Move lastMove;
    std::uint8_t state;
    std::uint8_t side;
    std::uint8_t checker;  // NO_CHECKER, a square, or DOUBLE_CHECK
    std::uint8_t kingSquare[2];
    std::uint8_t halfmoveClock;
    // Grows with every move by how much it may have changed the evaluation; the evaluation sets
    // it back to 0 when it has seen the whole position, and picks its lazy margin by it.
    std::uint8_t marginIndex;

    int Us() const { return side; }
    int Them() const { return side ^ 1; }
    bool InCheck() const { return checker != NO_CHECKER; }
};

// 68 bytes: the position as search control hands it in and gets it back.
struct PositionRecord {
    PieceCode board[64];
    std::uint8_t side;
    std::uint8_t enPassant;  // target square, 0 when none
    std::uint8_t castling;   // state bits 0-3
    std::uint8_t spare;
};
static_assert(sizeof(PositionRecord) == 68);

PositionRecord StartPositionRecord();

// Derives bitboards, occupancy, kings, checker, keys, pawnKingKey, materialScore and
// signature of a position from its board, side and state alone.
void DeriveFromBoard(Position& f);

// nullptr if the record is one the board can work with, else why not.
const char* CheckRecord(const PositionRecord& record);

}  // namespace zuva::board
