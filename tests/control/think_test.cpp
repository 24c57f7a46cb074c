/*
 * Checks how ConvertScore turns an internal score and the contempt into the value and kind that
 * are reported, from a table of boundary cases.
 */
#include "control/think.h"

#include <gtest/gtest.h>

namespace zuva::control {
namespace {

TEST(ConvertScore, MatesAndCentipawns) {
    struct Case {
        std::int32_t score, contempt, value;
        ScoreKind kind;
    };
    constexpr ScoreKind M = ScoreKind::Mate, C = ScoreKind::Centipawns;
    // Above 20480 a score is a mate in (32760 - score) / 8, cut to a whole number: 32744 gives 2.
    // Otherwise contempt is subtracted, except from an exact 0, and 256 units make 100, with
    // fractions rounded away from zero: 282 - 26 gives 100 and 27 - 26 gives 1.
    const Case cases[] = {
        {32744, 0, 2, M},    {-32744, 0, -2, M}, {32752, 0, 1, M}, {20481, 0, 1534, M},
        {20480, 0, 8000, C}, {1, 0, 1, C},       {0, 0, 0, C},     {0, 26, 0, C},
        {256, 0, 100, C},    {-256, 0, -100, C}, {26, 26, 0, C},   {27, 26, 1, C},
        {25, 26, -1, C},     {282, 26, 100, C},  {-2, 0, -1, C},
    };
    for (const Case& c : cases) {
        const ScoreValue v = ConvertScore(c.score, c.contempt);
        EXPECT_EQ(v.kind, c.kind) << c.score << " contempt " << c.contempt;
        EXPECT_EQ(v.value, c.value) << c.score << " contempt " << c.contempt;
    }
}

}  // namespace
}  // namespace zuva::control
