/*
 * Checks the way from the text after "go" to the order for the engine. ParseGo reads the words
 * into GoParams and collects problems and unknown words instead of giving up, PlanGo turns the
 * parameters into a GoPlan for the side to move, and RootMoves filters the searchmoves against a
 * Game. Times come in as milliseconds and leave as centiseconds, with the move overhead taken off
 * the clock on the way.
 */
#include "uci/go.h"

#include <gtest/gtest.h>

#include "host/wire/move_text.h"

namespace zuva::uci {
namespace {

// The expected values show which limit wins. A depth sets the mode even beside a clock or a
// movetime, and a clock counts when there is no depth. Movetime alone becomes an infinite search
// with a stop after that many milliseconds. 32767 stands in movesToGo when the command gives none.
// The best move is held for "infinite", an empty command and "ponder", where the GUI has to speak
// first.
TEST(Go, PlansEachKindOfSearch) {
    struct Case {
        const char* args;
        bool white;
        int mode, remaining, increment, movesToGo, depth, ponder;
        bool hold;
        std::int64_t stopAfter;
    } cases[] = {
        // Clock: the side to move's time and increment, milliseconds to centiseconds.
        {"wtime 60000 btime 30000 winc 1000 binc 500", true, host::MODE_CLOCK, 6000, 100, 32767, 0,
         0, false, -1},
        {"wtime 60000 btime 30000 winc 1000 binc 500", false, host::MODE_CLOCK, 3000, 50, 32767, 0,
         0, false, -1},
        {"wtime 5000 btime 5000 movestogo 12", true, host::MODE_CLOCK, 500, 0, 12, 0, 0, false, -1},
        {"btime 123456 wtime 1", false, host::MODE_CLOCK, 12345, 0, 32767, 0, 0, false, -1},
        // A clock below zero still gets the least budget.
        {"wtime -50 btime 100", true, host::MODE_CLOCK, 1, 0, 32767, 0, 0, false, -1},
        {"depth 7", true, host::MODE_DEPTH, 0, 0, 32767, 7, 0, false, -1},
        {"depth 5 wtime 1000 btime 1000", true, host::MODE_DEPTH, 0, 0, 32767, 5, 0, false, -1},
        {"movetime 250", true, host::MODE_INFINITE, 0, 0, 32767, 0, 0, false, 250},
        {"depth 9 movetime 800", true, host::MODE_DEPTH, 0, 0, 32767, 9, 0, false, 800},
        {"infinite", true, host::MODE_INFINITE, 0, 0, 32767, 0, 0, true, -1},
        {"", true, host::MODE_INFINITE, 0, 0, 32767, 0, 0, true, -1},
        // A node limit alone: analysis that zuva stops itself, so the best move is not held.
        {"nodes 5000", true, host::MODE_INFINITE, 0, 0, 32767, 0, 0, false, -1},
        {"ponder wtime 1000 btime 2000 binc 100", false, host::MODE_CLOCK, 200, 10, 32767, 0, 1,
         true, -1},
    };
    for (const Case& c : cases) {
        GoParams params = ParseGo(c.args);
        EXPECT_TRUE(params.problems.empty()) << c.args;
        // Called without an overhead, so the clock values are plain conversions: 123456 ms gives
        // 12345 centiseconds, the rest being cut off and not rounded.
        GoPlan p = PlanGo(params, c.white);
        EXPECT_EQ(p.mode, c.mode) << c.args;
        EXPECT_EQ(p.remaining, c.remaining) << c.args;
        EXPECT_EQ(p.increment, c.increment) << c.args;
        EXPECT_EQ(p.movesToGo, c.movesToGo) << c.args;
        EXPECT_EQ(p.fixedDepth, c.depth) << c.args;
        EXPECT_EQ(p.ponder, c.ponder) << c.args;
        EXPECT_EQ(p.holdBestMove, c.hold) << c.args;
        EXPECT_EQ(p.stopAfterMs, c.stopAfter) << c.args;
    }
}

TEST(Go, NodeMateAndSearchmovesLimitsAreCarried) {
    GoParams g = ParseGo("nodes 10000 mate 3 searchmoves e2e4 d2d4 depth 4");
    EXPECT_TRUE(g.problems.empty());
    EXPECT_TRUE(g.unknown.empty());
    GoPlan p = PlanGo(g, true);
    // The depth decides the mode, while the node and mate limits travel beside it in the same
    // plan. The word "depth" also ends the list of searchmoves, which would otherwise take in "4"
    // as well.
    EXPECT_EQ(p.mode, host::MODE_DEPTH);
    EXPECT_EQ(p.stopAfterNodes, 10000);
    EXPECT_EQ(p.mateIn, 3);
    EXPECT_EQ(g.searchMoves, (std::vector<std::string>{"e2e4", "d2d4"}));
    // A mate search alone ends by itself: its best move is not held.
    EXPECT_FALSE(PlanGo(ParseGo("mate 2"), true).holdBestMove);
    // An explicit "infinite" outweighs the mate limit, so the best move waits for a stop.
    EXPECT_TRUE(PlanGo(ParseGo("mate 2 infinite"), true).holdBestMove);

    // Only the legal moves go to the engine, in their wire form; none legal: every move.
    Game game;
    std::vector<std::string> notes;
    std::vector<host::WireMove> moves =
        RootMoves(ParseGo("searchmoves e2e4 e2e5 g1f3"), game, notes);
    // e2e5 is dropped with a note that quotes it, and the other two keep the order in which they
    // were given.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(host::MoveText(moves[0]), "e2e4");
    EXPECT_EQ(moves[0].flags, host::MOVE_FLAG_DOUBLE_PUSH);
    EXPECT_EQ(host::MoveText(moves[1]), "g1f3");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("'e2e5'"), std::string::npos);
    // RootMoves adds to the notes it is given, so the list is emptied before the next count.
    notes.clear();
    EXPECT_TRUE(RootMoves(ParseGo("searchmoves e7e5"), game, notes).empty());
    // One note names the illegal e7e5 and a second says that the restriction has fallen away. An
    // empty result therefore means no restriction, not that there is nothing to search.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[1].find("searching every move"), std::string::npos);
}

TEST(Go, UnknownWordsAreIgnoredWithTheirValues) {
    GoParams g = ParseGo("wtime 1000 btime 1000 fast 3 x movestogo 5 turbo");
    EXPECT_TRUE(g.problems.empty());
    // An unknown word takes along what follows it up to the next known parameter: "fast 3 x" is
    // one entry because "movestogo" ends it, and that parameter is still read.
    EXPECT_EQ(g.unknown, (std::vector<std::string>{"unknown go parameter 'fast 3 x'",
                                                   "unknown go parameter 'turbo'"}));
    EXPECT_EQ(g.wtime, 1000);
    EXPECT_EQ(g.movestogo, 5);
}

TEST(Go, MalformedParametersAreReportedAndSkipped) {
    struct Case {
        const char* args;
        const char* problem;
    } cases[] = {
        {"depth", "depth needs a number"},
        {"depth x", "depth needs a number"},
        {"depth -3", "must not be negative"},
        {"wtime 1e5", "wtime needs a number"},
        {"mate 0", "mate needs a number of moves above 0"},
        {"movetime 99999999999999999999", "movetime needs a number"},
    };
    for (const Case& c : cases) {
        GoParams g = ParseGo(c.args);
        // One problem per command: a bad value must not be reported a second time as an unknown
        // word. The twenty-digit movetime is too large for a 64-bit integer and counts as no
        // number.
        ASSERT_EQ(g.problems.size(), 1u) << c.args;
        EXPECT_NE(g.problems[0].find(c.problem), std::string::npos) << g.problems[0];
    }
    // The good parts of a partly bad command still count.
    GoParams g = ParseGo("depth 6 movetime x");
    EXPECT_EQ(g.depth, 6);
}

// The overhead is subtracted in milliseconds before the conversion: 10000 - 10 = 9990 ms gives 999
// centiseconds, and 10000 - 250 = 9750 ms gives 975. The increment stays at 10, and a movetime of
// 300 is kept whole even with an overhead of 100.
TEST(Go, MoveOverheadComesOffTheClockOnly) {
    struct Case {
        const char* args;
        int overheadMs, remaining, increment;
        std::int64_t stopAfter;
    } cases[] = {
        {"wtime 10000 btime 9000 winc 100 binc 100", 10, 999, 10, -1},
        {"wtime 10000 btime 9000 winc 100 binc 100", 250, 975, 10, -1},
        // Less on the clock than the overhead still leaves the least budget, never none.
        {"wtime 40 btime 40", 100, 1, 0, -1},
        {"movetime 300", 100, 0, 0, 300},
    };
    for (const Case& c : cases) {
        GoPlan p = PlanGo(ParseGo(c.args), true, c.overheadMs);
        EXPECT_EQ(p.remaining, c.remaining) << c.args << " overhead " << c.overheadMs;
        EXPECT_EQ(p.increment, c.increment) << c.args;
        EXPECT_EQ(p.stopAfterMs, c.stopAfter) << c.args;
    }
}

TEST(Go, HugeClocksStayInTheWiresRange) {
    GoPlan p = PlanGo(ParseGo("wtime 999999999999 btime 1"), true);
    // 999999999999 ms would be 99999999999 centiseconds, more than a signed 32-bit field holds, so
    // the value is capped at the largest one instead of wrapping round.
    EXPECT_EQ(p.remaining, 2147483647);
    // The conversion by itself can give 0. The least budget of 1 for a clock that has run out
    // shows up in the plan, not here.
    EXPECT_EQ(ToCentiseconds(-5), 0);
    EXPECT_EQ(ToCentiseconds(19), 1);
}

}  // namespace
}  // namespace zuva::uci
