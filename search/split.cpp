#include "search/split.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "search/context.h"
#include "search/node_internal.h"
#include "search/ordering.h"
#include "search/smp_stats.h"

namespace zuva::search {

using namespace detail;

namespace {

constexpr std::uint32_t WAIT_POLL_SPINS = 256;  // a few yields of the waiting opener

#if ZUVA_SMP_STATS
SmpThreadStats& StatsOf(const PlyFrame& f) {
    return ContextOf(f).smpStats.thread[f.threadIndex];
}
#define SMP_STATS(...) __VA_ARGS__
#else
#define SMP_STATS(...)
#endif

// The split lock, timed when counting.
void LockSplit([[maybe_unused]] const PlyFrame& f, SplitPoints& split) {
    SMP_STATS(const std::uint64_t t0 = SmpClock();)
    split.splitLock.Lock();
    SMP_STATS(SmpThreadStats& st = StatsOf(f); st.cyclesSplitLock += SmpClock() - t0;
              ++st.splitLockTaken;)
}
// The split lock for a joiner, given up as soon as no candidate block has work left: the idle
// threads see the same split at once, and most would only queue to find its places taken.
bool LockSplitToJoin([[maybe_unused]] const PlyFrame& f, SplitPoints& split,
                     std::uint32_t candidates) {
    SMP_STATS(const std::uint64_t t0 = SmpClock();)
    const bool taken = split.splitLock.LockUnless([&split, candidates] {
        return (split.workMask.load(std::memory_order_relaxed) & candidates) == 0;
    });
    SMP_STATS(SmpThreadStats& st = StatsOf(f); st.cyclesSplitLock += SmpClock() - t0;
              if (taken)++ st.splitLockTaken; else ++st.joinsGivenUp;)
    return taken;
}
void LockBlock([[maybe_unused]] const PlyFrame& f, SplitBlock& b) {
    SMP_STATS(const std::uint64_t t0 = SmpClock();)
    b.lock.Lock();
    SMP_STATS(StatsOf(f).cyclesBlockLock += SmpClock() - t0;)
}

// With splitLock held: aborts every block opened below b (whose own code is set). Their
// threads see the code at their next node or pick, so no block lock is needed.
void AbortBelow(SplitPoints& split, SplitBlock& b) {
    for (std::uint32_t mask = b.childMask.load(std::memory_order_relaxed); mask; mask &= mask - 1) {
        const int c = __builtin_ctz(mask);
        ClearBit(split.workMask, c);
        split.blocks[c].abortCode.store(ABORT_STOP, std::memory_order_relaxed);
        AbortBelow(split, split.blocks[c]);
    }
    b.childMask.store(0, std::memory_order_relaxed);
}

bool ListEmpty(const SplitBlock& b) {
    return b.listEnd == nullptr || b.listStart >= b.listEnd ||
           b.abortCode.load(std::memory_order_relaxed) != ABORT_NONE;
}

// A helper's move failed high at b (b's lock held): the node is done; stop everything below.
void CutOff(SplitPoints& split, SplitBlock& b, PlyFrame& w, PlyFrame& owner, Move move) {
    WriteShared(owner.nodeFlags,
                std::uint8_t(owner.nodeFlags | ALPHA_RAISED | FAIL_HIGH | HAS_BEST_MOVE));
    b.listEnd = nullptr;
    b.lock.Unlock();
    if (!IsCapture(owner, move) && !owner.InCheck()) RecordCutoff(owner, move);
    LockSplit(w, split);
    ClearBit(split.workMask, int(&b - split.blocks));  // nothing left to join
    b.abortCode.store(ABORT_CUTOFF, std::memory_order_relaxed);
    AbortBelow(split, b);
    split.splitLock.Unlock();
}

// Searches moves of b's list from work frame w (the owner frame itself for the opener) and
// folds each result into the owner frame under b's lock, which the caller holds on entry.
void WorkAt(SplitPoints& split, SplitBlock& b, PlyFrame& w) {
    PlyFrame& owner = *b.ownerFrame;
    PlyFrame& child = Child(w);
    SMP_STATS(SmpThreadStats& st = StatsOf(w); ++st.workDepth; struct Leave {
        std::uint32_t& d;
        ~Leave() {
            --d;
        }
    } leave{st.workDepth};)
    while (!ListEmpty(b)) {
        w.childReduction = 0;
        const Move m = *--b.listEnd;  // the best left: the list is sorted
        if (owner.depth >= 2 && owner.movesCounted >= 8) w.childReduction = 1;
        if (&w != &owner) w.alpha = owner.alpha;
        child.killer1 = std::uint32_t(b.sharedKiller);
        // A move picked while earlier ones are still out misses their count for the reduction.
        SMP_STATS(const std::int32_t alphaAtPick = owner.alpha;
                  std::uint32_t& inFlight = ContextOf(w).smpStats.block[&b - split.blocks].inFlight;
                  const bool lateUnreduced = owner.depth >= 2 && owner.movesCounted < 8 &&
                                             owner.movesCounted + inFlight >= 8;
                  ++inFlight; const std::uint64_t moveStart =
                                  SlotOf(w).nodeCount.load(std::memory_order_relaxed);)
        b.lock.Unlock();
        SMP_STATS(++st.movesAtSplits;)
        for (;;) {
            SMP_STATS(const std::uint64_t before =
                          SlotOf(w).nodeCount.load(std::memory_order_relaxed);)
            const std::int32_t r = SearchMove(w, m | MERGE_BY_CALLER);
            SMP_STATS(if (st.workDepth == 1) {
                const std::uint64_t spent =
                    SlotOf(w).nodeCount.load(std::memory_order_relaxed) - before;
                st.nodesAtSplits += spent;
                if (r == ABORT_VALUE &&
                    split.blocks[0].abortCode.load(std::memory_order_relaxed) == ABORT_NONE)
                    st.nodesAborted += spent;
            })
            if (r == ABORT_VALUE) return;
            LockBlock(w, b);
            SMP_STATS(if (st.workDepth == 1 && owner.alpha > alphaAtPick) {
                ++st.movesStaleAlpha;
                st.nodesStaleAlpha += SlotOf(w).nodeCount.load(std::memory_order_relaxed) - before;
            })
            b.sharedKiller = std::int32_t(child.killer1);
            if (r > owner.best) {
                if (r > owner.alpha && w.childReduction != 0) {
                    w.childReduction = 0;  // a reduced move that raises alpha is searched again
                    b.lock.Unlock();
                    continue;
                }
                WriteShared(owner.best, r);
                if (r > owner.alpha) {
                    WriteShared(owner.bestMove, m & board::NO_KEY_MASK & ~MERGE_BY_CALLER);
                    if (r >= owner.beta) return CutOff(split, b, w, owner, owner.bestMove);
                    WriteShared(owner.nodeFlags,
                                std::uint8_t(owner.nodeFlags | ALPHA_RAISED | HAS_BEST_MOVE));
                    WriteShared(owner.alpha, r);
                }
            }
            break;
        }
        SMP_STATS(--inFlight; if (lateUnreduced && st.workDepth == 1) {
            ++st.movesLateUnreduced;
            st.nodesLateUnreduced +=
                SlotOf(w).nodeCount.load(std::memory_order_relaxed) - moveStart;
        })
        if (!Uncounted(child.lastMove))
            WriteShared(owner.movesCounted, std::uint8_t(owner.movesCounted + 1));
    }
    b.lock.Unlock();
}

// What a helper's work frame takes over from the node it joins: the position with its
// evaluation, and where the node stands in the search.
void TakeOver(PlyFrame& w, const PlyFrame& owner) {
    static_cast<eval::EvalFrame&>(w) = owner;
    static_cast<NodeStanding&>(w) = owner;
}

// The positions a repetition can reach back to: the reversible moves before the owner. A
// thread joining below its own node (an opener waiting for its helpers) keeps its keys up to
// that node: they are the same, and its own helpers may be copying them now.
void CopyKeys(PlyFrame& w, PlyFrame& owner) {
    const int p = owner.ply;
    int from = p - (owner.halfmoveClock < 99 ? owner.halfmoveClock : 99);
    if (w.frameIndex > 0 && from <= Parent(w).ply) from = Parent(w).ply + 1;
    if (from > p) return;
    std::memcpy(OwnerOf(w).KeyAtPly(from), OwnerOf(owner).KeyAtPly(from),
                std::size_t(p - from + 1) * sizeof(std::uint64_t));
}

}  // namespace

void JoinSplitPoint(SplitPoints& split, PlyFrame& w, std::uint32_t candidates) {
    if (!LockSplitToJoin(w, split, candidates)) {
        SMP_STATS(++StatsOf(w).joinsMissed;)
        return;
    }
    const std::uint32_t open = split.workMask.load(std::memory_order_relaxed) & candidates;
    if (open == 0) {
        SMP_STATS(++StatsOf(w).joinsMissed;)
        return split.splitLock.Unlock();
    }
    const int index = __builtin_ctz(open);
    SplitBlock& b = split.blocks[index];
    const int count = b.threadCount.load(std::memory_order_relaxed);
    if (count >= MAX_SPLIT_THREADS) {
        SMP_STATS(++StatsOf(w).joinsMissed;)
        ClearBit(split.workMask, index);
        return split.splitLock.Unlock();
    }
    SMP_STATS(++StatsOf(w).joins; ++ContextOf(w).smpStats.block[index].joins;)
    if (count == MAX_SPLIT_THREADS - 1) ClearBit(split.workMask, index);  // now full
    b.threadCount.fetch_add(1, std::memory_order_relaxed);

    split.splitLock.Unlock();

    // Counted in, this thread keeps the block open and its owner waiting at the node, whose
    // position and keys up to it stay as they are; its window and flags change under b's lock.
    PlyFrame& owner = *b.ownerFrame;
    CopyKeys(w, owner);
    LockBlock(w, b);
    TakeOver(w, owner);
    w.splitBlock = &b;
    WorkAt(split, b, w);

    // Leaving needs no split lock: the block has nothing left to hand out, so its bit goes,
    // before the count that lets the opener free the block; the release hands the merged
    // results to the opener.
    ClearBit(split.workMask, index);
    b.threadCount.fetch_sub(1, std::memory_order_release);
}

namespace {

// Thread 0 keeps watching the flags and the clock while it waits for its helpers.
void PollWhileWaiting(SearchContext& ctx) {
    const SearchControl& control = ctx.control;
    const bool stop =
        control.StopRequested() || (control.checkTime && control.checkTime(control.checkTimeArg));
    if (stop && ctx.split.blocks[0].abortCode.load(std::memory_order_relaxed) == ABORT_NONE)
        StopSplitPoints(ctx.split);
}

// The opener waits until every helper has left b, searching at split points opened below
// it meanwhile. Returns with splitLock held.
void WaitForHelpers(SearchContext& ctx, SplitBlock& b, PlyFrame& f) {
    SplitPoints& split = ctx.split;
    PlyFrame& work = Child(f);
    std::uint32_t spins = 0;
    Backoff backoff;
    SMP_STATS(SmpThreadStats& st = StatsOf(f); std::uint64_t t0 = SmpClock();)
    while (b.threadCount.load(std::memory_order_acquire) > 0) {
        split.splitLock.Unlock();
        split.idleCount.fetch_add(1, std::memory_order_relaxed);
        while (b.threadCount.load(std::memory_order_relaxed) > 0) {
            const std::uint32_t below = b.childMask.load(std::memory_order_relaxed);
            if (below & split.workMask.load(std::memory_order_relaxed)) {
                split.idleCount.fetch_sub(1, std::memory_order_relaxed);
                work.moveListEnd = f.moveListEnd;
                SMP_STATS(st.cyclesWaiting += SmpClock() - t0;)
                JoinSplitPoint(split, work, below);
                SMP_STATS(t0 = SmpClock();)
                split.idleCount.fetch_add(1, std::memory_order_relaxed);
            }
            if (f.threadIndex == 0 && ++spins % WAIT_POLL_SPINS == 0) PollWhileWaiting(ctx);
            backoff();
        }
        split.idleCount.fetch_sub(1, std::memory_order_relaxed);
        SMP_STATS(st.cyclesWaiting += SmpClock() - t0;)
        LockSplit(f, split);
        SMP_STATS(t0 = SmpClock();)
    }
    SMP_STATS(st.cyclesWaiting += SmpClock() - t0;)
}

}  // namespace

SplitResult OpenSplitPoint(PlyFrame& f) {
    SearchContext& ctx = ContextOf(f);
    SplitPoints& split = ctx.split;
    SplitBlock& parent = SplitOf(f);
    // Sorted, the list hands out its moves in the order the serial loop picks them (every word
    // differs), one load each under the block lock; a split not opened picks the same.
    std::sort(ListStart(f), f.moveListEnd);
    LockSplit(f, split);
    // No block left, or the node is being aborted already: it goes on alone (and notices).
    if (split.freeMask == 0 || parent.abortCode.load(std::memory_order_relaxed) != ABORT_NONE) {
        SMP_STATS(if (split.freeMask == 0)++ StatsOf(f).splitsNoBlock;)
        split.splitLock.Unlock();
        return SplitResult::NotOpened;
    }
    const int index = __builtin_ctz(split.freeMask);
    split.freeMask &= ~(1u << index);
    SplitBlock& b = split.blocks[index];
    b.parent = &parent;
    f.splitBlock = &b;
    SetBit(parent.childMask, index);
    b.threadCount.store(1, std::memory_order_relaxed);
    b.ownerFrame = &f;
    b.childMask.store(0, std::memory_order_relaxed);
    b.abortCode.store(ABORT_NONE, std::memory_order_relaxed);
    b.listStart = ListStart(f);
    b.listEnd = f.moveListEnd;
    b.sharedKiller = std::int32_t(Child(f).killer1);
    SMP_STATS(++StatsOf(f).splitsOpened; ctx.smpStats.block[index].joins = 0;
              ctx.smpStats.block[index].inFlight = 0;)

    if (!ListEmpty(b)) {
        SetBit(split.workMask, index);
        split.splitLock.Unlock();
        LockBlock(f, b);
        WorkAt(split, b, f);
        LockSplit(f, split);
        ClearBit(split.workMask, index);
    }
    b.threadCount.fetch_sub(1, std::memory_order_relaxed);
    WaitForHelpers(ctx, b, f);

    SMP_STATS(SmpThreadStats& st = StatsOf(f); st.helpersJoined += ctx.smpStats.block[index].joins;
              if (ctx.smpStats.block[index].joins == 0)++ st.splitsUnjoined;)
    Child(f).killer1 = std::uint32_t(b.sharedKiller);
    const std::uint8_t code = b.abortCode.load(std::memory_order_relaxed);
    split.freeMask |= (1u << index) & split.allowedMask;
    ClearBit(parent.childMask, index);
    split.splitLock.Unlock();
    f.splitBlock = &parent;
    f.moveListEnd = ListStart(f);  // every move is taken, as after the serial loop
    return code == ABORT_STOP ? SplitResult::Aborted : SplitResult::Searched;
}

void StopSplitPoints(SplitPoints& split) {
    split.splitLock.Lock();
    split.blocks[0].abortCode.store(ABORT_STOP, std::memory_order_relaxed);
    AbortBelow(split, split.blocks[0]);
    split.splitLock.Unlock();
}

void HelperLoop(ThreadSlot& slot) {
    SearchContext& ctx = *slot.context;
    PlyFrame& work = slot.frames->frames[0];
    SMP_STATS(SmpThreadStats& st = StatsOf(work); const std::uint64_t born = SmpClock();
              struct Live {
                  SmpThreadStats& st;
                  std::uint64_t born;
                  ~Live() {
                      st.cyclesLive += SmpClock() - born;
                  }
              } live{st, born};)
    for (;;) {
        ctx.split.idleCount.fetch_add(1, std::memory_order_relaxed);
        Backoff backoff;
        SMP_STATS(const std::uint64_t t0 = SmpClock();)
        while (!ctx.control.StopRequested() &&
               ctx.split.workMask.load(std::memory_order_relaxed) == 0)
            backoff();
        SMP_STATS(st.cyclesIdle += SmpClock() - t0;)
        ctx.split.idleCount.fetch_sub(1, std::memory_order_relaxed);
        if (ctx.control.StopRequested()) break;
        JoinSplitPoint(ctx.split, work, ~0u);
    }
}

}  // namespace zuva::search
