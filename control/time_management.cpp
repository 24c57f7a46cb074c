#include "control/time_management.h"

#include <algorithm>
#include <limits>

#include "platform/platform.h"

namespace zuva::control {

namespace {

// A movesToGo of this or more: no control ahead (sudden death).
constexpr std::int64_t NO_MOVES_TO_GO = 32767;
constexpr std::int64_t MS_PER_CENTISECOND = 10;

// Where the floor would decide, the clock is shared evenly over the moves to go, or in sudden
// death over this many (1/25 = 4 %, the target of a clock without increment). Without
// increment the bank alone pays for a long game's tail, in which every move costs its
// overhead however small its budget: twice as many.
constexpr std::int64_t FLOOR_HORIZON = 25;
constexpr std::int64_t FLOOR_HORIZON_NO_INCREMENT = 50;

// Sudden death without increment: shares of what is left.
constexpr std::int64_t TARGET_PERCENT = 4;
constexpr std::int64_t MAXIMUM_PERCENT = 8;

// With an increment the budget looks this many moves ahead: 20 with a control ahead, else 22
// less the increment in 600ths of the clock it does not replace (rounded), down to 7: the more
// each move brings back, the fewer moves the clock itself must last.
constexpr std::int64_t HORIZON_TO_CONTROL = 20;
constexpr std::int64_t HORIZON_SUDDEN_DEATH = 22;
constexpr std::int64_t INCREMENT_WEIGHT_SCALE = 600;
constexpr std::int64_t MAX_INCREMENT_WEIGHT = 15;

// Sudden death with increment: what is always left on the clock.
constexpr std::int64_t KEEP_ON_CLOCK_MS = 2000;
// With moves to go: what the period's last move leaves, and what every other move leaves
// besides a reserve of an eighth of a move's share for each move still to come.
constexpr std::int64_t KEEP_AT_CONTROL_MS = 3000;
constexpr std::int64_t RESERVE_DIVISOR = 8;
constexpr std::int64_t ABOVE_SHARE_PERCENT = 40;   // a move's target above its even share
constexpr std::int64_t THINK_LONGER_PERCENT = 20;  // and above that when asked to think longer
// Close to the control with time to come, no more than twice the share of both periods.
constexpr std::int64_t MOVES_NEAR_CONTROL = 5;
// A target under half a second is raised to three quarters of what the even share leaves.
constexpr std::int64_t SHORT_TARGET_MS = 500;
constexpr std::int64_t SHORT_TARGET_MIN_CLOCK_MS = 1500;
constexpr std::int64_t SHORT_TARGET_SHARE_PERCENT = 75;

std::int32_t ClampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The moves the floor's share and the reserve of the moves to come count on.
std::int64_t FloorHorizon(std::int64_t incrementMs, std::int64_t movesToGo) {
    if (movesToGo > 0 && movesToGo < NO_MOVES_TO_GO) return movesToGo;
    return incrementMs > 0 ? FLOOR_HORIZON : FLOOR_HORIZON_NO_INCREMENT;
}

// The most this move may take and still leave the clock the margin and, for each move it must
// still pay for, that move's overhead and the smallest budget (less the increment it brings).
// Negative when the clock cannot pay more than the floor.
std::int64_t ClockPayable(std::int64_t remainingMs, std::int64_t incrementMs,
                          std::int64_t movesToGo) {
    const std::int64_t movesAfterThis = FloorHorizon(incrementMs, movesToGo) - 1;
    const std::int64_t leanMoveCost = std::max<std::int64_t>(
        MOVE_OVERHEAD_MS + MIN_CLOCK_BUDGET_MS - std::max<std::int64_t>(incrementMs, 0), 0);
    return remainingMs - SAFETY_MARGIN_MS - MOVE_OVERHEAD_MS - movesAfterThis * leanMoveCost;
}

// The primary clock in milliseconds, the only unit from here on.
struct ClockMs {
    std::int64_t remaining, increment, nextPeriod, nextPeriodMoves;
    std::int64_t movesToGo;  // NO_MOVES_TO_GO or more: sudden death
    bool SuddenDeath() const { return movesToGo >= NO_MOVES_TO_GO; }
};

ClockMs InMilliseconds(const GameClock& c) {
    // A count of zero or less cannot mean "this move is the last one", so it is read as
    // sudden death rather than dividing by it.
    return {c.remaining * MS_PER_CENTISECOND, c.increment * MS_PER_CENTISECOND,
            c.nextPeriodTime * MS_PER_CENTISECOND, c.nextPeriodMoves,
            c.movesToGo > 0 ? c.movesToGo : NO_MOVES_TO_GO};
}

struct Budget {
    std::int64_t target, maximum;
};

// How many moves ahead a clock with increment shares itself.
std::int64_t IncrementHorizon(const ClockMs& c) {
    // A control ahead, or a next period of moves that brings no time.
    if (!c.SuddenDeath() || (c.nextPeriod == 0 && c.nextPeriodMoves != 0))
        return HORIZON_TO_CONTROL;
    // The clock beyond the increments of this move and of the next period's moves.
    const std::int64_t beyond = c.remaining - c.increment * (c.nextPeriodMoves + 1) + c.nextPeriod;
    const std::int64_t weight =
        beyond > 0 ? std::min((INCREMENT_WEIGHT_SCALE * c.increment + beyond / 2) / beyond,
                              MAX_INCREMENT_WEIGHT)
                   : 0;
    return HORIZON_SUDDEN_DEATH - weight;
}

// The moves the clock is shared over: the moves to go (NO_MOVES_TO_GO in sudden death); with
// an increment at most the horizon, and then as many as the clock alone pays at the even share
// of the clock and the increments those moves bring.
std::int64_t MovesToShare(const ClockMs& c, std::int64_t horizon) {
    std::int64_t moves = std::min(c.movesToGo, NO_MOVES_TO_GO);
    if (c.increment <= 0) return moves;
    moves = std::min(moves, horizon);
    if (moves <= 2) return moves;
    const std::int64_t perMove = (c.remaining + (moves - 1) * c.increment) / moves;
    return perMove > 0 ? std::max<std::int64_t>(c.remaining / perMove, 1) : 1;
}

// Sudden death without increment: the clock never fills up again, so each move takes a share
// of what is left, which shrinks with it.
Budget ShareOfClock(const ClockMs& c) {
    return {c.remaining * TARGET_PERCENT / 100, c.remaining * MAXIMUM_PERCENT / 100};
}

// Sudden death with increment: the even share of the clock over the moves, half as much again
// at most, and never the last two seconds.
Budget SuddenDeathWithIncrement(const ClockMs& c, std::int64_t moves, std::int64_t horizon,
                                bool thinkLonger, std::int64_t floor) {
    if (thinkLonger && moves > 1) moves -= moves / 5;  // a fifth fewer moves, more for each
    const std::int64_t spendable = c.remaining - KEEP_ON_CLOCK_MS;
    Budget b;
    b.target = std::max(std::min(c.remaining / moves, spendable), floor);
    b.maximum = b.target * 3 / 2;
    // And at most 8 % of the clock, scaled by the horizon over the moves it is shared over.
    b.maximum = std::min(b.maximum, c.remaining * MAXIMUM_PERCENT * horizon / (100 * moves));
    b.maximum = std::max(std::min(b.maximum, spendable), b.target);
    return b;
}

// Moves to go: above the even share, which the control pays back, but less near a control
// that adds time (the next period shares it), and leaving a reserve for every move to come.
Budget WithMovesToGo(const ClockMs& c, std::int64_t moves, bool thinkLonger, std::int64_t floor) {
    const std::int64_t share = c.remaining / moves;
    // The even share of this period and the next together, where there are moves to share over.
    const auto bothPeriods = [&](std::int64_t fallback) {
        const std::int64_t periodMoves = c.nextPeriodMoves + moves;
        return periodMoves > 0 ? (c.remaining + c.nextPeriod) / periodMoves : fallback;
    };
    const std::int64_t reserve =
        std::max((c.nextPeriod > 0 ? bothPeriods(share) : share) / RESERVE_DIVISOR, floor);
    Budget b;
    if (moves > 1) {
        b.target = share + share * ABOVE_SHARE_PERCENT / 100;
        if (thinkLonger) b.target += b.target * THINK_LONGER_PERCENT / 100;
    } else {
        b.target = c.remaining - KEEP_AT_CONTROL_MS;  // the last move of the period
    }
    if (moves <= MOVES_NEAR_CONTROL && c.nextPeriod > 0)
        b.target = std::min(b.target, 2 * bothPeriods(b.target));
    const std::int64_t spendable = c.remaining - KEEP_AT_CONTROL_MS - reserve * moves;
    b.target = std::min(b.target, spendable);
    if (b.target < SHORT_TARGET_MS && moves > 1 && c.remaining > SHORT_TARGET_MIN_CLOCK_MS)
        b.target = std::max(b.target, (c.remaining - KEEP_AT_CONTROL_MS) *
                                          SHORT_TARGET_SHARE_PERCENT / (moves * 100));
    b.target = std::max(b.target, floor);
    // Up to three targets while the share is above the reserve.
    b.maximum = share > reserve ? std::min(3 * b.target, spendable) : b.target;
    b.maximum = std::max(b.maximum, b.target);
    return b;
}

// Clock mode. Arithmetic is done in 64 bits so that absurd clock values cannot overflow;
// for every real clock the results are those of 32-bit arithmetic.
void AllocateClock(const TimeControl& control, TimeAllocation& a) {
    const ClockMs c = InMilliseconds(control.clock);
    const bool thinkLonger = control.thinkLonger;
    // 250 ms where the clock can pay for it, less where it cannot.
    const std::int64_t floor = ClockFloor(c.remaining, c.increment, c.movesToGo);
    const std::int64_t horizon = c.increment > 0 ? IncrementHorizon(c) : 0;
    const std::int64_t moves = MovesToShare(c, horizon);
    const Budget b = moves == NO_MOVES_TO_GO ? ShareOfClock(c)
                     : c.SuddenDeath()
                         ? SuddenDeathWithIncrement(c, moves, horizon, thinkLonger, floor)
                         : WithMovesToGo(c, moves, thinkLonger, floor);
    // A budget stands as long as the clock can pay it and the moves still to come; where it
    // cannot, the clock decides, and never below the floor.
    const std::int64_t payable = ClockPayable(c.remaining, c.increment, c.movesToGo);
    const auto paid = [&](std::int64_t v) {
        return ClampToInt32(std::max(std::min(v, payable), floor));
    };
    a.timeTarget = paid(b.target);
    a.timeMaximum = std::max(paid(b.maximum), a.timeTarget);
    // Never more than the clock holds, less the margin.
    a.timeMaximum = std::min(a.timeMaximum, ClockCeiling(c.remaining));
    a.timeTarget = std::min(a.timeTarget, a.timeMaximum);
    a.maxIterations = MAX_ITERATIONS;
}

}  // namespace

std::int32_t ClockFloor(std::int64_t remainingMs, std::int64_t incrementMs,
                        std::int64_t movesToGo) {
    const std::int64_t moves = FloorHorizon(incrementMs, movesToGo);
    const std::int64_t share =
        (remainingMs - SAFETY_MARGIN_MS + (moves - 1) * std::max<std::int64_t>(incrementMs, 0)) /
            moves -
        MOVE_OVERHEAD_MS;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(share, MIN_CLOCK_BUDGET_MS, MIN_BUDGET_MS));
}

