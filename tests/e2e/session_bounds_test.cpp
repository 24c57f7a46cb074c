// Lines from searches outside their aspiration window carry the bound they found, for a host
// that asks for it.
#include <gtest/gtest.h>

#include "tests/e2e/session_runner.h"

namespace zuva::e2e {
namespace {

bool HasBound(const ReportLine& r) {
    return r.text.find("lowerbound") != std::string::npos ||
           r.text.find("upperbound") != std::string::npos;
}

// The pawn breakthrough b6: at depth 10 the search first sees a pawn queen, and the score
// leaps past window after window. A small tree (some 90 000 nodes), so sanitizer builds end
// in time too.
const std::string BREAKTHROUGH = "search depth=10 fen=6k1/ppp5/8/PPP5/8/8/8/6K1 w - - 0 1";

// A host that asks for them (zuva does) sees the bounds.
TEST(Bounds, FailedWindowsAreMarkedAndTheLastLineIsExact) {
    const Session s = RunCommands(BREAKTHROUGH + " bounds\nwait finished timeout=100000\n");
    int bounded = 0;
    const ReportLine* last = nullptr;
    for (const ReportLine& r : s.reports)
        if (r.kind == "pv") bounded += HasBound(r), last = &r;
    ASSERT_NE(last, nullptr) << s.output;
    EXPECT_GT(bounded, 0) << s.output;
    EXPECT_FALSE(HasBound(*last)) << s.output;
    EXPECT_EQ(last->FirstMove(), "b5b6") << s.output;
}

// Any other host sees the score record as it always was: its extra word 0 in every line (the
// zuva-host run fails on any other value) and the same lines otherwise.
TEST(Bounds, OnlyAHostThatAsksSeesThem) {
    const Session s = RunCommands(BREAKTHROUGH + "\nwait finished timeout=100000\n");
    int lines = 0;
    const ReportLine* last = nullptr;
    for (const ReportLine& r : s.reports) {
        if (r.kind != "pv") continue;
        ++lines;
        last = &r;
        EXPECT_FALSE(HasBound(r)) << r.text;
    }
    ASSERT_NE(last, nullptr) << s.output;
    EXPECT_GT(lines, 1) << s.output;
    EXPECT_EQ(last->FirstMove(), "b5b6") << s.output;
}

}  // namespace
}  // namespace zuva::e2e
