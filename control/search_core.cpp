// Search control's bridge to the search core: one search context with thread 0's frames and
// the tables, set up at initialisation.
#include "control/search_core.h"

#include <algorithm>
#include <memory>

#include "board/tables.h"
#include "eval/pawn_hash.h"
#include "eval/piece_cache.h"
#include "platform/platform.h"
#include "search/begin.h"
#include "search/context.h"
#include "search/hash_probe.h"
#include "search/make_move.h"
#include "search/move_marks.h"
#include "search/node.h"
#include "search/node_flags.h"
#include "search/root_moves.h"
#include "search/split.h"
#include "tablebases/probe.h"

namespace zuva::control::core {

using namespace board;
using search::MERGE_BY_CALLER;
using search::PlyFrame;
using search::ThreadFrames;

namespace {

// Each thread's, a fixed size apart from Hash: small enough to stay in a core's own cache.
constexpr std::size_t PIECE_CACHE_SLOTS = 4096;  // 128 KiB

// Owns what the search context points to. The context holds addresses of members of this object,
// so it has to stay where it was built.
struct Core {
    search::SearchContext context;
    ThreadFrames thread0;
    RootState root;
    search::RootMoveList list;
    search::TranspositionTable table;
    HistoryTable history;
    search::MoveStatistics statistics;
    // Frames of the helper threads' slots.
    std::unique_ptr<ThreadFrames> helpers[platform::MAX_THREADS];
    // Upper limit for the threads in use; ApplySettings clamps the host's wish to it.
    int slotsSetUp = 1;
    platform::ThreadPriority helperPriority = platform::ThreadPriority::Normal;
    std::atomic<bool> collecting{false};  // read by the reporting thread
    std::unique_ptr<eval::PieceSlot[]> pieceSlots[platform::MAX_THREADS];
    // The slots before this one are the only ones whose piece caches a search may have filled
    // since the last clear: thread 0's, and those of the helpers started.
    int pieceCachesUsed = 1;

    Core() {
        context.table = &table;
        context.history = &history;
        search::AttachThread(context, 0, thread0);
        AttachPieceCache(0);
    }