std::int32_t ClockCeiling(std::int64_t remainingMs) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(remainingMs - SAFETY_MARGIN_MS - MOVE_OVERHEAD_MS,
                                 MIN_CLOCK_BUDGET_MS, std::numeric_limits<std::int32_t>::max()));
}

TimeAllocation AllocateTime(const TimeControl& control, std::int32_t contempt) {
    TimeAllocation a;
    a.contemptInEffect = contempt;
    if (control.clockMode) {
        AllocateClock(control, a);
    } else if (control.depthMode) {
        a.maxIterations = std::min(control.fixedDepth, MAX_ITERATIONS);
    } else {
        a.contemptInEffect = 0;
    }
    if (control.depthMode || control.infiniteMode) a.limitFlags = LIMIT_NO_TIME;
    return a;
}

int ComputeTimeShift(std::int32_t bestScore, std::int32_t materialBalance) {
    // 1.5, 3 and 6 pawns (of 256) above the material: each halves the budgets once more.
    static constexpr std::int64_t MARGINS[] = {384, 768, 1536};
    int shift = 0;
    for (const std::int64_t margin : MARGINS)
        shift += std::int64_t(bestScore) > std::int64_t(materialBalance) + margin;
    return shift;
}

void SearchClock::Apply(const TimeAllocation& a) {
    target_.store(a.timeTarget, std::memory_order_relaxed);
    maximum_.store(a.timeMaximum, std::memory_order_relaxed);
    maxIterations_ = a.maxIterations;
    contempt_ = a.contemptInEffect;
    shift_.store(0, std::memory_order_relaxed);
}

