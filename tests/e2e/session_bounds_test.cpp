// Lines from searches outside their aspiration window carry the bound they found.
#include <gtest/gtest.h>

#include "tests/e2e/session_runner.h"

namespace zuva::e2e {
namespace {

bool hasBound(const ReportLine& r) {
    return r.text.find("lowerbound") != std::string::npos ||
           r.text.find("upperbound") != std::string::npos;
}

// The pawn breakthrough b6: at depth 10 the search first sees a pawn queen, and the score
// leaps past window after window. A small tree (some 90 000 nodes), so sanitizer builds end
// in time too.
TEST(Bounds, FailedWindowsAreMarkedAndTheLastLineIsExact) {
    const Session s =
        run("search depth=10 fen=6k1/ppp5/8/PPP5/8/8/8/6K1 w - - 0 1\n"
            "wait finished timeout=100000\n");
    int bounded = 0;
    const ReportLine* last = nullptr;
    for (const ReportLine& r : s.reports)
        if (r.kind == "pv") bounded += hasBound(r), last = &r;
    ASSERT_NE(last, nullptr) << s.output;
    EXPECT_GT(bounded, 0) << s.output;
    EXPECT_FALSE(hasBound(*last)) << s.output;
    EXPECT_EQ(last->firstMove(), "b5b6") << s.output;
}

}  // namespace
}  // namespace zuva::e2e
