#include "control/time_management.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/platform.h"

namespace zuva::control {
namespace {

TimeControl Clock(std::int32_t remaining, std::int32_t increment, std::int32_t movesToGo,
                  std::int32_t nextTime = 0, std::int32_t nextMoves = 0) {
    TimeControl tc;
    tc.clockMode = true;
    tc.clock = {remaining, increment, movesToGo, nextTime, nextMoves};
    return tc;
}

TimeControl ThinkingLonger(TimeControl tc) {
    tc.thinkLonger = true;
    return tc;
}

// Budgets of clocks that take each way through the allocation (clock values in centiseconds).
TEST(AllocateTime, ClockExamples) {
    struct Case {
        const char* name;
        TimeControl tc;
        std::int32_t target, maximum;
    };
    const Case cases[] = {
        {"60 s + 1 s increment, sudden death", Clock(6000, 100, 32767), 6000, 6000},
        {"180 s for 20 moves", Clock(18000, 0, 20), 12600, 37800},
        {"60 s, no increment, sudden death", Clock(6000, 0, 32767), 2400, 4800},
        {"60 s for 20 moves: the floor", Clock(6000, 0, 20), 4200, 12600},
        {"60 s + 1 s, thinking longer", ThinkingLonger(Clock(6000, 100, 32767)), 7500, 7500},
        {"60 s for 40 moves, thinking longer", ThinkingLonger(Clock(6000, 0, 40)), 2520, 7560},
        {"60 s + 1 s, then 20 moves that bring no time", Clock(6000, 100, 32767, 0, 20), 4000,
         6000},
        {"30 s + 2 s, then 60 s for 20: a short horizon", Clock(3000, 200, 32767, 6000, 20), 6000,
         6000},
        {"20 s + 5 s for 10 moves", Clock(2000, 500, 10), 9332, 14501},
        {"10 s for the last move", Clock(1000, 0, 1), 5750, 5750},
        {"30 s for 3 moves, then 60 s for 20", Clock(3000, 0, 3, 6000, 20), 7826, 23478},
        {"10 s for 30 moves, then 60 s for 20", Clock(1000, 0, 30, 6000, 20), 250, 250},
        {"15 s for 40 moves", Clock(1500, 0, 40), 525, 1575},
        {"3.7 s for 2 moves: a short target raised", Clock(370, 0, 2), 262, 262},
    };
    for (const Case& c : cases) {
        const TimeAllocation a = AllocateTime(c.tc, 10);
        EXPECT_EQ(a.timeTarget, c.target) << c.name;
        EXPECT_EQ(a.timeMaximum, c.maximum) << c.name;
        EXPECT_EQ(a.maxIterations, 67) << c.name;
        EXPECT_EQ(a.contemptInEffect, 10) << c.name;
        EXPECT_EQ(a.limitFlags, 0) << c.name;
    }
}

TEST(AllocateTime, ModesWithoutClock) {
    TimeControl none;
    TimeAllocation a = AllocateTime(none, 26);
    EXPECT_EQ(a.timeTarget, 250);
    EXPECT_EQ(a.timeMaximum, 250);
    EXPECT_EQ(a.contemptInEffect, 0);
    EXPECT_EQ(a.limitFlags, 0);

    TimeControl infinite;
    infinite.infiniteMode = true;
    a = AllocateTime(infinite, 26);
    EXPECT_EQ(a.contemptInEffect, 0);
    EXPECT_EQ(a.maxIterations, 67);
    EXPECT_EQ(a.limitFlags, LIMIT_NO_TIME);

    TimeControl depth;
    depth.depthMode = true;
    depth.fixedDepth = 9;
    a = AllocateTime(depth, 26);
    EXPECT_EQ(a.maxIterations, 9);
    EXPECT_EQ(a.contemptInEffect, 26);
    EXPECT_EQ(a.limitFlags, LIMIT_NO_TIME);
    depth.fixedDepth = 500;
    EXPECT_EQ(AllocateTime(depth, 0).maxIterations, 67);
}

// A count of zero or fewer moves to go is read as sudden death.
TEST(AllocateTime, NonPositiveMovesToGoIsSuddenDeath) {
    for (std::int32_t g : {0, -1, -40}) {
        const TimeAllocation none = AllocateTime(Clock(6000, 0, g), 0);
        EXPECT_EQ(none.timeTarget, 2400) << g;
        EXPECT_EQ(none.timeMaximum, 4800) << g;
        const TimeAllocation inc = AllocateTime(Clock(6000, 100, g), 0);
        EXPECT_EQ(inc.timeTarget, 6000) << g;
        EXPECT_EQ(inc.timeMaximum, 6000) << g;
    }
}

// Whatever the host sends, nothing traps, the budgets keep their order, the 250 ms floor holds
// wherever the clock pays for it, and no budget goes beyond the clock less the margin.
TEST(AllocateTime, HostileClocksKeepFloorsAndCeiling) {
    const std::int32_t remaining[] = {-500, 0, 1, 299, 300, 2000, 6000, 2000000000};
    const std::int32_t increments[] = {-100, 0, 1, 100, 100000};
    const std::int32_t movesToGo[] = {-1, 0, 1, 2, 5, 40, 32767, 2147483647};
    const std::int32_t periods[] = {-7, 0, 1, 30};
    for (std::int32_t r : remaining)
        for (std::int32_t i : increments)
            for (std::int32_t g : movesToGo)
                for (std::int32_t p : periods)
                    for (std::int32_t q : periods)
                        for (const bool longer : {false, true}) {
                            TimeControl tc = Clock(r, i, g, p * 100, q);
                            tc.thinkLonger = longer;
                            const TimeAllocation a = AllocateTime(tc, 0);
                            const std::int64_t ms = std::int64_t(r) * 10;
                            const std::int32_t floor = ClockFloor(ms, std::int64_t(i) * 10, g);
                            ASSERT_GE(a.timeTarget, std::min(floor, ClockCeiling(ms)))
                                << r << " " << i << " " << g;
                            ASSERT_GE(a.timeTarget, 1) << r << " " << i << " " << g;
                            ASSERT_GE(a.timeMaximum, a.timeTarget) << r << " " << i << " " << g;
                            ASSERT_LE(
                                a.timeMaximum,
                                std::max<std::int64_t>(1, ms - SAFETY_MARGIN_MS - MOVE_OVERHEAD_MS))
                                << r << " " << i << " " << g;
                        }
}

// Low clocks, where a floor of 250 ms would spend more than the clock holds: what the
// budgets were before the clock's share and reserve in the comments.
TEST(AllocateTime, LowClocksArePaidByTheClock) {
    struct Case {
        const char* name;
        TimeControl tc;
        std::int32_t target, maximum;
    };
    const Case cases[] = {
        {"10 s + 0.1 s: the formula's budgets", Clock(1000, 10, 32767), 769, 984},
        {"3 s + 0.1 s: the formula's budgets", Clock(300, 10, 32767), 600, 600},
        {"2 s + 0.1 s (was 250, 250)", Clock(200, 10, 32767), 152, 152},
        {"1 s + 0.01 s (was 250, 250)", Clock(100, 1, 32767), 25, 25},
        {"0.3 s + 0.01 s (was 250, 250)", Clock(30, 1, 32767), 1, 1},
        {"1 s + 1 s: the floor", Clock(100, 100, 32767), 250, 250},
        {"5 s, no increment: 4 % and 8 % (was cut to 78, 400)", Clock(500, 0, 32767), 200, 400},
        {"3 s, no increment (was cut to 38, 38)", Clock(300, 0, 32767), 120, 240},
        {"2 s, no increment (was 250, 250, then cut to 18, 18)", Clock(200, 0, 32767), 80, 160},
        // What the moves to come need beyond their budgets is kept back.
        {"1.2 s, no increment (was 250, 250, then cut to 2, 2)", Clock(120, 0, 32767), 48, 51},
        {"1 s, no increment (was 250, 250)", Clock(100, 0, 32767), 1, 1},
        {"4 s for 40 moves (was 250, 250)", Clock(400, 0, 40), 77, 77},
        {"2 s for 20 moves (was 250, 250)", Clock(200, 0, 20), 75, 75},
        {"0.5 s for the last move: the floor", Clock(50, 0, 1), 250, 250},
        {"0.2 s for the last move (was 250, 250)", Clock(20, 0, 1), 80, 80},
        {"no time left (was 250, 250)", Clock(0, 0, 32767), 1, 1},
    };
    for (const Case& c : cases) {
        const TimeAllocation a = AllocateTime(c.tc, 0);
        EXPECT_EQ(a.timeTarget, c.target) << c.name;
        EXPECT_EQ(a.timeMaximum, c.maximum) << c.name;
    }
}

// Whole games on a simulated clock, every move costing 10 ms more than its budget: the clock
// never runs out, even when every move takes its maximum; and a typical move, one that takes
// its target, still gets more than the minimum.
TEST(AllocateTime, GamesAtFastClocksNeverRunOut) {
    struct Game {
        const char* name;
        std::int64_t clockMs, incrementMs;
        std::int32_t movesPerPeriod;  // 0: sudden death
        std::int64_t typicalMoveMs;   // the median move takes at least this long
        int moves = 150;
        int typicalMoves = 150;  // the moves that median is taken over
    };
    const Game games[] = {
        {"10 s + 0.1 s", 10000, 100, 0, 60},
        {"1 s + 0.01 s", 1000, 10, 0, 2},
        {"1 s + 1 s", 1000, 1000, 0, 900},
        {"40 moves in 4 s", 4000, 0, 40, 40},
        // Without increment the time of the whole game is fixed, and most of it goes to the
        // moves of a game of common length.
        {"5 s", 5000, 0, 0, 55, 120, 60},
        {"2 min + 1 s", 120000, 1000, 0, 900},
    };
    enum Cost { MAXIMUM, TARGET };
    for (const Game& g : games) {
        for (const Cost model : {MAXIMUM, TARGET}) {
            std::int64_t left = g.clockMs;
            std::vector<std::int64_t> spent;
            for (int move = 0; move < g.moves; ++move) {
                const std::int32_t toGo =
                    g.movesPerPeriod ? g.movesPerPeriod - move % g.movesPerPeriod : 0;
                TimeControl tc =
                    Clock(static_cast<std::int32_t>(left / 10),
                          static_cast<std::int32_t>(g.incrementMs / 10), toGo ? toGo : 32767);
                const TimeAllocation a = AllocateTime(tc, 0);
                const std::int64_t cost = (model == MAXIMUM ? a.timeMaximum : a.timeTarget) + 10;
                spent.push_back(cost);
                left += g.incrementMs - cost;
                ASSERT_GT(left, 0) << g.name << ": out of time at move " << move + 1;
                if (toGo == 1) left += g.clockMs;
            }
            if (model == MAXIMUM) continue;
            spent.resize(std::min<std::size_t>(spent.size(), g.typicalMoves));
            std::sort(spent.begin(), spent.end());
            EXPECT_GE(spent[spent.size() / 2], g.typicalMoveMs) << g.name;
        }
    }
}

TEST(TimeShift, HalvesPerThreshold) {
    EXPECT_EQ(ComputeTimeShift(384, 0), 0);
    EXPECT_EQ(ComputeTimeShift(385, 0), 1);
    EXPECT_EQ(ComputeTimeShift(769 - 100, -100), 2);
    EXPECT_EQ(ComputeTimeShift(32760, -32760), 3);
}

TEST(SearchClock, CheckTimeRespectsFlagsAndShift) {
    std::atomic<std::uint8_t> run{0}, limit{0};
    ControlFlags flags(run, limit);
    SearchClock clk(flags);
    clk.Start(platform::TickCount() - 1000);  // a search a second old

    EXPECT_FALSE(clk.CheckTime(5000));
    EXPECT_EQ(flags.limitFlags.load(), 0);
    clk.SetTimeShift(3);  // 5000 >> 3 = 625 ms, spent
    flags.SetRun(RUN_PONDER);
    EXPECT_FALSE(clk.CheckTime(5000)) << "pondering only notes the budget";
    EXPECT_EQ(flags.limitFlags.load(), LIMIT_BUDGET_SPENT);
    flags.ClearRun(RUN_PONDER);
    EXPECT_TRUE(clk.CheckTime(5000));
    EXPECT_EQ(flags.limitFlags.load(), LIMIT_BUDGET_SPENT | LIMIT_TIME_STOP);

    flags.limitFlags = LIMIT_NO_TIME;
    EXPECT_FALSE(clk.CheckTime(0));
    EXPECT_EQ(flags.limitFlags.load(), LIMIT_NO_TIME);
}

}  // namespace
}  // namespace zuva::control

