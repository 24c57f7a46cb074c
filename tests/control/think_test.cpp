#include "control/think.h"

#include <gtest/gtest.h>

namespace zuva::control {
namespace {

TEST(ConvertScore, MatesAndCentipawns) {
    struct Case {
        std::int32_t score, contempt, value, kind;
    };
    const Case cases[] = {
        {32744, 0, 2, 2},    {-32744, 0, -2, 2}, {32752, 0, 1, 2}, {20481, 0, 1534, 2},
        {20480, 0, 8000, 1}, {1, 0, 1, 1},       {0, 0, 0, 1},     {0, 26, 0, 1},
        {256, 0, 100, 1},    {-256, 0, -100, 1}, {26, 26, 0, 1},   {27, 26, 1, 1},
        {25, 26, -1, 1},     {282, 26, 100, 1},  {-2, 0, -1, 1},
    };
    for (const Case& c : cases) {
        const ScoreValue v = convertScore(c.score, c.contempt);
        EXPECT_EQ(v.kind, c.kind) << c.score << " contempt " << c.contempt;
        EXPECT_EQ(v.value, c.value) << c.score << " contempt " << c.contempt;
    }
}

}  // namespace
}  // namespace zuva::control