    // Memory is allocated on the first call for a slot and reused afterwards, so attaching again
    // is cheap. The slot's view does not own it; pieceSlots does.
    void AttachPieceCache(int i) {
        if (!pieceSlots[i]) pieceSlots[i] = std::make_unique<eval::PieceSlot[]>(PIECE_CACHE_SLOTS);
        context.slots[i].pieces =
            eval::MakePieceCache(pieceSlots[i].get(), PIECE_CACHE_SLOTS * sizeof(eval::PieceSlot));
    }
    void ReleasePieceCache(int i) {
        context.slots[i].pieces = {};
        pieceSlots[i].reset();
    }
};

Core& C() {
    // Built on first use and never destroyed: threads may still read it while the module unloads.
    static Core* core = new Core();
    return *core;
}

}  // namespace

std::atomic<std::uint8_t>& RunFlags() {
    return C().context.control.runFlags;
}
std::atomic<std::uint8_t>& LimitFlags() {
    return C().context.control.limitFlags;
}
void SetClockCheck(bool (*check)(void*), void* arg) {
    C().context.control.checkTime = check;
    C().context.control.checkTimeArg = arg;
}

// Can only bring the next poll nearer: with a countdown of 1000, a call with 300 sets 300 and a
// call with 5000 changes nothing.
void PollWithin(std::uint64_t nodes) {
    std::int32_t& countdown = C().context.control.pollCountdown;
    if (nodes < std::uint64_t(countdown)) countdown = static_cast<std::int32_t>(nodes);
}

void BuildStaticTables() {
    board::BuildStaticTables();
}
ThreadFrames& MainThread() {
    return C().thread0;
}
RootState& GetRootState() {
    return C().root;
}

// Can be called again with another count: existing frames are reused, and slots from the new count
// up lose their frames and piece cache. Helpers must have finished, since their frames may be
// freed here. The threads in use are only ever lowered; ApplySettings can raise them again.
void SetupThreadSlots(int slots) {
    Core& c = C();
    search::AttachThread(c.context, 0, c.thread0);
    for (int i = 1; i < platform::MAX_THREADS; ++i) {
        if (i < slots) {
            if (!c.helpers[i]) c.helpers[i] = std::make_unique<ThreadFrames>();
            search::AttachThread(c.context, i, *c.helpers[i]);
            c.AttachPieceCache(i);
        } else {
            c.helpers[i].reset();
            c.context.slots[i].frames = nullptr;
            c.ReleasePieceCache(i);
        }
    }
    c.slotsSetUp = std::clamp(slots, 1, platform::MAX_THREADS);
    c.context.threadsInUse = std::min(c.context.threadsInUse, c.slotsSetUp);
}

// Slot 0 is left alone: its frames are part of Core, and its piece cache stays attached.
void ReleaseThreadSlots() {
    Core& c = C();
    for (int i = 1; i < platform::MAX_THREADS; ++i) {
        c.helpers[i].reset();
        c.context.slots[i].frames = nullptr;
        c.ReleasePieceCache(i);
    }
    c.slotsSetUp = 1;
    c.context.threadsInUse = 1;
}

namespace {

constexpr std::size_t HELPER_STACK_BYTES = 0x7000;
constexpr std::int32_t HAND_OFF_DONE = -1;
constexpr std::int32_t HAND_OFF_STARTED = 1;  // POSIX threads give no handle to store

// The hand-off word is 0 until StartHelpers has recorded the outcome of the start. The thread
// waits for that, because a helper that finished first would have its done mark overwritten by the
// started mark, and WaitForHelpers would then wait forever.
void HelperThread(void* arg) {
    search::ThreadSlot& slot = *static_cast<search::ThreadSlot*>(arg);
    platform::SetCurrentThreadPriority(C().helperPriority);
    std::int32_t handOff;
    while ((handOff = slot.handOff.load(std::memory_order_acquire)) == 0) platform::YieldThread();
    if (handOff != HAND_OFF_DONE) {
        search::HelperLoop(slot);
        slot.handOff.store(HAND_OFF_DONE, std::memory_order_release);
    }
}

}  // namespace

void StartHelpers() {
    Core& c = C();
    search::SearchContext& ctx = c.context;
    // Every helper slot is reset, not just those in use, so that WaitForHelpers passes over the
    // ones not started this time.
    for (int i = 1; i < platform::MAX_THREADS; ++i)
        ctx.slots[i].handOff.store(0, std::memory_order_relaxed);
    c.helperPriority = platform::CurrentThreadPriority();
    // Recorded before any helper runs, so that the next ClearPieceCache covers all the caches they
    // may fill.
    c.pieceCachesUsed = std::max(c.pieceCachesUsed, ctx.threadsInUse);
    for (int i = 1; i < ctx.threadsInUse; ++i) {
        // If the search has been stopped already, the remaining slots keep their 0 and count as
        // not started.
        if (ctx.control.runFlags.load(std::memory_order_relaxed) & search::STOP_BIT) break;
        search::ThreadSlot& slot = ctx.slots[i];
        const bool started =
            slot.frames && platform::StartThread(HelperThread, &slot, HELPER_STACK_BYTES);
        slot.handOff.store(started ? HAND_OFF_STARTED : HAND_OFF_DONE, std::memory_order_release);
        platform::YieldThread();
    }
}

// Relies on StartHelpers having returned: only then does 0 mean that no thread was started for the
// slot. The acquire load pairs with the helper's release store, so its writes are visible here
// before the statistics are flushed.
void WaitForHelpers() {
    search::SearchContext& ctx = C().context;
    for (int i = 1; i < platform::MAX_THREADS; ++i) {
        const std::atomic<std::int32_t>& word = ctx.slots[i].handOff;
        for (;;) {
            const std::int32_t v = word.load(std::memory_order_acquire);
            if (v == 0 || v == HAND_OFF_DONE) break;
            platform::YieldThread();
        }
    }
    search::FlushSmpStats(ctx);
}

int ThreadsInUse() {
    return C().context.threadsInUse;
}

// The memory stays the caller's; a null base detaches the table, which has to happen before that
// memory is freed.
void AttachPawnTable(void* base, std::size_t bytes) {
    C().context.pawns = base ? eval::MakePawnTable(base, bytes) : eval::PawnTable{};
}

// The moves are handed out as a pointer into the shared root list, which the next call fills
// again, while the scores are copied. The caller's score array needs room for the whole returned
// count.
int BeginSearch(Move*& moves, std::int32_t* scores) {
    Core& c = C();
    search::BeginSearch(c.context, c.thread0, c.root, c.list);
    moves = c.list.moves;
    std::copy(c.list.scores, c.list.scores + c.list.count, scores);
    return c.list.count;
}

std::int32_t SearchMove(PlyFrame& root, Move move) {
    root.childReduction = 0;
    return search::SearchMove(root, move);
}

PlyFrame& MakeMove(PlyFrame& f, Move move) {
    return search::MakeMove(f, move);
}

void StopSplitPoints() {
    search::StopSplitPoints(C().context.split);
}

// Threads may be counting while the slots are summed, so during a search the total is a close
// figure and not an exact snapshot.
std::uint64_t NodeCount() {
    std::uint64_t n = 0;
    for (const search::ThreadSlot& slot : C().context.slots)
        n += slot.nodeCount.load(std::memory_order_relaxed);
    return n;
}

Counts GetCounts() {
    Counts n;
    n.nodes = NodeCount();
    n.tablebaseHits = std::uint64_t(tablebases::TablebaseHits());
    return n;
}

void ResetCounts() {
    for (search::ThreadSlot& slot : C().context.slots)
        slot.nodeCount.store(0, std::memory_order_relaxed);
    tablebases::ResetTablebaseHits();
}

// Gives 0 unless the table holds an entry with a move whose score raised alpha.
Move StoredBestMove(const PlyFrame& f) {
    Core& c = C();
    if (!c.table.Attached()) return 0;
    PlyFrame& frame = const_cast<PlyFrame&>(f);
    const search::HashProbe p = search::ProbeHash(frame, c.table);
    if (!p.hit || !(p.flags & search::ALPHA_RAISED) || !p.move) return 0;
    Move m = p.move;
    const Square from = m & 0xFF, to = (m >> 8) & 0xFF;
    // The kind of a pawn move to the last rank is rebuilt from two stored bits: bits of 2 give
    // kind 4 + 2 = 6. The test on the from square comes first because it guards the board index.
    if (from < 64 && TypeOf(f.board[from]) == PAWN && (RankOf(to) == 0 || RankOf(to) == 7))
        m |= (4u | (p.kindBits & 3u)) << KIND_SHIFT;
    return m;
}

void StoreRootResult(const PlyFrame& root, std::int32_t score, Move move, std::uint8_t bound) {
    Core& c = C();
    if (!c.table.Attached()) return;
    // The store takes the frame's best move; in multi-line analysis that is not always the
    // move being stored.
    PlyFrame& frame = const_cast<PlyFrame&>(root);
    const Move best = frame.bestMove;
    frame.bestMove = move & NO_KEY_MASK & ~MERGE_BY_CALLER;
    search::StoreHash(frame, c.table, score, bound);
    frame.bestMove = best;
}

search::TranspositionTable& Table() {
    return C().table;
}
void ClearPawnTable() {
    eval::ClearPawnTable(C().context.pawns);
}
// After a search with four threads this clears four caches, then falls back to 1, as thread 0's
// cache may be filled by any search.
void ClearPieceCache() {
    Core& c = C();
    for (int i = 0; i < c.pieceCachesUsed; ++i) eval::ClearPieceCache(c.context.slots[i].pieces);
    c.pieceCachesUsed = 1;
}
void ClearHistory() {
    C().history.Clear();
}

// Needs the slots set up first: asking for 16 threads with 8 slots gives 8.
void ApplySettings(const EngineSettings& settings) {
    search::SearchContext& ctx = C().context;
    ctx.mateThreatMode = std::clamp(settings.mateThreatMode, 0, 2);
    ctx.threadsInUse = std::clamp(settings.threads, 1, C().slotsSetUp);
    ctx.tablebaseDepth = settings.tablebaseDepth;
}

void SetTablebaseLimit(int men) {
    C().context.tablebaseMaxMen = men;
}

// The state is kept twice: the reporting thread reads the atomic flag, while the search goes by
// the pointer, which is null when nothing is to be collected.
void SetStatistics(bool on) {
    Core& c = C();
    c.collecting.store(on, std::memory_order_relaxed);
    c.context.statistics = on ? &c.statistics : nullptr;
}
bool StatisticsOn() {
    return C().collecting.load(std::memory_order_relaxed);
}
void ClearStatistics() {
    C().statistics.Clear();
}
// Splits a flat index into piece-sized blocks of 64 by 64: 5000 becomes [1][14][8], as 4096 + 14 *
// 64 + 8 = 5000. The index is not checked, so the caller keeps it in range.
std::uint32_t StatisticsCounter(int index) {
    const auto& counter = C().statistics.counter;
    return counter[index / 4096][(index / 64) % 64][index % 64].load(std::memory_order_relaxed);
}

}  // namespace zuva::control::core