std::uint32_t SearchClock::Elapsed() const {
    return platform::TickCount() - ThinkStart();
}

bool SearchClock::CheckTime(std::int32_t budgetMs) {
    if (flags_.Limit(LIMIT_NO_TIME)) return false;
    if ((static_cast<std::uint32_t>(budgetMs) >> TimeShift()) >= Elapsed()) return false;
    flags_.SetLimit(LIMIT_BUDGET_SPENT);
    if (flags_.Run(RUN_PONDER)) return false;
    flags_.SetLimit(LIMIT_TIME_STOP);
    return true;
}

bool SearchClock::PonderHitShouldStop(std::int32_t iterationDepth, bool failLowThis,
                                      bool failLowLast) const {
    // A shallow or unsettled search goes on: the clock check stops it in time.
    if (iterationDepth < PONDER_HIT_MIN_DEPTH || failLowThis || failLowLast) return false;
    const std::uint32_t spent = Elapsed();
    const int shift = TimeShift();
    const auto budget = [shift](std::int32_t v) { return static_cast<std::uint32_t>(v) >> shift; };
    // Past the budgets a fail high stops at: 1.5 targets or 0.75 maxima.
    return spent > budget(TimeTarget() / 2 * 3) || spent > budget(TimeMaximum() / 4 * 3);
}

}  // namespace zuva::control
