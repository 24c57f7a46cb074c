// Time budgets from the host's clock, the clock check polled by the search, and the
// host's stop and ponder-hit commands.
#pragma once

#include <atomic>
#include <cstdint>

#include "control/search_request.h"

namespace zuva::control {

// RunFlags bits
inline constexpr std::uint8_t RUN_PONDER = 0x01;
inline constexpr std::uint8_t RUN_STOP = 0x80;
// LimitFlags bits
inline constexpr std::uint8_t LIMIT_NO_TIME = 0x08;
inline constexpr std::uint8_t LIMIT_BUDGET_SPENT = 0x40;
inline constexpr std::uint8_t LIMIT_TIME_STOP = 0x80;

inline constexpr std::int32_t MAX_ITERATIONS = 67;
// A ponder hit stops a search at once only from this iteration on.
inline constexpr std::int32_t PONDER_HIT_MIN_DEPTH = 12;
inline constexpr std::int32_t MIN_BUDGET_MS = 250;
// Clock mode keeps the 250 ms floor only where the clock can pay for it: never more than an
// even share of what is left (after the margin) for the moves the clock must still cover, less
// what a move costs beyond its budget. A budget above that share stands as long as the clock
// can pay it and still pay the moves to come; none goes beyond the clock less the margin.
inline constexpr std::int32_t SAFETY_MARGIN_MS = 100;
inline constexpr std::int32_t MOVE_OVERHEAD_MS = 20;
inline constexpr std::int32_t MIN_CLOCK_BUDGET_MS = 1;

struct TimeAllocation {
    std::int32_t timeTarget = MIN_BUDGET_MS;
    std::int32_t timeMaximum = MIN_BUDGET_MS;
    std::int32_t maxIterations = MAX_ITERATIONS;
    std::int32_t contemptInEffect = 0;
    std::uint8_t limitFlags = 0;  // LIMIT_NO_TIME when the mode switches the clock off
};

// The budget for one move. A movesToGo of 0 or below counts as "no moves to go" (sudden death).
TimeAllocation AllocateTime(const TimeControl& control, std::int32_t contempt);

// The clock-mode floor (1 .. 250 ms) and ceiling for a clock of remainingMs with incrementMs
// a move and movesToGo moves to the next control (32767 or more, or 0 and below: none).
std::int32_t ClockFloor(std::int64_t remainingMs, std::int64_t incrementMs, std::int64_t movesToGo);
std::int32_t ClockCeiling(std::int64_t remainingMs);

// 0..3: how many times the budgets are halved when the best line is far above the material.
int ComputeTimeShift(std::int32_t bestScore, std::int32_t materialBalance);

// The flag bytes shared by the commands, the think driver and the search core, which owns them.
struct ControlFlags {
    ControlFlags(std::atomic<std::uint8_t>& run, std::atomic<std::uint8_t>& limit)
        : runFlags(run), limitFlags(limit) {}
    std::atomic<std::uint8_t>& runFlags;
    std::atomic<std::uint8_t>& limitFlags;

    bool Stopped() const {
        return (runFlags.load(std::memory_order_relaxed) & RUN_STOP) ||
               (limitFlags.load(std::memory_order_relaxed) & LIMIT_TIME_STOP);
    }
    void SetRun(std::uint8_t bits) { runFlags.fetch_or(bits, std::memory_order_relaxed); }
    void ClearRun(std::uint8_t bits) {
        runFlags.fetch_and(static_cast<std::uint8_t>(~bits), std::memory_order_relaxed);
    }
    void SetLimit(std::uint8_t bits) { limitFlags.fetch_or(bits, std::memory_order_relaxed); }
    bool Run(std::uint8_t bits) const { return runFlags.load(std::memory_order_relaxed) & bits; }
    bool Limit(std::uint8_t bits) const {
        return limitFlags.load(std::memory_order_relaxed) & bits;
    }
};

// The clock of one search. Written by the search thread; the host's ponder-hit reads the
// budgets and the shift, so those are atomics.
class SearchClock {
  public:
    explicit SearchClock(ControlFlags& flags) : flags_(flags) {}

    void Apply(const TimeAllocation& a);
    void Start(std::uint32_t nowMs) { thinkStart_.store(nowMs, std::memory_order_relaxed); }

    // True when the budget (ms, shifted right by the time shift) is spent and the search
    // should stop; while pondering it only notes that the budget ran out.
    bool CheckTime(std::int32_t budgetMs);
    std::uint32_t Elapsed() const;

    std::int32_t TimeTarget() const { return target_.load(std::memory_order_relaxed); }
    std::int32_t TimeMaximum() const { return maximum_.load(std::memory_order_relaxed); }
    std::int32_t MaxIterations() const { return maxIterations_; }
    std::int32_t ContemptInEffect() const { return contempt_; }
    std::uint32_t ThinkStart() const { return thinkStart_.load(std::memory_order_relaxed); }
    int TimeShift() const { return shift_.load(std::memory_order_relaxed); }
    void SetTimeShift(int s) { shift_.store(s, std::memory_order_relaxed); }
    void LowerTimeShift() {
        int s = TimeShift();
        if (s > 0) SetTimeShift(s - 1);
    }

    // The ponder-hit test: true when the search should stop now that the move was played.
    // IterationDepth and the fail-low flags are those of the running iteration.
    bool PonderHitShouldStop(std::int32_t iterationDepth, bool failLowThis, bool failLowLast) const;

  private:
    ControlFlags& flags_;
    std::atomic<std::int32_t> target_{MIN_BUDGET_MS};
    std::atomic<std::int32_t> maximum_{MIN_BUDGET_MS};
    std::int32_t maxIterations_ = MAX_ITERATIONS;
    std::int32_t contempt_ = 0;
    std::atomic<std::uint32_t> thinkStart_{0};
    std::atomic<int> shift_{0};
};

}  // namespace zuva::control
