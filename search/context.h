// Everything the search core shares between its threads for one engine: the tables, the
// flags search control sets, and the settings fixed for a search by BeginSearch.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/history.h"
#include "eval/pawn_hash.h"
#include "platform/platform.h"
#include "search/smp_stats.h"
#include "search/threads.h"
#include "search/transposition.h"

namespace zuva::search {

constexpr std::int32_t TIME_POLL_INTERVAL = 2000;
constexpr std::uint8_t STOP_BIT = 0x80;  // RunFlags: stop; LimitFlags: time is up

// How search control reaches into a running search and how the search asks for the clock.
struct SearchControl {
    std::atomic<std::uint8_t> runFlags{0};
    std::atomic<std::uint8_t> limitFlags{0};
    // Thread 0 only, written at every node it enters: apart from the flags every thread reads.
    alignas(64) std::int32_t pollCountdown = TIME_POLL_INTERVAL;  // persists across searches
    // Called by thread 0 once per TIME_POLL_INTERVAL nodes it enters; true means stop now.
    bool (*checkTime)(void* arg) = nullptr;
    void* checkTimeArg = nullptr;

    bool StopRequested() const {
        return ((runFlags.load(std::memory_order_relaxed) |
                 limitFlags.load(std::memory_order_relaxed)) &
                STOP_BIT) != 0;
    }
};

// Cutoff counts by moving piece, from and to; collected only when search control asks.
struct MoveStatistics {
    std::atomic<std::uint32_t> counter[12][64][64];
    void Clear() {
        for (auto& a : counter)
            for (auto& b : a)
                for (auto& c : b) c.store(0, std::memory_order_relaxed);
    }
};

// The tables' pointers and the settings are read at every node by every thread; what threads
// write (the poll countdown, the split state, the slots) lives on lines of its own.
struct SearchContext {
    TranspositionTable* table = nullptr;
    eval::PawnTable pawns{};
    board::HistoryTable* history = nullptr;
    MoveStatistics* statistics = nullptr;  // null: not collecting
    SearchControl control;
    SplitPoints split;
    ThreadSlot slots[platform::MAX_THREADS];
    alignas(64) int threadsInUse = 1;

    int selectivityLevel = 2;
    int nullReduction = 3;  // the null move's depth reduction, set by BeginSearch
    int mateThreatMode = 2;
    int tablebaseDepth = 3;
    int tablebaseMaxMen = 0;  // 0: no tablebases

    [[no_unique_address]] SmpStats smpStats;  // empty unless built with ZUVA_SMP_STATS
};

inline SearchContext& ContextOf(const PlyFrame& f) {
    return *SlotOf(f).context;
}

}  // namespace zuva::search
