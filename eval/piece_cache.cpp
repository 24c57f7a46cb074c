#include "eval/piece_cache.h"

#include <bit>
#include <cstring>

namespace zuva::eval {

PieceCache MakePieceCache(void* memory, std::size_t bytes) {
    const std::size_t n = bytes / sizeof(PieceSlot);
    if (!memory || n == 0) return {};
    const PieceCache cache{static_cast<PieceSlot*>(memory), std::bit_floor(n)};
    ClearPieceCache(cache);
    return cache;
}

// A clear happens only while no search holds the cache (a new game waits for the search to end,
// and a cache is made before its thread searches): one wide fill, as for the pawn table.
void ClearPieceCache(PieceCache cache) {
    if (!cache.slots) return;  // no cache: memset must not see a null pointer
    std::memset(static_cast<void*>(cache.slots), 0, cache.count * sizeof(PieceSlot));
}

}  // namespace zuva::eval
