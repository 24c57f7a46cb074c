// Per-thread work areas and the split blocks through which helper threads join a node.
// The node reads its frame's split block abort byte at every entry.
#pragma once

#include <atomic>
#include <cstdint>

#include "eval/piece_cache.h"
#include "platform/spin_lock.h"
#include "search/frame.h"

namespace zuva::search {

struct SearchContext;

using platform::Backoff;
using platform::SpinLock;

enum : std::uint8_t { ABORT_NONE = 0, ABORT_CUTOFF = 2, ABORT_STOP = 4 };

// Counts, masks and links change only under the split lock, but for a thread leaving a block:
// it takes its bit and then itself off the count, atomically. Threads waiting for work or for
// their helpers read them without it. Three cache lines: every node below the block reads its
// abort byte, which must not be evicted by the lock and list traffic of every move handed out,
// nor by the count and child mask that its waiting opener spins on.
struct alignas(64) SplitBlock {
    std::atomic<std::uint8_t> abortCode{ABORT_NONE};
    PlyFrame* ownerFrame = nullptr;
    SplitBlock* parent = nullptr;
    // Sorted, best last; under lock, null once cut off.
    alignas(64) board::Move* listStart = nullptr;
    board::Move* listEnd = nullptr;
    std::int32_t sharedKiller = 0;
    SpinLock lock;
    alignas(64) std::atomic<std::uint8_t> threadCount{0};
    std::atomic<std::uint32_t> childMask{0};
};

constexpr int SPLIT_BLOCKS = 32;
constexpr int MAX_SPLIT_THREADS = 5;  // the opener and four helpers

// Read-modify-write, because a thread leaving a split point clears its bit without the lock.
inline void SetBit(std::atomic<std::uint32_t>& mask, int bit) {
    mask.fetch_or(1u << bit, std::memory_order_relaxed);
}
inline void ClearBit(std::atomic<std::uint32_t>& mask, int bit) {
    mask.fetch_and(~(1u << bit), std::memory_order_relaxed);
}

// The lock, the work mask and the idle count each on a line of their own: working threads read
// the idle count at every move, idle ones spin on the work mask, and the lock is written at
// every split.
struct SplitPoints {
    SplitBlock blocks[SPLIT_BLOCKS];
    alignas(64) SpinLock splitLock;
    std::uint32_t freeMask = ~1u;
    std::uint32_t allowedMask = ~0u;
    alignas(64) std::atomic<std::uint32_t> workMask{0};
    alignas(64) std::atomic<std::int32_t> idleCount{0};

    // Between passes, with no helper running: every block free but the root's, nothing
    // aborted, nobody idle. Under the split lock, because a stop may walk the blocks now.
    void Reset() {
        splitLock.Lock();
        workMask.store(0, std::memory_order_relaxed);
        freeMask = ~1u;
        allowedMask = ~0u;
        idleCount.store(0, std::memory_order_relaxed);
        for (SplitBlock& b : blocks) {
            b.threadCount.store(0, std::memory_order_relaxed);
            b.abortCode.store(ABORT_NONE, std::memory_order_relaxed);
            b.parent = nullptr;
            b.childMask.store(0, std::memory_order_relaxed);
            b.listStart = b.listEnd = nullptr;
            b.lock.Unlock();
        }
        splitLock.Unlock();
    }
};

// One per search thread; frame.thread_block points here. A cache line each, because every
// node adds to its thread's count.
struct alignas(64) ThreadSlot {
    std::atomic<std::uint64_t> nodeCount{0};
    ThreadFrames* frames = nullptr;  // frames, key history and move buffer
    // Hand-off word: 0 no thread started for the slot, -1 finished or failed to start, else
    // the helper's handle (a started mark where the platform has no handle to give).
    std::atomic<std::int32_t> handOff{0};
    SearchContext* context = nullptr;
    // The thread's own piece cache: no other core's stores evict its lines (none: no cache).
    eval::PieceCache pieces{};
};

inline ThreadSlot& SlotOf(const PlyFrame& f) {
    return *f.threadBlock;
}
inline SplitBlock& SplitOf(const PlyFrame& f) {
    return *f.splitBlock;
}

}  // namespace zuva::search
