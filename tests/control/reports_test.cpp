#include "host/reports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zuva::host {
namespace {

std::vector<std::vector<std::uint8_t>> delivered;
ChannelKey testKey = ChannelKey::fromSeed(0x1234567u);

extern "C" std::int32_t collect(std::uintptr_t context, const MessageRef* message) {
    EXPECT_EQ(context, 77u);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message->address);
    std::vector<std::uint8_t> copy(bytes, bytes + message->length);
    descrambleMessage(copy.data(), copy.size(), testKey);
    delivered.push_back(copy);
    return 0;
}

TEST(ReportBatch, DroppedUntilConnectedThenFramed) {
    delivered.clear();
    ReportBatcher batcher;
    batcher.sendReport(SignalReport(SIGNAL_SEARCH_STARTED));
    EXPECT_TRUE(delivered.empty());

    batcher.connect(collect, 77, testKey);
    batcher.sendReport(SignalReport(SIGNAL_SEARCH_STARTED));
    ASSERT_EQ(delivered.size(), 1u);
    const std::uint8_t expected[16] = {12, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};
    ASSERT_EQ(delivered[0].size(), 16u);
    EXPECT_EQ(std::memcmp(delivered[0].data(), expected, 16), 0);

    // Two records in one batch: count 2, then status {7, 0} (length 12) and a signal.
    batcher.beginReports();
    batcher.addReport(StatusReport(7, 0));
    batcher.addReport(SignalReport(SIGNAL_INIT_DONE));
    batcher.endReports();
    ASSERT_EQ(delivered.size(), 2u);
    const std::uint8_t two[32] = {28, 0, 0, 0, 2, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0,
                                  7,  0, 0, 0, 0, 0, 0, 0, 4,  0, 0, 0, 2, 0, 0, 0};
    ASSERT_EQ(delivered[1].size(), 32u);
    EXPECT_EQ(std::memcmp(delivered[1].data(), two, 32), 0);
}

control::LineData line(std::uint8_t from, std::int32_t raw, std::int32_t depth) {
    control::LineData l;
    l.moves[0] = board::EncodeMove(from, from + 1);
    l.moveCount = 1;
    l.rawScore = raw;
    l.lineDepth = depth;
    l.depth = depth;
    return l;
}

TEST(MultiLineList, OnePerFirstMoveDeepestThenBestAndCut) {
    ReportBatcher batcher;
    HostReports reports(batcher);
    reports.resetForSearch(false);
    std::int32_t best = 0, worst = 0;
    const auto firsts = [&] {
        std::vector<int> v;
        const LineListReport& list = reports.multiLineList();
        for (int i = 0; i < list.entryCount; ++i) v.push_back(list.entries[i]->moves[0].from);
        return v;
    };

    reports.addMultiLine(line(10, 50, 1), 3, best, worst);
    reports.addMultiLine(line(20, 80, 1), 3, best, worst);
    reports.addMultiLine(line(30, 60, 1), 3, best, worst);
    EXPECT_EQ(firsts(), (std::vector<int>{20, 30, 10}));
    EXPECT_EQ(best, 80);
    EXPECT_EQ(worst, 50);

    // A fourth move at the same depth that is better than the worst: the list stays at 3.
    reports.addMultiLine(line(40, 55, 1), 3, best, worst);
    EXPECT_EQ(firsts(), (std::vector<int>{20, 30, 40}));
    EXPECT_EQ(worst, 55);

    // A deeper line goes first; a move that reports again replaces its entry.
    reports.addMultiLine(line(30, 10, 2), 3, best, worst);
    EXPECT_EQ(firsts(), (std::vector<int>{30, 20, 40}));
    EXPECT_EQ(best, 10);
    EXPECT_EQ(worst, 55);
    reports.addMultiLine(line(20, 20, 2), 3, best, worst);
    EXPECT_EQ(firsts(), (std::vector<int>{20, 30, 40}));

    // A line without moves changes nothing, not even the summary.
    control::LineData empty = line(50, 999, 9);
    empty.moveCount = 0;
    reports.addMultiLine(empty, 3, best, worst);
    EXPECT_EQ(firsts(), (std::vector<int>{20, 30, 40}));
    EXPECT_EQ(reports.multiLineList().depthRecord.depth, 2);
}

}  // namespace
}  // namespace zuva::host
