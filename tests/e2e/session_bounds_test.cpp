// Lines from searches outside their aspiration window carry the bound they found.
#include <gtest/gtest.h>

#include "tests/e2e/session_runner.h"

namespace zuva::e2e {
namespace {

bool hasBound(const ReportLine& r) {
    return r.text.find("lowerbound") != std::string::npos ||
           r.text.find("upperbound") != std::string::npos;
}

// Win at Chess 7: Rxf7 wins; the score leaps from iteration to iteration, so windows fail.
TEST(Bounds, FailedWindowsAreMarkedAndTheLastLineIsExact) {
    const Session s =
        run("search depth=12 fen=r4q1k/p2bR1rp/2p2Q1N/5p2/5p2/2P5/PP3PPP/R5K1 w - - 0 1\n"
            "wait finished timeout=60000\n");
    int bounded = 0;
    const ReportLine* last = nullptr;
    for (const ReportLine& r : s.reports)
        if (r.kind == "pv") bounded += hasBound(r), last = &r;
    ASSERT_NE(last, nullptr) << s.output;
    EXPECT_GT(bounded, 0) << s.output;
    EXPECT_FALSE(hasBound(*last)) << s.output;
    EXPECT_EQ(last->firstMove(), "e7f7") << s.output;
}

}  // namespace
}  // namespace zuva::e2e
