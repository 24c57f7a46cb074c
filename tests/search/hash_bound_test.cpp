#include <gtest/gtest.h>

#include "search/hash_probe.h"
#include "search/node_flags.h"

namespace zuva::search {
namespace {

TEST(HashBoundTest, AppliesBoundsButNeverMateScores) {
    struct Case {
        std::int32_t score;
        std::uint8_t flags;
        bool ends;
        std::int32_t alpha, beta;  // the window afterwards
    } cases[] = {
        {150, FAIL_HIGH, true, 0, 100},     // lower bound at or above beta
        {50, FAIL_HIGH, false, 50, 100},    // lower bound inside: alpha raised
        {-20, FAIL_HIGH, false, 0, 100},    // lower bound below: nothing
        {50, ALPHA_RAISED, true, 0, 100},   // exact
        {-10, 0, true, 0, 100},             // upper bound at or below alpha
        {60, 0, false, 0, 60},              // upper bound inside: beta lowered
        {30000, FAIL_HIGH, false, 0, 100},  // mate scores never cut
        {-30000, 0, false, 0, 100},
        {24577, ALPHA_RAISED | FAIL_HIGH, false, 0, 100},
        {24576, FAIL_HIGH, true, 0, 100},  // the last ordinary score
    };
    for (const Case& c : cases) {
        PlyFrame f{};
        f.alpha = f.savedAlpha = 0;
        f.beta = f.savedBeta = 100;
        f.best = -5;
        EXPECT_EQ(HashBoundTest(f, c.score, c.flags), c.ends) << c.score;
        EXPECT_EQ(f.alpha, c.alpha) << c.score;
        EXPECT_EQ(f.beta, c.beta) << c.score;
        if (c.alpha != 0) {
            EXPECT_EQ(f.savedAlpha, c.alpha);
            EXPECT_EQ(f.best, c.alpha);
            EXPECT_TRUE(f.nodeFlags & ALPHA_RAISED);
        }
        if (c.beta != 100) {
            EXPECT_EQ(f.savedBeta, c.beta);
        }
    }
}

}  // namespace
}  // namespace zuva::search
