#include "control/time_management.h"

#include <algorithm>
#include <limits>

#include "platform/platform.h"

namespace zuva::control {

namespace {

constexpr std::int64_t NO_MOVES_TO_GO = 32767;
// Sudden death: the moves the clock is shared over where the floors would decide (1/25 = 4 %,
// the target of a clock without increment). Without increment the bank alone pays for a
// long game's tail, in which every move costs its overhead however small its budget: twice
// as many.
constexpr std::int64_t SHARE_HORIZON = 25;
constexpr std::int64_t SHARE_HORIZON_NO_INCREMENT = 50;

std::int32_t clampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t clockFloor(std::int64_t remainingMs, std::int64_t incrementMs,
                        std::int64_t movesToGo) {
    const std::int64_t n = movesToGo > 0 && movesToGo < NO_MOVES_TO_GO ? movesToGo
                           : incrementMs > 0                           ? SHARE_HORIZON
                                                                       : SHARE_HORIZON_NO_INCREMENT;
    const std::int64_t share =
        (remainingMs - SAFETY_MARGIN_MS + (n - 1) * std::max<std::int64_t>(incrementMs, 0)) / n -
        MOVE_OVERHEAD_MS;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(share, MIN_CLOCK_BUDGET_MS, MIN_BUDGET_MS));
}

std::int64_t clockPayable(std::int64_t remainingMs, std::int64_t incrementMs,
                          std::int64_t movesToGo) {
    const std::int64_t n = movesToGo > 0 && movesToGo < NO_MOVES_TO_GO ? movesToGo
                           : incrementMs > 0                           ? SHARE_HORIZON
                                                                       : SHARE_HORIZON_NO_INCREMENT;
    const std::int64_t leanMoveCost = std::max<std::int64_t>(
        MOVE_OVERHEAD_MS + MIN_CLOCK_BUDGET_MS - std::max<std::int64_t>(incrementMs, 0), 0);
    return remainingMs - SAFETY_MARGIN_MS - MOVE_OVERHEAD_MS - (n - 1) * leanMoveCost;
}

std::int32_t clockCeiling(std::int64_t remainingMs) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(remainingMs - SAFETY_MARGIN_MS - MOVE_OVERHEAD_MS,
                                 MIN_CLOCK_BUDGET_MS, std::numeric_limits<std::int32_t>::max()));
}

