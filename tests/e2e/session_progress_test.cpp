// The progress request (MSG_PROGRESS, sent only by zuva): a count and the search time at once while
// a search runs, nothing otherwise.
#include <gtest/gtest.h>

#include "tests/e2e/session_runner.h"

namespace zuva::e2e {
namespace {

// The reports after the last "send 13" of the script: the answer is a count, then a time.
TEST(Progress, AnsweredAtOnceWhileASearchRuns) {
    const Session s = RunCommands(
        "search infinite\nwait depth 6 timeout=30000\nsleep 100\nsend 13\nsleep 100\n"
        "stop\nwait finished\n");
    int answer = -1;
    for (int i = s.Find("depth"); i >= 0 && i + 1 < int(s.reports.size()); ++i)
        if (s.reports[i].kind == "count" && s.reports[i + 1].kind == "time") answer = i;
    ASSERT_GE(answer, 0) << s.output;
    EXPECT_GT(s.reports[answer].Value("nodes"), 0) << s.output;
    const long long sinceSearch = std::atoll(s.reports[answer + 1].text.c_str());
    EXPECT_GE(sinceSearch, s.reports[answer].ms - 50) << s.output;
    EXPECT_LE(sinceSearch, s.reports[answer].ms + 50) << s.output;
}

TEST(Progress, NothingWithoutASearch) {
    const Session s = RunCommands(
        "send 13\nexpect none timeout=300\nsearch depth=3\nwait finished\n"
        "send 13\nexpect none timeout=300\n");
    EXPECT_EQ(s.Count("time"), 0) << s.output;
}

}  // namespace
}  // namespace zuva::e2e
