#include "eval/piece_cache.h"

#include <bit>

namespace zuva::eval {

PieceCache MakePieceCache(void* memory, std::size_t bytes) {
    const std::size_t n = bytes / sizeof(PieceSlot);
    if (!memory || n == 0) return {};
    const PieceCache cache{static_cast<PieceSlot*>(memory), std::bit_floor(n)};
    ClearPieceCache(cache);
    return cache;
}

// Word by word: a new game may clear the cache while a search reads it.
void ClearPieceCache(PieceCache cache) {
    for (std::size_t s = 0; s < cache.count; ++s)
        for (PieceEntry& entry : cache.slots[s].ways)
            for (int i = 0; i < 2; ++i)
                piece_cache_detail::Word(entry, i).store(0, std::memory_order_relaxed);
}

}  // namespace zuva::eval
