#include "control/statistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace zuva::control {
namespace {

int At(int code, int from, int to) {
    return (code - 2) * 4096 + from * 64 + to;
}
int HostAt(int piece, int from, int to) {
    return piece * 4096 + from * 64 + to;
}

TEST(Statistics, SharesInHostOrderAndSixteenBits) {
    std::vector<std::uint32_t> counters(STATISTICS_ENTRIES, 0);
    std::vector<std::uint16_t> table(STATISTICS_ENTRIES, 7);
    EXPECT_EQ(NormaliseStatistics(counters.data(), table.data()), 0u);
    EXPECT_EQ(table[0], 7) << "an empty count leaves the table as it was";

    // One counter holding everything: 100000 does not fit, 65535 does.
    counters[At(12, 32, 40)] = 5;  // white king e1-f1
    NormaliseStatistics(counters.data(), table.data());
    EXPECT_EQ(table[HostAt(0, 32, 40)], 65535);

    // 1 in 300000 rounds to 0; half of it to 50000. Black knight is host piece 2 + 6.
    counters[At(12, 32, 40)] = 150000;
    counters[At(5, 57, 42)] = 149999;  // black knight g8-f6
    counters[At(2, 11, 12)] = 1;       // white pawn b4-b5
    NormaliseStatistics(counters.data(), table.data());
    EXPECT_EQ(table[HostAt(0, 32, 40)], 50000);
    EXPECT_EQ(table[HostAt(8, 57, 42)], 50000);
    EXPECT_EQ(table[HostAt(5, 11, 12)], 0);
    EXPECT_EQ(table[HostAt(5, 0, 0)], 0);
}

}  // namespace
}  // namespace zuva::control
