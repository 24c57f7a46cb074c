// The think driver: passes, iterative deepening over the root moves with aspiration windows,
// single-line and multi-line analysis, the stop rules, and the reports along the way.
#pragma once

#include <atomic>
#include <cstdint>

#include "control/report_sink.h"
#include "control/time_management.h"
#include "search/frame.h"

namespace zuva::control {

// The host's score of an internal score, with the contempt in effect taken out again.
ScoreValue ConvertScore(std::int32_t score, std::int32_t contempt);

class ThinkDriver {
  public:
    ThinkDriver(ControlFlags& flags, SearchClock& clock) : flags_(flags), clock_(clock) {}

    // Where the final reports go also when a search ends before thinking.
    void SetSink(ReportSink* sink) { sink_ = sink; }
    // Per-search reset from the request's time control (lines, root-move reports, score
    // bounds, the root moves to search); reportStart is the search start of the reports.
    void Reset(const TimeControl& request, std::uint32_t reportStartMs);
    void Think(ReportSink& sink);
    void SendFinalReports();

    // The host's exclude-best-move command (another thread).
    void ExcludeBestMove();
    // The host's stop: no further pass, whatever was asked before.
    void CancelResearch() { researchRequested_.store(false, std::memory_order_relaxed); }

    // Read by other threads (ponder hit, the reporting thread).
    std::int32_t IterationDepth() const { return iterationDepth_.load(std::memory_order_relaxed); }
    bool FailLowThisIteration() const { return failLowThis_.load(std::memory_order_relaxed); }
    bool FailLowLastIteration() const { return failLowLast_.load(std::memory_order_relaxed); }
    int PassCount() const { return passCount_.load(std::memory_order_relaxed); }

  private:
    void RunPass();
    void ApplyExclusions();
    bool Iterate(int d);  // one iteration and the rules after it; false: stop iterating
    std::int32_t SingleLineLoop(int d);
    std::int32_t MultiLineLoop(int d);
    // Keeps only the requested root moves, when any of them is among the count prepared ones;
    // returns the count left.
    int KeepSearchMoves(int count);
    board::Move FetchRootMove(int i);
    void RecordBest(std::int32_t score, ScoreBound bound);
    void RecordLine(std::int32_t score, ScoreBound bound);
    // Stopped before any line: the first of the ordered root moves, without a score.
    void ReportFirstRootMove();
    void BuildPrincipalVariation(board::Move first);
    void BuildLine(LineData& line);
    void ReportLine();
    void CurrentMoveReport();
    void RootMoveReport(board::Move move, std::int32_t score);
    bool RescanMaxDepth();
    std::int32_t SinceStart() const;
    void SetIterationDepth(int d) { iterationDepth_.store(d, std::memory_order_relaxed); }
    void SetFailLowThis(bool v) { failLowThis_.store(v, std::memory_order_relaxed); }
    void SetFailLowLast(bool v) { failLowLast_.store(v, std::memory_order_relaxed); }

    ControlFlags& flags_;
    SearchClock& clock_;
    ReportSink* sink_ = nullptr;

    int lines_ = 1;
    bool rootMoveReports_ = false;
    bool reportBounds_ = false;
    board::Move searchMoves_[256] = {};
    int searchMoveCount_ = 0;
    std::uint32_t reportStart_ = 0;

    board::Move* rootMoves_ = nullptr;
    std::atomic<int> rootMoveCount_{0};
    std::int32_t rootScores_[256] = {};
    std::int32_t bestScore_ = 0;
    std::int32_t materialBalance_ = 0;
    std::int32_t aspirationDelta_ = 0;
    std::uint8_t rootFlags_ = 0;
    int rootMoveIndex_ = 0;
    std::atomic<std::int32_t> iterationDepth_{0};
    std::int32_t maxDepthReached_ = 0;
    std::atomic<bool> failLowThis_{false};
    std::atomic<bool> failLowLast_{false};
    std::atomic<int> passCount_{0};
    std::atomic<bool> researchRequested_{false};
    board::Move excludedMoves_[256] = {};
    board::Move principalVariation_[MAX_LINE_MOVES + 1] = {};
    std::int32_t multiBestScore_ = 0;
    std::int32_t worstKeptScore_ = 0;
    std::int32_t bestKeptScore_ = 0;
    int reportPending_ = 0;
    bool mateMemory_ = false;
    LineData line_;
    ScoreBound scoreBound_ = ScoreBound::Exact;  // of bestScore_
};

}  // namespace zuva::control
