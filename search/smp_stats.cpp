/*
 * Adds up the per-thread counters of a search, writes them as a single line and resets them for
 * the next one. The counters are plain integers that their threads update without locking, so the
 * flush must run when no thread is searching. With counting off, nothing here is compiled.
 */
#include "search/smp_stats.h"

#if ZUVA_SMP_STATS

#include <cstdio>

#include "search/context.h"

namespace zuva::search {

// One line per search, summed over its threads; nodes come from the slots.
void FlushSmpStats(SearchContext& ctx) {
    SmpThreadStats sum;
    std::uint64_t nodes = 0, helperNodes = 0;
    for (int t = 0; t < platform::MAX_THREADS; ++t) {
        const SmpThreadStats& s = ctx.smpStats.thread[t];
        sum.splitsOpened += s.splitsOpened;
        sum.splitsNoBlock += s.splitsNoBlock;
        sum.splitsUnjoined += s.splitsUnjoined;
        sum.helpersJoined += s.helpersJoined;
        sum.joins += s.joins;
        sum.joinsMissed += s.joinsMissed;
        // Each give-up is also in joinsMissed, so the two must not be added: 5 missed with 2 given
        // up means 3 found no place after taking the lock.
        sum.joinsGivenUp += s.joinsGivenUp;
        sum.movesAtSplits += s.movesAtSplits;
        sum.nodesAborted += s.nodesAborted;
        sum.nodesAtSplits += s.nodesAtSplits;
        sum.movesStaleAlpha += s.movesStaleAlpha;
        sum.nodesStaleAlpha += s.nodesStaleAlpha;
        // With 6 moves counted and 2 in flight, a depth-2 node's next move counts here: it goes
        // unreduced though 8 are already picked.
        sum.movesLateUnreduced += s.movesLateUnreduced;
        sum.nodesLateUnreduced += s.nodesLateUnreduced;
        sum.cyclesLive += s.cyclesLive;
        sum.cyclesIdle += s.cyclesIdle;
        sum.cyclesWaiting += s.cyclesWaiting;
        sum.cyclesSplitLock += s.cyclesSplitLock;
        sum.cyclesBlockLock += s.cyclesBlockLock;
        // Leaves out joiners that gave up, though their waiting time is in cyclesSplitLock.
        sum.splitLockTaken += s.splitLockTaken;
        const std::uint64_t n = ctx.slots[t].nodeCount.load(std::memory_order_relaxed);
        nodes += n;
        // Slot 0 is not a helper, so helper_nodes is a part of nodes, not an addition to it.
        if (t > 0) helperNodes += n;
        // This also zeroes workDepth, which WorkAt uses to recognise the outermost split, so no
        // thread may still be at one.
        ctx.smpStats.thread[t] = SmpThreadStats{};
    }
    std::fprintf(stderr,
                 "smp-stats threads=%d nodes=%llu helper_nodes=%llu splits=%llu no_block=%llu "
                 "unjoined=%llu helpers_joined=%llu joins=%llu joins_missed=%llu "
                 "split_moves=%llu split_nodes=%llu aborted_nodes=%llu stale_moves=%llu "
                 "stale_nodes=%llu unreduced_moves=%llu unreduced_nodes=%llu live_cycles=%llu "
                 "idle_cycles=%llu wait_cycles=%llu split_lock_cycles=%llu split_locks=%llu "
                 "block_lock_cycles=%llu joins_given_up=%llu\n",
                 ctx.threadsInUse, (unsigned long long)nodes, (unsigned long long)helperNodes,
                 (unsigned long long)sum.splitsOpened, (unsigned long long)sum.splitsNoBlock,
                 (unsigned long long)sum.splitsUnjoined, (unsigned long long)sum.helpersJoined,
                 (unsigned long long)sum.joins, (unsigned long long)sum.joinsMissed,
                 (unsigned long long)sum.movesAtSplits, (unsigned long long)sum.nodesAtSplits,
                 (unsigned long long)sum.nodesAborted, (unsigned long long)sum.movesStaleAlpha,
                 (unsigned long long)sum.nodesStaleAlpha,
                 (unsigned long long)sum.movesLateUnreduced,
                 (unsigned long long)sum.nodesLateUnreduced, (unsigned long long)sum.cyclesLive,
                 (unsigned long long)sum.cyclesIdle, (unsigned long long)sum.cyclesWaiting,
                 (unsigned long long)sum.cyclesSplitLock, (unsigned long long)sum.splitLockTaken,
                 (unsigned long long)sum.cyclesBlockLock, (unsigned long long)sum.joinsGivenUp);
}

}  // namespace zuva::search

#endif
