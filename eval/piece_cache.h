// The piece terms of positions already evaluated, by the men, castling rights and endgame bit:
// the search meets the same positions again (iterative deepening, the null move and the other
// pre-searches, re-searches), and the piece terms are the evaluation's costliest part. Shared
// by all search threads without locks.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "board/keys.h"
#include "board/position.h"

namespace zuva::eval {

// Word 0 holds the key XOR word 1, so a slot read half before and half after another thread's
// store fails the key test.
struct alignas(16) PieceSlot {
    std::uint64_t words[2];
};

// A view of memory owned by the caller; count is a power of two (0: no cache, every probe
// misses).
struct PieceCache {
    PieceSlot* slots = nullptr;
    std::size_t count = 0;
};

// The largest power-of-two cache that fits in `bytes` of 16-byte aligned memory, cleared.
PieceCache MakePieceCache(void* memory, std::size_t bytes);
void ClearPieceCache(PieceCache cache);

namespace piece_cache_detail {

// Word 1: the terms' sum, the scale factors they were handed and left, and a check of the
// occupancy beyond the key. Factors stay within 8..255, so a cleared slot never matches.
constexpr int SCALE_IN_SHIFT = 16;
constexpr int SCALE_OUT_SHIFT = 32;
constexpr int CHECK_SHIFT = 48;
constexpr std::uint64_t INPUT_MASK = 0xFFFF'0000'FFFF'0000ull;

inline std::atomic_ref<std::uint64_t> Word(PieceSlot& slot, int i) {
    return std::atomic_ref<std::uint64_t>(slot.words[i]);
}

// The men through baseKey; the castling rights (which the pawn entry depends on) and the
// endgame bit through a state key, the endgame bit in the place of the en passant bit, which
// the piece terms never read.
inline std::uint64_t KeyOf(const board::Position& p) {
    const unsigned n =
        (p.state & board::CASTLING_RIGHTS) |
        ((p.state & board::ENDGAME_PHASE) ? unsigned(board::EN_PASSANT_POSSIBLE) : 0u);
    return p.baseKey ^ board::STATE_KEYS[n];
}

inline std::uint64_t InputsOf(const board::Position& p, const int scale[2]) {
    const board::Bitboard o = p.occupied;
    const std::uint64_t check = std::uint16_t(o ^ o >> 16 ^ o >> 32 ^ o >> 48);
    return check << CHECK_SHIFT | std::uint64_t(scale[1]) << (SCALE_IN_SHIFT + 8) |
           std::uint64_t(scale[0]) << SCALE_IN_SHIFT;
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

// On a hit, what PieceTerms(p, ..., scale) returned and left in scale for the same p and scale.
inline bool ProbePieceCache(PieceCache cache, const board::Position& p, int scale[2], int& terms) {
    using namespace piece_cache_detail;
    if (!cache.count) return false;
    const std::uint64_t key = KeyOf(p);
    PieceSlot& slot = SlotOf(cache, key);
    const std::uint64_t mixed = Word(slot, 0).load(std::memory_order_relaxed);
    const std::uint64_t data = Word(slot, 1).load(std::memory_order_relaxed);
    if ((mixed ^ data) != key || (data & INPUT_MASK) != InputsOf(p, scale)) return false;
    terms = std::int16_t(data);
    scale[0] = std::uint8_t(data >> SCALE_OUT_SHIFT);
    scale[1] = std::uint8_t(data >> (SCALE_OUT_SHIFT + 8));
    return true;
}

// Keeps terms and the factors scale they left from scaleIn; anything that does not fit the slot
// is simply not kept.
inline void StorePieceTerms(PieceCache cache, const board::Position& p, const int scaleIn[2],
                            int terms, const int scale[2]) {
    using namespace piece_cache_detail;
    if (!cache.count) return;
    auto byte = [](int v) { return v >= 0 && v <= 0xFF; };
    if (terms != std::int16_t(terms) || !byte(scaleIn[0]) || !byte(scaleIn[1]) || !byte(scale[0]) ||
        !byte(scale[1]))
        return;
    const std::uint64_t key = KeyOf(p);
    const std::uint64_t data = InputsOf(p, scaleIn) |
                               std::uint64_t(scale[1]) << (SCALE_OUT_SHIFT + 8) |
                               std::uint64_t(scale[0]) << SCALE_OUT_SHIFT | std::uint16_t(terms);
    PieceSlot& slot = SlotOf(cache, key);
    Word(slot, 0).store(key ^ data, std::memory_order_relaxed);
    Word(slot, 1).store(data, std::memory_order_relaxed);
}

}  // namespace zuva::eval
