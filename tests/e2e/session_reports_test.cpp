// Host sessions of what the engine reports on its own: the periodic line and statistics, the
// root-move list, and the rules that end a search early.
#include <gtest/gtest.h>

#include "tests/e2e/session_runner.h"

namespace zuva::e2e {
namespace {

// Every two seconds the line being searched; statistics from the fourth cycle that sees the
// search, once the iterations are deep enough (9): waited for, since a sanitizer build on a
// loaded machine gets there cycles later. A pawn ending, where depth 9 takes few nodes.
TEST(Periodic, CurrentLineEveryTwoSecondsAndStatistics) {
    const Session s = RunCommands(
        "search infinite stats fen=6k1/ppp5/8/PPP5/8/8/8/6K1 w - - 0 1\n"
        "wait stats timeout=60000\nstop\nwait finished\n");
    int lines = 0;
    std::int64_t previous = -1;
    for (const ReportLine& r : s.reports) {
        if (r.kind != "line") continue;
        ++lines;
        // The reporting thread's first wait returns at once (its event starts set), so the
        // first two cycles may both fall on the search's start, before any node is counted.
        if (lines > 2) {
            EXPECT_FALSE(r.FirstMove().empty()) << s.output;
            EXPECT_GT(r.Value("nodes"), 0) << s.output;
            EXPECT_GE(r.ms - previous, 1500) << s.output;
        }
        previous = r.ms;
    }
    EXPECT_GE(lines, 3) << s.output;
    const int stats = s.Find("stats");
    ASSERT_GE(stats, 0) << s.output;
    EXPECT_EQ(s.reports[stats].Value("bytes"), 98304);
    EXPECT_GT(s.reports[stats].Value("nonzero"), 0);
    EXPECT_EQ(s.Find("line", s.Find("finished")), -1) << "nothing periodic after the search";
}

TEST(Periodic, NoStatisticsUnlessAsked) {
    const Session s = RunCommands("search infinite\nsleep 8500\nstop\nwait finished\n");
    EXPECT_EQ(s.Count("stats"), 0) << s.output;
    EXPECT_GE(s.Count("line"), 3) << s.output;
}

// A pawn ending: depth 10 in some 90 000 nodes, so sanitizer builds end in time too.
TEST(Reports, RootMoveListFromDepthNine) {
    const Session s = RunCommands(
        "search depth=10 rootmoves fen=6k1/ppp5/8/PPP5/8/8/8/6K1 w - - 0 1\n"
        "wait finished timeout=100000\n");
    const int list = s.Find("rootmoves");
    ASSERT_GE(list, 0) << s.output;
    EXPECT_GE(s.reports[list].Value("depth"), 9) << s.output;
    EXPECT_GE(s.reports[list].Value("lines"), 1) << s.output;
}

// One legal move (the king must take the rook; a pawn ending follows): with 300 s on the clock
// (target 12 s, of which a normal search would use at least half, far past depth 13) the search
// ends after iteration 13 or the first iteration past a tenth of the target. The tree stays small,
// so slow sanitizer builds end in time too.
TEST(Rules, SingleLegalMoveEndsEarly) {
    const Session s = RunCommands(
        "search fen=7k/8/8/8/6p1/6P1/1r6/K7 w - - 0 1 time=30000\nwait finished timeout=30000\n");
    const int f = s.Find("finished");
    ASSERT_GE(f, 0) << s.output;
    EXPECT_LT(s.reports[f].ms, 6000) << s.output;
    int pv = -1;
    for (int i = 0; i < f; ++i)
        if (s.reports[i].kind == "pv") pv = i;
    ASSERT_GE(pv, 0) << s.output;
    EXPECT_EQ(s.reports[pv].FirstMove(), "a1b2");
    EXPECT_LE(s.reports[pv].Value("depth"), 13) << s.output;
}

// A mate seen in two iterations from the fifth on ends even an infinite analysis.
TEST(Rules, FoundMateEndsInfiniteAnalysis) {
    const Session s = RunCommands(
        "search fen=r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4 "
        "infinite\nwait finished timeout=10000\n");
    const int f = s.Find("finished");
    ASSERT_GE(f, 0) << s.output;
    int pv = -1;
    for (int i = 0; i < f; ++i)
        if (s.reports[i].kind == "pv") pv = i;
    ASSERT_GE(pv, 0) << s.output;
    EXPECT_EQ(s.reports[pv].FirstMove(), "h5f7");
    EXPECT_NE(s.reports[pv].text.find("score=mate 1"), std::string::npos) << s.output;
    EXPECT_LE(s.reports[pv].Value("depth"), 7) << s.output;
}

// Searches that have nothing to iterate answer with the node count alone.
TEST(Rules, NothingToSearchReportsOnlyTheCount) {
    const std::vector<std::string> bare = {"started", "count", "finished"};
    struct Case {
        const char* name;
        const char* search;
    };
    const Case cases[] = {
        {"checkmated",
         "search fen=rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3 "
         "depth=5"},
        {"stalemate", "search fen=7k/5Q2/6K1/8/8/8/8/8 b - - 0 1 depth=5"},
        {"depth 0", "search depth=0"},
    };
    for (const Case& c : cases) {
        const Session s = RunCommands(std::string(c.search) + "\nwait finished\n");
        std::vector<std::string> kinds;
        for (const ReportLine& r : s.reports)
            if (r.kind != "init-done" && r.kind != "exit-done") kinds.push_back(r.kind);
        EXPECT_EQ(kinds, bare) << c.name << "\n" << s.output;
    }
}

// No mode: about a quarter of a second.
TEST(Rules, NoModeSearchesAQuarterSecond) {
    const Session s = RunCommands("search mode=0\nwait finished\n");
    const int f = s.Find("finished");
    ASSERT_GE(f, 0) << s.output;
    EXPECT_GE(s.reports[f].ms, 100) << s.output;
    EXPECT_LE(s.reports[f].ms, 2000) << s.output;
}

}  // namespace
}  // namespace zuva::e2e