namespace {

// Clock mode. Arithmetic is done in 64 bits so that absurd clock values cannot overflow;
// for every real clock the results are those of 32-bit arithmetic.
void allocateClock(const TimeControlBlock& control, TimeAllocation& a) {
    const ClockBlock& c = control.primaryClock;
    const std::int64_t R = c.remaining, I = c.increment, P = c.nextPeriodTime,
                       Q = c.nextPeriodMoves;
    // No control ahead: a count of zero or less cannot mean "this move is the last one",
    // so it is read as sudden death rather than dividing by it.
    const std::int64_t G = c.movesToGo > 0 ? c.movesToGo : NO_MOVES_TO_GO;
    const bool thinkLonger = control.options & OPTION_THINK_LONGER;
    // The written floor of 250 ms where the clock can pay for it, less where it cannot.
    const std::int64_t FLOOR = clockFloor(R * 10, I * 10, G);

    std::int64_t m = std::min(G, NO_MOVES_TO_GO);
    std::int64_t d = 25;
    if (I > 0) {
        if (G < NO_MOVES_TO_GO || (P == 0 && Q != 0)) {
            d = 20;
        } else {
            const std::int64_t e = R - I * (Q + 1) + P;
            const std::int64_t f = std::min<std::int64_t>(e > 0 ? (I * 600 + e / 2) / e : 0, 15);
            d = 22 - f;
        }
        m = std::min(m, d);
        if (m > 2) {
            const std::int64_t per = ((R + (m - 1) * I) * 10) / m;
            m = per > 0 ? std::max<std::int64_t>((R * 10) / per, 1) : 1;
        }
    }

    std::int64_t t, h;
    if (m == NO_MOVES_TO_GO) {
        t = static_cast<std::int64_t>(static_cast<double>(R) * 0.4);
        h = static_cast<std::int64_t>(static_cast<double>(R) * 0.8);
    } else {
        const std::int64_t T = R * 10;
        const std::int64_t L = T / m;
        if (G >= NO_MOVES_TO_GO) {
            if (thinkLonger && m > 1) m = m + m / -5;
            t = std::max(std::min(T / m, T - 2000), FLOOR);
            h = 3 * t / 2;
            h = std::min(
                h, static_cast<std::int64_t>(static_cast<double>(R) * 0.8 * static_cast<double>(d) /
                                             static_cast<double>(m)));
            h = std::max(std::min(h, T - 2000), t);
        } else {
            // Per-move share over this period and the next; a period count that leaves
            // no moves falls back to this period alone.
            const auto withNextPeriod = [&](std::int64_t fallback) {
                return Q + m > 0 ? ((R + P) * 10) / (Q + m) : fallback;
            };
            std::int64_t r = P > 0 ? withNextPeriod(L) : L;
            r = std::max(r / 8, FLOOR);
            if (m > 1) {
                t = L + L * 40 / 100;
                if (thinkLonger) t = t + t * 20 / 100;
            } else {
                t = T - 3000;
            }
            if (m <= 5 && P > 0) t = std::min(t, 2 * withNextPeriod(t));
            const std::int64_t s = (R - 300) * 10 - r * m;
            t = std::min(t, s);
            if (t < 500 && m > 1 && T > 1500) t = std::max(t, ((R - 300) * 750) / (m * 100));
            t = std::max(t, FLOOR);
            h = L > r ? std::min(3 * t, s) : t;
            h = std::max(h, t);
        }
    }
    // A budget stands as long as the clock can pay it and the moves still to come; where it
    // cannot, the clock decides, and never below the floor.
    const std::int64_t PAYABLE = clockPayable(R * 10, I * 10, G);
    const auto floored = [&](std::int64_t v) {
        return clampToInt32(std::max(std::min(v, PAYABLE), FLOOR));
    };
    a.timeTarget = floored(t);
    a.timeMaximum = std::max(floored(h), a.timeTarget);
    // Never more than the clock holds, less the margin.
    const std::int32_t ceiling = clockCeiling(R * 10);
    a.timeMaximum = std::min(a.timeMaximum, ceiling);
    a.timeTarget = std::min(a.timeTarget, a.timeMaximum);
    a.maxIterations = MAX_ITERATIONS;
}

}  // namespace

TimeAllocation allocateTime(const TimeControlBlock& control, std::int32_t contempt) {
    TimeAllocation a;
    a.contemptInEffect = contempt;
    if (control.mode & MODE_CLOCK) {
        allocateClock(control, a);
    } else if (control.mode & DEPTH_MODES) {
        a.maxIterations = std::min(control.fixedDepth, MAX_ITERATIONS);
    } else {
        a.contemptInEffect = 0;
    }
    if (control.mode & UNTIMED_MODES) a.limitFlags = LIMIT_NO_TIME;
    return a;
}

int computeTimeShift(std::int32_t bestScore, std::int32_t materialBalance) {
    const std::int64_t s = bestScore, b = materialBalance;
    return (s > b + 384) + (s > b + 768) + (s > b + 1536);
}

void SearchClock::apply(const TimeAllocation& a) {
    target_.store(a.timeTarget, std::memory_order_relaxed);
    maximum_.store(a.timeMaximum, std::memory_order_relaxed);
    maxIterations_ = a.maxIterations;
    contempt_ = a.contemptInEffect;
    shift_.store(0, std::memory_order_relaxed);
}

std::uint32_t SearchClock::elapsed() const {
    return platform::tickCount() - thinkStart();
}

bool SearchClock::CheckTime(std::int32_t budgetMs) {
    if (flags_.limit(LIMIT_NO_TIME)) return false;
    if ((static_cast<std::uint32_t>(budgetMs) >> timeShift()) >= elapsed()) return false;
    flags_.setLimit(LIMIT_BUDGET_SPENT);
    if (flags_.run(RUN_PONDER)) return false;
    flags_.setLimit(LIMIT_TIME_STOP);
    return true;
}

bool SearchClock::ponderHitShouldStop(std::int32_t iterationDepth, bool failLowThis,
                                      bool failLowLast) const {
    if (iterationDepth < 12 || failLowThis || failLowLast) return false;
    const std::uint32_t e = elapsed();
    const int shift = timeShift();
    const auto budget = [shift](std::int32_t v) { return static_cast<std::uint32_t>(v) >> shift; };
    return e > budget(timeTarget() / 2 * 3) || e > budget(timeMaximum() / 4 * 3);
}

}  // namespace zuva::control
