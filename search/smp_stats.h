// Where parallel search time goes: counters per thread, compiled in only with ZUVA_SMP_STATS
// (cmake -DZUVA_SMP_STATS=ON), printed to stderr when the helpers of a search have ended.
// Off, every hook is an empty inline function and the search is unchanged.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "search/threads.h"

#if ZUVA_SMP_STATS
#include <x86intrin.h>
#endif

namespace zuva::search {

struct SearchContext;

#if ZUVA_SMP_STATS

// One writer each (the thread of the slot), read after the helpers have ended.
struct alignas(64) SmpThreadStats {
    std::uint64_t splitsOpened = 0;
    std::uint64_t splitsNoBlock = 0;       // no free split block: the node went on alone
    std::uint64_t splitsUnjoined = 0;      // opened, but no helper came before the moves ran out
    std::uint64_t helpersJoined = 0;       // helpers that joined the splits this thread opened
    std::uint64_t joins = 0;               // places taken at a split point
    std::uint64_t joinsMissed = 0;         // saw work, found none (or a full block)
    std::uint64_t joinsGivenUp = 0;        // of those: the work went while the lock was busy
    std::uint64_t movesAtSplits = 0;       // moves searched from a split block's list
    std::uint64_t nodesAborted = 0;        // nodes in split moves cut short by a cutoff elsewhere
    std::uint64_t nodesAtSplits = 0;       // nodes in every split move (outermost split only)
    std::uint64_t movesStaleAlpha = 0;     // split moves whose node raised alpha while they ran
    std::uint64_t nodesStaleAlpha = 0;     // and their nodes, searched with the older alpha
    std::uint64_t movesLateUnreduced = 0;  // not reduced for want of moves still out
    std::uint64_t nodesLateUnreduced = 0;
    std::uint64_t cyclesLive = 0;       // a helper's time in its loop
    std::uint64_t cyclesIdle = 0;       // a helper's time with no work
    std::uint64_t cyclesWaiting = 0;    // an opener's time waiting for its helpers, not helping
    std::uint64_t cyclesSplitLock = 0;  // waiting for the split lock
    std::uint64_t cyclesBlockLock = 0;  // waiting for a block's lock
    std::uint64_t splitLockTaken = 0;
    std::uint32_t workDepth = 0;  // nesting of split work on this thread
};

// A line per block, so that counting does not add traffic between blocks.
struct alignas(64) SmpBlockStats {
    std::uint32_t joins = 0;     // under the split lock
    std::uint32_t inFlight = 0;  // moves picked, not merged; under the block lock
};

struct SmpStats {
    SmpThreadStats thread[platform::MAX_THREADS];
    SmpBlockStats block[SPLIT_BLOCKS];
};

inline std::uint64_t SmpClock() {
    return __rdtsc();
}

// Prints the counters of the search just ended and clears them.
void FlushSmpStats(SearchContext& ctx);

#else

struct SmpStats {};
inline void FlushSmpStats(SearchContext&) {}

#endif

}  // namespace zuva::search
