/*
 * Checks what the host receives: the bytes of a batch, the wire numbers that stand for search
 * control's words, and the order of the multi-line list. Reports pass from HostReports to a
 * ReportBatcher, which calls Collect once for each finished batch; Collect descrambles the message
 * and appends it to Delivered. The tests share Delivered, so each one that reads it clears it
 * first. The multi-line test connects nothing and reads the list in memory.
 */
#include "host/reports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hostlink/reports.h"

namespace zuva::host {
namespace {

std::vector<std::vector<std::uint8_t>> Delivered;
// Collect must descramble with the same key that was given to Connect, so both use this one.
ChannelKey TestKey = ChannelKey::FromSeed(0x1234567u);

// The batcher calls this with the context given to Connect, 77 throughout.
extern "C" std::int32_t Collect(std::uintptr_t context, const MessageRef* message) {
    EXPECT_EQ(context, 77u);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(message->address);
    // The message is const and descrambling works in place, so it is done on a copy, which also
    // lets Delivered own its bytes.
    std::vector<std::uint8_t> copy(bytes, bytes + message->length);
    DescrambleMessage(copy.data(), copy.size(), TestKey);
    Delivered.push_back(copy);
    return 0;
}

TEST(ReportBatch, DroppedUntilConnectedThenFramed) {
    Delivered.clear();
    ReportBatcher batcher;
    // A report sent before Connect is lost, not queued: after connecting, only the second one
    // arrives.
    batcher.SendReport(SignalReport(SIGNAL_SEARCH_STARTED));
    EXPECT_TRUE(Delivered.empty());

    batcher.Connect(Collect, 77, TestKey);
    batcher.SendReport(SignalReport(SIGNAL_SEARCH_STARTED));
    ASSERT_EQ(Delivered.size(), 1u);
    // Four little-endian words: 12 bytes follow the first word, the batch holds 1 record, that
    // record is 4 bytes long, and its tag is 5. A record's length counts its tag and fields but
    // not the length word itself.
    const std::uint8_t expected[16] = {12, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};
    ASSERT_EQ(Delivered[0].size(), 16u);
    EXPECT_EQ(std::memcmp(Delivered[0].data(), expected, 16), 0);

    // Two records in one batch: count 2, then status {7, 0} (length 12) and a signal.
    batcher.BeginReports();
    batcher.AddReport(StatusReport(7, 0));
    batcher.AddReport(SignalReport(SIGNAL_INIT_DONE));
    batcher.EndReports();
    ASSERT_EQ(Delivered.size(), 2u);
    // The first word is 4 for the count, 4 + 12 for the status record and 4 + 4 for the signal, 28
    // in all. The whole message is 4 bytes longer, 32.
    const std::uint8_t two[32] = {28, 0, 0, 0, 2, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0,
                                  7,  0, 0, 0, 0, 0, 0, 0, 4,  0, 0, 0, 2, 0, 0, 0};
    ASSERT_EQ(Delivered[1].size(), 32u);
    EXPECT_EQ(std::memcmp(Delivered[1].data(), two, 32), 0);
}

// A line of one move, from a square to the next one up. The starting square serves as the line's
// identity in the list test, and raw and depth are what the list sorts by.
control::LineData Line(std::uint8_t from, std::int32_t raw, std::int32_t depth) {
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
    batcher.Connect(Collect, 77, TestKey);
    HostReports reports(batcher);
    Delivered.clear();
    // The one report sent since the last call.
    const auto sent = [] {
        EXPECT_EQ(Delivered.size(), 1u);
        const auto reports =
            hostlink::DecodeBatch(Delivered.back().data(), Delivered.back().size());
        // Clearing here lets the next call check again that exactly one message came.
        Delivered.clear();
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
        reports.Signal(s);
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
        reports.Status(c.code, c.origin);
        // The report is kept in a local because r is a pointer obtained from it.
        const hostlink::Report report = sent();
        const auto* r = report.As<StatusReport>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->code, c.wireCode);
        EXPECT_EQ(r->origin, c.wireOrigin);
    }
    struct Score {
        ScoreKind kind;
        ScoreBound bound;
        std::int32_t wireKind, wireBound;
    };
    // Kind and bound are converted separately, and a score of kind None leaves as kind 0 with its
    // bound still filled in.
    const Score scores[] = {
        {ScoreKind::Centipawns, ScoreBound::Exact, SCORE_CENTIPAWNS, SCORE_EXACT},
        {ScoreKind::Mate, ScoreBound::Lower, SCORE_MATE, SCORE_LOWER_BOUND},
        {ScoreKind::Centipawns, ScoreBound::Upper, SCORE_CENTIPAWNS, SCORE_UPPER_BOUND},
        {ScoreKind::None, ScoreBound::Exact, 0, SCORE_EXACT},
    };
    for (const Score& c : scores) {
        LineData l = Line(12, 0, 1);
        l.score = {5, c.kind, c.bound};
        // Setting the variation only stores it; the message goes out with the send that follows.
        reports.SetPrincipalVariation(l);
        reports.SendPrincipalVariation();
        const hostlink::Report report = sent();
        const auto* pv = report.As<LineReport>();
        ASSERT_NE(pv, nullptr);
        EXPECT_EQ(pv->scoreRecord.kind, c.wireKind);
        EXPECT_EQ(pv->scoreRecord.extra, c.wireBound);
        EXPECT_EQ(pv->moves, (std::vector<WireMove>{{12, 13, 0, 0}}));
    }
}

TEST(MultiLineList, OnePerFirstMoveDeepestThenBestAndCut) {
    ReportBatcher batcher;
    HostReports reports(batcher);
    reports.ResetForSearch(false);
    std::int32_t best = 0, worst = 0;
    // Reads the list afresh at each call and names its entries by the starting square of their
    // first move.
    const auto firsts = [&] {
        std::vector<int> v;
        const LineListReport& list = reports.MultiLineList();
        for (int i = 0; i < list.entryCount; ++i) v.push_back(list.entries[i]->moves[0].from);
        return v;
    };

    reports.AddMultiLine(Line(10, 50, 1), 3, best, worst);
    reports.AddMultiLine(Line(20, 80, 1), 3, best, worst);
    reports.AddMultiLine(Line(30, 60, 1), 3, best, worst);
    EXPECT_EQ(firsts(), (std::vector<int>{20, 30, 10}));
    EXPECT_EQ(best, 80);
    EXPECT_EQ(worst, 50);

    // A fourth move at the same depth that is better than the worst: the list stays at 3.
    reports.AddMultiLine(Line(40, 55, 1), 3, best, worst);
    // The move from 10, with 50, drops out because 55 beats it, so worst rises to 55.
    EXPECT_EQ(firsts(), (std::vector<int>{20, 30, 40}));
    EXPECT_EQ(worst, 55);

    // A deeper line goes first; a move that reports again replaces its entry.
    reports.AddMultiLine(Line(30, 10, 2), 3, best, worst);
    EXPECT_EQ(firsts(), (std::vector<int>{30, 20, 40}));
    // best and worst are the raw scores of the first and last entries, not the extremes: the
    // deeper line leads with 10 although the entry behind it has 80.
    EXPECT_EQ(best, 10);
    EXPECT_EQ(worst, 55);
    reports.AddMultiLine(Line(20, 20, 2), 3, best, worst);
    // Both lines are now at depth 2, so the score decides: 20 goes before 10. The entry from 40
    // stays last with its 55 because it is only at depth 1.
    EXPECT_EQ(firsts(), (std::vector<int>{20, 30, 40}));

    // A line without moves changes nothing, not even the summary.
    control::LineData empty = Line(50, 999, 9);
    empty.moveCount = 0;
    reports.AddMultiLine(empty, 3, best, worst);
    EXPECT_EQ(firsts(), (std::vector<int>{20, 30, 40}));
    // The ignored line had depth 9, so a 2 here shows that the list's depth was left alone.
    EXPECT_EQ(reports.MultiLineList().depthRecord.depth, 2);
}

}  // namespace
}  // namespace zuva::host
