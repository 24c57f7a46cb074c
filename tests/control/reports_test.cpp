#include "host/reports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hostlink/reports.h"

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

// Search control's signals, status words and score words leave as the wire's numbers.
TEST(HostReports, ControlWordsLeaveAsTheWiresNumbers) {
    using namespace control;
    ReportBatcher batcher;
    batcher.connect(collect, 77, testKey);
    HostReports reports(batcher);
    delivered.clear();
    // The one report sent since the last call.
    const auto sent = [] {
        EXPECT_EQ(delivered.size(), 1u);
        const auto reports =
            hostlink::decodeBatch(delivered.back().data(), delivered.back().size());
        delivered.clear();
        return reports.at(0);
    };
    const std::pair<Signal, std::int32_t> signals[] = {
        {Signal::InitialisationFinished, SIGNAL_INIT_DONE},
        {Signal::ShutdownFinished, SIGNAL_EXIT_DONE},
        {Signal::MemoryFinished, SIGNAL_MEMORY_DONE},
        {Signal::SearchStarted, SIGNAL_SEARCH_STARTED},
        {Signal::SearchFinished, SIGNAL_SEARCH_FINISHED},
    };
    for (auto [s, tag] : signals) {
        reports.signal(s);
        EXPECT_EQ(sent().tag, tag);
    }
    struct Status {
        StatusCode code;
        StatusOrigin origin;
        std::int32_t wireCode, wireOrigin;
    };
    const Status statuses[] = {
        {StatusCode::Exception, StatusOrigin::Search, STATUS_EXCEPTION, ORIGIN_SEARCH},
        {StatusCode::Exception, StatusOrigin::Command, STATUS_EXCEPTION, ORIGIN_COMMAND},
        {StatusCode::NoHashMemory, StatusOrigin::None, STATUS_NO_HASH_MEMORY, ORIGIN_NONE},
        {StatusCode::AlreadyInitialised, StatusOrigin::None, STATUS_ALREADY_INITIALISED,
         ORIGIN_NONE},
    };
    for (const Status& c : statuses) {
        reports.status(c.code, c.origin);
        const hostlink::Report report = sent();
        const auto* r = report.as<StatusReport>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->code, c.wireCode);
        EXPECT_EQ(r->origin, c.wireOrigin);
    }
    struct Score {
        ScoreKind kind;
        ScoreBound bound;
        std::int32_t wireKind, wireBound;
    };
    const Score scores[] = {
        {ScoreKind::Centipawns, ScoreBound::Exact, SCORE_CENTIPAWNS, SCORE_EXACT},
        {ScoreKind::Mate, ScoreBound::Lower, SCORE_MATE, SCORE_LOWER_BOUND},
        {ScoreKind::Centipawns, ScoreBound::Upper, SCORE_CENTIPAWNS, SCORE_UPPER_BOUND},
        {ScoreKind::None, ScoreBound::Exact, 0, SCORE_EXACT},
    };
    for (const Score& c : scores) {
        LineData l = line(12, 0, 1);
        l.score = {5, c.kind, c.bound};
        reports.setPrincipalVariation(l);
        reports.sendPrincipalVariation();
        const hostlink::Report report = sent();
        const auto* pv = report.as<LineReport>();
        ASSERT_NE(pv, nullptr);
        EXPECT_EQ(pv->scoreRecord.kind, c.wireKind);
        EXPECT_EQ(pv->scoreRecord.extra, c.wireBound);
        EXPECT_EQ(pv->moves, (std::vector<WireMove>{{12, 13, 0, 0}}));
    }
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
