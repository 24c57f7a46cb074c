// The few entry points of the search core and the board that search control drives.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "board/position.h"
#include "board/root.h"
#include "control/report_sink.h"
#include "control/statistics.h"
#include "search/frame.h"
#include "search/scores.h"
#include "search/transposition.h"

namespace zuva::control::core {

using search::ABORT_VALUE;

// The control flag bytes the search polls.
std::atomic<std::uint8_t>& RunFlags();
std::atomic<std::uint8_t>& LimitFlags();
// Installs the clock check the search calls every few thousand nodes.
void SetClockCheck(bool (*check)(void*), void* arg);
// Brings thread 0's next poll forward to at most `nodes` nodes from now (thread 0 only: the
// clock check and the search command thread before it searches).
void PollWithin(std::uint64_t nodes);

void BuildStaticTables();
// Thread 0's frames and the root bookkeeping beside them.
search::ThreadFrames& MainThread();
board::RootState& GetRootState();
// Per-thread work areas for `slots` threads (thread 0 always exists).
void SetupThreadSlots(int slots);
void ReleaseThreadSlots();
// Helper threads 1 .. threads in use - 1 for one pass, at the caller's priority; none once
// the stop bit is set. WaitForHelpers returns when every started helper has finished.
void StartHelpers();
void WaitForHelpers();
int ThreadsInUse();

// Prepares the root moves into `moves` (thread 0's move buffer) and their ordering scores,
// and resets the search's per-search state. Returns the number of root moves.
int BeginSearch(board::Move*& moves, std::int32_t* scores);
// Plays move from the root frame; its score for the side to move at the root, or ABORT_VALUE.
std::int32_t SearchMove(search::PlyFrame& root, board::Move move);
// Plays move from f into the next frame as the search does (for the principal variation).
search::PlyFrame& MakeMove(search::PlyFrame& f, board::Move move);
void StopSplitPoints();

Counts GetCounts();
std::uint64_t NodeCount();  // of all threads
void ResetCounts();

// The stored best move of a frame's position when the entry raised alpha, with its
// promotion kind; 0 when there is none.
board::Move StoredBestMove(const search::PlyFrame& f);
// Stored at the root frame's depth.
void StoreRootResult(const search::PlyFrame& root, std::int32_t score, board::Move move,
                     std::uint8_t bound);

search::TranspositionTable& Table();
// The pawn hash table's memory (none: every probe misses).
void AttachPawnTable(void* base, std::size_t bytes);
void ClearPawnTable();
// Each thread's piece cache is the core's own, of a fixed size; a new game clears them with the
// tables.
void ClearPieceCache();
void ClearHistory();
void ApplySettings(const EngineSettings& settings);
// The largest number of men the search probes the tablebases for; 0: never.
void SetTablebaseLimit(int men);

// Move statistics: 12 x 64 x 64 counters of quiet cut-offs.
void SetStatistics(bool on);
bool StatisticsOn();
void ClearStatistics();
std::uint32_t StatisticsCounter(int index);  // index (code - 2) * 4096 + from * 64 + to

}  // namespace zuva::control::core
