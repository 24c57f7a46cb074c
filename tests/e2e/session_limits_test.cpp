// The optional limits a host may add after the time control: a node limit and the root moves to
// search.
#include <gtest/gtest.h>

#include <set>

#include "tests/e2e/session_runner.h"

namespace zuva::e2e {
namespace {

// Per thread, what a search may count past its node limit.
constexpr long long NODE_MARGIN = 2000;
// Only thread 0 polls the limit: while it waits for a processor on a loaded machine the other
// threads count on, so several threads may pass the limit by a share of it as well.
constexpr long long SHARED_OVERRUN_DIVISOR = 10;

TEST(Limits, NodeLimitEndsTheSearchJustPastIt) {
    struct Case {
        int threads;
        const char* search;
        long long limit;
    } cases[] = {
        {1, "search infinite nodes=30000", 30000},
        {4, "search infinite nodes=30000", 30000},
        {1, "search depth=30 nodes=1", 1},
        {4, "search time=100000 nodes=200000", 200000},
    };
    for (const Case& c : cases) {
        const Session s =
            RunCommands(Threads(c.threads) + c.search + "\nwait finished timeout=60000\n");
        const std::vector<long long> nodes = s.SearchNodes();
        ASSERT_EQ(nodes.size(), 1u) << s.output;
        EXPECT_GE(nodes[0], c.limit) << c.search;
        const long long overrun = c.threads > 1 ? c.limit / SHARED_OVERRUN_DIVISOR : 0;
        EXPECT_LE(nodes[0], c.limit + NODE_MARGIN * c.threads + overrun) << c.search << "\n"
                                                                         << s.output;
    }
}

// While pondering the limit, like the clock, only marks the budget as spent: the search goes on
// and the ponder hit ends it at once.
TEST(Limits, APonderSearchReachesItsNodeLimitOnlyAtTheHit) {
    const Session s = RunCommands(
        "search ponder time=100000 nodes=1\nsleep 700\nponderhit\nwait finished timeout=2000\n");
    const std::vector<long long> nodes = s.SearchNodes();
    ASSERT_EQ(nodes.size(), 1u) << s.output;
    // Stopped at the limit, it would have counted no more than the margin.
    EXPECT_GT(nodes[0], 1 + NODE_MARGIN) << s.output;
    const int finished = s.Find("finished");
    ASSERT_GE(finished, 0) << s.output;
    EXPECT_GE(s.reports[finished].ms, 700) << s.output;
}

TEST(Limits, SearchMovesRestrictTheRoot) {
    const Session s = RunCommands(
        "search depth=6 searchmoves=a2a3,h2h3\nwait finished timeout=60000\n"
        // None of them a move here: the restriction cannot be met, so every move is searched.
        "search depth=4 searchmoves=e7e5\nwait finished timeout=60000\n");
    const int second = s.Find("started", s.Find("started") + 1);
    ASSERT_GT(second, 0) << s.output;
    std::set<std::string> first, later;
    for (int i = 0; i < int(s.reports.size()); ++i)
        if (s.reports[i].kind == "pv")
            (i < second ? first : later).insert(s.reports[i].FirstMove());
    EXPECT_FALSE(first.empty()) << s.output;
    for (const std::string& m : first) EXPECT_TRUE(m == "a2a3" || m == "h2h3") << m;
    EXPECT_FALSE(later.empty()) << s.output;
    EXPECT_EQ(later.count("e7e5"), 0u);
}

}  // namespace
}  // namespace zuva::e2e
