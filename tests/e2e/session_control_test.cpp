// Host sessions of the engine's commands and searches, each one zuva-host run.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "tests/e2e/session_runner.h"

namespace zuva::e2e {
namespace {

// Reports of the search that starts at reports[started].
std::vector<ReportLine> SearchReports(const Session& s, int started) {
    std::vector<ReportLine> v;
    for (int i = started; i < int(s.reports.size()); ++i) {
        v.push_back(s.reports[i]);
        if (s.reports[i].kind == "finished") break;
    }
    return v;
}

std::optional<ReportLine> LastOf(const std::vector<ReportLine>& v, const std::string& kind) {
    std::optional<ReportLine> last;
    for (const ReportLine& r : v)
        if (r.kind == kind) last = r;
    return last;
}

TEST(Commands, InitialiseTwice) {
    const Session s = RunCommands("init hash=16384\nwait init-done timeout=30000\n");
    const std::vector<std::string> expected = {"init-done", "status", "init-done", "exit-done"};
    ASSERT_EQ(s.Kinds(), expected) << s.output;
    EXPECT_EQ(s.reports[1].text, "code=8 origin=0");
}

// Uninitialised again after a shut-down, but the host is known, so reports reach it.
TEST(Commands, MemoryWhileUninitialisedOnlySignals) {
    const Session s =
        RunSession(INIT + EXIT + "memory 4096\nwait memory-done\nexpect none timeout=300\n");
    EXPECT_EQ(s.exitCode, 0) << s.output;
    EXPECT_EQ(s.Kinds(), (std::vector<std::string>{"init-done", "exit-done", "memory-done"}))
        << s.output;
}

TEST(Commands, MemoryAfterInitialisation) {
    const Session s =
        RunCommands("memory 32768\nwait memory-done\nsearch depth=3\nwait finished\n");
    EXPECT_EQ(s.Count("status"), 0) << s.output;
    EXPECT_GE(s.Find("pv", s.Find("memory-done")), 0) << s.output;
}

TEST(Search, DepthModeReportsTheLineOfTheLastIteration) {
    const Session s = RunCommands("search depth=4\nwait finished timeout=60000\n");
    const auto v = SearchReports(s, s.Find("started"));
    ASSERT_EQ(v.back().kind, "finished") << s.output;
    const auto pv = LastOf(v, "pv");
    ASSERT_TRUE(pv) << s.output;
    EXPECT_EQ(pv->Value("depth"), 4) << s.output;
    EXPECT_FALSE(pv->FirstMove().empty());
    EXPECT_GT(pv->Value("nodes"), 0);
    // A search this short holds its lines back and sends only the last one, and reports no
    // iteration starts before 200 ms.
    if (v.back().ms < 200) {
        EXPECT_EQ(s.Count("pv"), 1) << s.output;
        EXPECT_EQ(s.Count("depth"), 0) << s.output;
    }
}

// 30 s left, no increment: target 1.2 s, maximum 2.4 s. The search ends after an iteration
// once half the target has passed, and never much after the maximum.
TEST(Search, ClockModeUsesItsBudget) {
    const Session s = RunCommands("search time=3000\nwait finished timeout=20000\n");
    const int f = s.Find("finished");
    ASSERT_GE(f, 0) << s.output;
    const std::int64_t used = s.reports[f].ms;
    EXPECT_GE(used, 550) << s.output;
    EXPECT_LE(used, 2400 + 1000) << s.output;
    EXPECT_TRUE(LastOf(SearchReports(s, s.Find("started")), "pv").has_value()) << s.output;
}

TEST(Search, InfiniteRunsUntilStopped) {
    const Session s =
        RunCommands("search infinite\nsleep 1500\nstop\nwait finished timeout=5000\n");
    const int f = s.Find("finished");
    ASSERT_GE(f, 0) << s.output;
    EXPECT_GE(s.reports[f].ms, 1500) << s.output;
    EXPECT_TRUE(LastOf(SearchReports(s, s.Find("started")), "pv").has_value()) << s.output;
    // Current moves only after the first 950 ms.
    for (const ReportLine& r : s.reports) {
        if (r.kind == "currmove") {
            EXPECT_GT(r.ms, 950) << s.output;
        }
    }
}

TEST(Search, PonderKeepsSearchingPastTheBudgetThenHitStops) {
    // 5 s on the clock gives at most 400 ms; pondering goes on past it.
    const Session s = RunCommands(
        "search ponder time=500\nsleep 1500\nponderhit\n"
        "wait finished timeout=5000\n");
    const int f = s.Find("finished");
    ASSERT_GE(f, 0) << s.output;
    EXPECT_GE(s.reports[f].ms, 1500) << s.output;
    EXPECT_LE(s.reports[f].ms, 1500 + 1500) << s.output;
}

// A ponder hit inside the budget turns the search into a normal one, which then keeps to
// its clock (30 s: target 1.2 s, maximum 2.4 s).
TEST(Search, PonderHitWithinTheBudgetSearchesOnByTheClock) {
    const Session s = RunCommands(
        "search ponder time=3000\nsleep 200\nponderhit\n"
        "wait finished timeout=10000\n");
    const int f = s.Find("finished");
    ASSERT_GE(f, 0) << s.output;
    EXPECT_GE(s.reports[f].ms, 550) << s.output;
    EXPECT_LE(s.reports[f].ms, 2400 + 1000) << s.output;
}

TEST(Queue, TwoSearchesInOneMessageRunOneAfterTheOther) {
    const Session s = RunCommands(
        "message\nsearch depth=3\nsearch depth=4\nend\n"
        "wait finished timeout=60000\nwait finished timeout=60000\n");
    const std::vector<std::string> signals = [&] {
        std::vector<std::string> v;
        for (const ReportLine& r : s.reports)
            if (r.kind == "started" || r.kind == "finished") v.push_back(r.kind);
        return v;
    }();
    EXPECT_EQ(signals, (std::vector<std::string>{"started", "finished", "started", "finished"}))
        << s.output;
    const auto second = SearchReports(s, s.Find("started", s.Find("finished")));
    const auto pv = LastOf(second, "pv");
    ASSERT_TRUE(pv) << s.output;
    EXPECT_EQ(pv->Value("depth"), 4);
}

TEST(Queue, StopThenANewRequestRunsNormally) {
    const Session s = RunCommands(
        "search infinite\nsleep 300\nstop\nwait finished timeout=5000\n"
        "search depth=3\nwait finished timeout=60000\n");
    const int second = s.Find("started", s.Find("finished"));
    ASSERT_GE(second, 0) << s.output;
    const auto pv = LastOf(SearchReports(s, second), "pv");
    ASSERT_TRUE(pv) << s.output;
    EXPECT_EQ(pv->Value("depth"), 3);
}

TEST(Queue, RequestCancelledBeforeItStartsOnlySignals) {
    const Session s = RunCommands(
        "message\nsearch infinite\nsearch depth=3\nend\nsleep 500\nstop\n"
        "wait finished timeout=5000\nwait finished timeout=5000\n");
    const int first = s.Find("finished");
    ASSERT_GE(first, 0) << s.output;
    ASSERT_GE(int(s.reports.size()), first + 3) << s.output;
    EXPECT_EQ(s.reports[first + 1].kind, "started") << s.output;
    EXPECT_EQ(s.reports[first + 2].kind, "finished") << s.output;
}

TEST(Commands, ShutdownDuringASearchWaitsForIt) {
    const Session s = RunSession(INIT +
                                 "search infinite\nsleep 300\nexit\nsleep 700\n"
                                 "stop\nwait exit-done timeout=5000\n");
    EXPECT_EQ(s.exitCode, 0) << s.output;
    const int f = s.Find("finished"), e = s.Find("exit-done");
    ASSERT_GE(f, 0) << s.output;
    EXPECT_GT(e, f) << s.output;
}

// Node counts of depth searches of one position show whether the tables were cleared: a
// search from clean tables repeats the first count exactly.
TEST(Commands, NewGameClearsTheTablesOncePerSearch) {
    const std::string search = "search depth=5\nwait finished timeout=60000\n";
    const Session s =
        RunCommands(search + search + "newgame\nnewgame\n" + search + "newgame\n" + search);
    for (int i = s.Find("started"); i >= 0; i = s.Find("started", i + 1))
        ASSERT_TRUE(LastOf(SearchReports(s, i), "pv")) << s.output;
    const std::vector<long long> nodes = s.SearchNodes();
    ASSERT_EQ(nodes.size(), 4u) << s.output;
    EXPECT_LT(nodes[1], nodes[0]) << "the second search profits from the first one's tables";
    EXPECT_EQ(nodes[2], nodes[0]) << s.output;
    EXPECT_EQ(nodes[3], nodes[0]) << s.output;
}

TEST(Analysis, ThreeLinesReportThreeLines) {
    const Session s = RunCommands("search depth=4 lines=3\nwait finished timeout=60000\n");
    const auto list = LastOf(SearchReports(s, s.Find("started")), "multipv");
    ASSERT_TRUE(list) << s.output;
    EXPECT_EQ(list->Value("lines"), 3) << s.output;
}

TEST(Analysis, MoreLinesThanMovesReportsEveryMove) {
    // The king is boxed in by the rook; only the pawn moves: h3 and h4.
    const Session s =
        RunCommands("search fen=6rk/8/8/8/8/8/7P/7K w - - 0 1 depth=3 lines=3\nwait finished\n");
    const auto list = LastOf(SearchReports(s, s.Find("started")), "multipv");
    ASSERT_TRUE(list) << s.output;
    EXPECT_EQ(list->Value("lines"), 2) << s.output;
}

TEST(Analysis, ExcludeBestMoveSearchesWithoutIt) {
    const Session s = RunCommands(
        "search infinite\nsleep 1000\nexclude\nsleep 1000\nstop\n"
        "wait finished timeout=5000\n");
    // The new pass starts over at depth 1.
    int restart = -1;
    for (int i = 0; i < int(s.reports.size()); ++i)
        if (s.reports[i].kind == "depth" && s.reports[i].text.rfind("1 ", 0) == 0 &&
            s.reports[i].ms > 900)
            restart = i;
    ASSERT_GE(restart, 0) << s.output;
    std::string before, after;
    for (int i = 0; i < int(s.reports.size()); ++i) {
        if (s.reports[i].kind != "pv") continue;
        if (i < restart) before = s.reports[i].FirstMove();
        if (i > restart && after.empty()) after = s.reports[i].FirstMove();
    }
    ASSERT_FALSE(before.empty()) << s.output;
    ASSERT_FALSE(after.empty()) << s.output;
    EXPECT_NE(before, after) << s.output;
}

// Three moves, three exclusions: the passes search two moves, then one, then all three again.
// Each pass is excluded once it has reported a root move (from iteration 7, past the first
// second), however long that takes; a pass after an exclusion starts with the depth report of
// iteration 1, and no report of the pass before comes after it.
TEST(Analysis, ExcludingEveryMoveStartsOver) {
    const std::string reported = "wait currmove timeout=60000\n";
    const std::string exclude = "exclude\nwait depth =1 timeout=60000\n" + reported;
    const Session s = RunCommands("search fen=k7/7b/8/8/8/1p6/PP6/K7 w - - 0 1 infinite\n" +
                                  reported + exclude + exclude + exclude + "stop\nwait finished\n");
    // Passes after the first begin with a depth report of iteration 1.
    std::vector<int> moveCounts;
    std::vector<std::string> lastMoves{""};
    for (const ReportLine& r : s.reports) {
        if (r.kind == "depth" && r.text.rfind("1 ", 0) == 0 && r.ms > 200) {
            moveCounts.push_back(0);
            lastMoves.push_back("");
        } else if (r.kind == "currmove" && !moveCounts.empty()) {
            moveCounts.back() = std::max<int>(moveCounts.back(), int(r.Value("of")));
        } else if (r.kind == "pv") {
            lastMoves.back() = r.FirstMove();
        }
    }
    ASSERT_EQ(moveCounts, (std::vector<int>{2, 1, 3})) << s.output;
    // The one move of the third pass is neither of the two excluded best moves.
    ASSERT_EQ(lastMoves.size(), 4u) << s.output;
    EXPECT_NE(lastMoves[0], lastMoves[1]) << s.output;
    EXPECT_NE(lastMoves[2], lastMoves[0]) << s.output;
    EXPECT_NE(lastMoves[2], lastMoves[1]) << s.output;
}

}  // namespace
}  // namespace zuva::e2e
