// The pawn score and the piece terms of positions already evaluated, by the men, castling rights
// and endgame bit: the search meets the same positions again (iterative deepening, the null move
// and the other pre-searches, re-searches), and the piece terms are the evaluation's costliest
// part. A hit also spares the pawn table's probe and its cache miss. One cache per search thread,
// read and written without locks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "board/keys.h"
#include "board/position.h"

namespace zuva::eval {

// Word 0 holds the check XOR word 1, so an entry read half before and half after another store
// fails the check.
struct alignas(16) PieceEntry {
    std::uint64_t words[2];
};

// Two entries in half a cache line: a probe reads both, a store puts its entry first and moves
// the first to second place.
struct alignas(32) PieceSlot {
    PieceEntry ways[2];
};

// A view of memory owned by the caller; count is a power of two (0: no cache, every probe
// misses).
struct PieceCache {
    PieceSlot* slots = nullptr;
    std::size_t count = 0;
};

// The largest power-of-two cache that fits in `bytes` of 32-byte aligned memory, cleared.
PieceCache MakePieceCache(void* memory, std::size_t bytes);
void ClearPieceCache(PieceCache cache);

// Everything the evaluation takes from the pawn entry and the piece terms, for the scale factors
// it held before the pawn entry's deltas.
struct CachedTerms {
    int pawnScore8;     // the pawn entry's score8
    int pawnScale[2];   // the factors with the pawn entry's deltas
    int terms;          // what PieceTerms returned, handed pawnScale
    int pieceScale[2];  // what PieceTerms left of pawnScale
};

namespace piece_cache_detail {

// Word 1: the terms, the pawn score, and the factors after the pawn entry and after the piece
// terms (each within 8..255).
constexpr int PAWN_SCORE_SHIFT = 16;
constexpr int PAWN_SCALE_SHIFT = 32;
constexpr int PIECE_SCALE_SHIFT = 48;
// The factors handed in and a digest of the occupancy (beyond the key, against collisions) go
// to the key's top bits, above any index bits, so the one check covers all three.
constexpr int OCCUPANCY_SHIFT = 32;
constexpr int SCALE_IN_SHIFT = 48;

inline std::atomic_ref<std::uint64_t> Word(PieceEntry& entry, int i) {
    return std::atomic_ref<std::uint64_t>(entry.words[i]);
}

// The men through baseKey; the castling rights (which the pawn entry depends on) and the
// endgame bit through a state key, the endgame bit in the place of the en passant bit, which
// neither the pawn entry nor the piece terms read.
inline std::uint64_t KeyOf(const board::Position& p) {
    const unsigned n =
        (p.state & board::CASTLING_RIGHTS) |
        ((p.state & board::ENDGAME_PHASE) ? unsigned(board::EN_PASSANT_POSSIBLE) : 0u);
    return p.baseKey ^ board::STATE_KEYS[n];
}

// What a slot for p and scaleIn must check. Bit 0 also picks the slot (in a cache of two slots
// or more), so setting it loses nothing and keeps a cleared slot from ever matching.
inline std::uint64_t CheckOf(const board::Position& p, std::uint64_t key, const int scaleIn[2]) {
    const board::Bitboard o = p.occupied;
    const std::uint64_t occupancy = std::uint16_t(o ^ o >> 16 ^ o >> 32 ^ o >> 48);
    const std::uint64_t in = std::uint64_t(scaleIn[1]) << 8 | std::uint64_t(scaleIn[0]);
    return (key ^ occupancy << OCCUPANCY_SHIFT ^ in << SCALE_IN_SHIFT) | 1;
}

inline PieceSlot& SlotOf(PieceCache cache, std::uint64_t key) {
    return cache.slots[key & (cache.count - 1)];
}

}  // namespace piece_cache_detail

// Starts loading the slot a probe for p will read.
inline void PrefetchPieceSlot(PieceCache cache, const board::Position& p) {
    if (cache.count)
        __builtin_prefetch(&piece_cache_detail::SlotOf(cache, piece_cache_detail::KeyOf(p)));
}

// On a hit, what the pawn entry and PieceTerms give for p when the factors before the pawn
// entry are scaleIn.
inline bool ProbePieceCache(PieceCache cache, const board::Position& p, const int scaleIn[2],
                            CachedTerms& out) {
    using namespace piece_cache_detail;
    if (!cache.count) return false;
    const std::uint64_t key = KeyOf(p);
    PieceSlot& slot = SlotOf(cache, key);
    const std::uint64_t check = CheckOf(p, key, scaleIn);
    std::uint64_t data = Word(slot.ways[0], 1).load(std::memory_order_relaxed);
    if ((Word(slot.ways[0], 0).load(std::memory_order_relaxed) ^ data) != check) {
        data = Word(slot.ways[1], 1).load(std::memory_order_relaxed);
        if ((Word(slot.ways[1], 0).load(std::memory_order_relaxed) ^ data) != check) return false;
    }
    out.terms = std::int16_t(data);
    out.pawnScore8 = std::int16_t(data >> PAWN_SCORE_SHIFT);
    out.pawnScale[0] = std::uint8_t(data >> PAWN_SCALE_SHIFT);
    out.pawnScale[1] = std::uint8_t(data >> (PAWN_SCALE_SHIFT + 8));
    out.pieceScale[0] = std::uint8_t(data >> PIECE_SCALE_SHIFT);
    out.pieceScale[1] = std::uint8_t(data >> (PIECE_SCALE_SHIFT + 8));
    return true;
}

// Keeps what the evaluation of p found from scaleIn; anything that does not fit the slot is
// simply not kept.
inline void StorePieceTerms(PieceCache cache, const board::Position& p, const int scaleIn[2],
                            const CachedTerms& found) {
    using namespace piece_cache_detail;
    if (!cache.count) return;
    auto byte = [](int v) { return v >= 0 && v <= 0xFF; };
    auto half = [](int v) { return v == std::int16_t(v); };
    if (!half(found.terms) || !half(found.pawnScore8) || !byte(scaleIn[0]) || !byte(scaleIn[1]) ||
        !byte(found.pawnScale[0]) || !byte(found.pawnScale[1]) || !byte(found.pieceScale[0]) ||
        !byte(found.pieceScale[1]))
        return;
    const std::uint64_t key = KeyOf(p);
    const std::uint64_t data = std::uint64_t(found.pieceScale[1]) << (PIECE_SCALE_SHIFT + 8) |
                               std::uint64_t(found.pieceScale[0]) << PIECE_SCALE_SHIFT |
                               std::uint64_t(found.pawnScale[1]) << (PAWN_SCALE_SHIFT + 8) |
                               std::uint64_t(found.pawnScale[0]) << PAWN_SCALE_SHIFT |
                               std::uint64_t(std::uint16_t(found.pawnScore8)) << PAWN_SCORE_SHIFT |
                               std::uint16_t(found.terms);
    PieceSlot& slot = SlotOf(cache, key);
    for (int i = 0; i < 2; ++i)
        Word(slot.ways[1], i)
            .store(Word(slot.ways[0], i).load(std::memory_order_relaxed),
                   std::memory_order_relaxed);
    Word(slot.ways[0], 0).store(CheckOf(p, key, scaleIn) ^ data, std::memory_order_relaxed);
    Word(slot.ways[0], 1).store(data, std::memory_order_relaxed);
}

}  // namespace zuva::eval