namespace zuva::control {
namespace {

// After a ponder hit the search stops at once when it is deep, stable, and already past the
// budget it would have stopped at had it not pondered.
TEST(SearchClock, PonderHitStopsADeepStableSearchPastItsBudget) {
    std::atomic<std::uint8_t> run{0}, limit{0};
    ControlFlags flags(run, limit);
    SearchClock clk(flags);
    TimeAllocation a;
    a.timeTarget = 1000;   // 1.5 x target = 1500 ms
    a.timeMaximum = 4000;  // 0.75 x maximum = 3000 ms
    clk.Apply(a);
    clk.Start(platform::TickCount() - 2000);
    struct Case {
        int depth;
        bool failLowThis, failLowLast;
        bool stop;
    };
    const Case cases[] = {
        {12, false, false, true},   // 2000 > 1500
        {11, false, false, false},  // too shallow
        {12, true, false, false},   // a fail low in this iteration
        {12, false, true, false},   // or the last
        {20, false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clk.PonderHitShouldStop(c.depth, c.failLowThis, c.failLowLast), c.stop)
            << c.depth << c.failLowThis << c.failLowLast;
    a.timeTarget = 2000;  // 3000 ms and 3000 ms: not yet
    clk.Apply(a);
    EXPECT_FALSE(clk.PonderHitShouldStop(12, false, false));
    clk.SetTimeShift(1);  // halved: 1500 ms
    EXPECT_TRUE(clk.PonderHitShouldStop(12, false, false));
}

}  // namespace
}  // namespace zuva::control
