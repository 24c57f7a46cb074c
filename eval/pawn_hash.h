// The pawn hash table: 64-byte entries shared by all search threads without locks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/keys.h"
#include "board/position.h"

namespace zuva::eval {

// The pawn stage's result as the evaluation reads it (the 64-byte entry layout).
struct PawnEntry {
    std::uint16_t check;
    std::int16_t score8;           // pawn score x 8, white's view
    std::uint8_t bishopColour[4];  // white dark, white light, black dark, black light
    board::Bitboard passed;
    board::Bitboard weak;
    board::Bitboard targets;
    board::Bitboard blocked;
    board::Bitboard underFire;
    std::int8_t knight;
    std::int8_t spare1;
    std::int8_t rook[2];   // always 0 when stored
    std::int8_t queen[2];  // white, black
    std::int8_t spare2[2];
    std::uint8_t pawnFiles[2];    // one bit per file holding pawns of that colour
    std::uint8_t passedFiles[2];  // files holding passed pawns
    std::int8_t scaleDelta[2];
    std::uint8_t spare3[2];
};
static_assert(sizeof(PawnEntry) == 64);

// One slot of the table's memory, read and written word by word.
struct alignas(64) PawnSlot {
    std::uint32_t words[16];
};

// A view of memory owned by the caller; count is a power of two (0: no table, every probe misses).
struct PawnTable {
    PawnSlot* slots = nullptr;
    std::size_t count = 0;
};

// The largest power-of-two table that fits in `bytes` of 64-byte aligned memory.
PawnTable MakePawnTable(void* memory, std::size_t bytes);
void ClearPawnTable(PawnTable table);

// Pawns and kings plus castling rights and the endgame bit (not the en passant bit).
inline std::uint32_t PawnHashKey(const board::Position& position) {
    // State keys read as 32-bit words: word n is the low half of key n/2 for even n.
    unsigned n = position.state & board::CASTLING_AND_PHASE;
    std::uint64_t k = board::STATE_KEYS[n >> 1];
    std::uint32_t word = (n & 1) ? std::uint32_t(k >> 32) : std::uint32_t(k);
    return position.pawnKingKey ^ word;
}

// Starts loading the slot a probe of key will read.
inline void PrefetchPawnSlot(PawnTable table, std::uint32_t key) {
    if (table.count) __builtin_prefetch(&table.slots[key & (table.count - 1)]);
}

// A torn or foreign entry reads as a miss.
bool ProbePawnTable(PawnTable table, std::uint32_t key, PawnEntry& out);
void StorePawnEntry(PawnTable table, std::uint32_t key, const PawnEntry& entry);

}  // namespace zuva::eval
