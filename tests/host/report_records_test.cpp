/*
 * Checks the records that report search progress to the host, and the lists that collect lines.
 * Each record is written as a length, a tag and its fields, and MakeReport builds an empty one
 * from a tag. LineListReport adds an order on top: AddLine places a line by the rule of the list's
 * tag, drops the older entry with the same first move and updates the summary records. Entry
 * objects outlive a reset and are used again.
 */
#include "host/wire/report_records.h"

#include <gtest/gtest.h>

namespace zuva::host {
namespace {

// The caller supplies the target because a list needs its tag at construction. The position check
// proves that Read consumed the whole record, neither stopping early nor running on.
template <typename R>
R RoundTrip(const R& record, R fresh) {
    MessageStream s;
    record.Write(s);
    s.SetPosition(4);
    fresh.Read(s);
    EXPECT_EQ(s.Position(), 4 + s.DataLength());
    return fresh;
}

TEST(ReportRecords, FixedRecordLengths) {
    struct Case {
        std::int32_t tag;
        std::int32_t length;
    };
    // The length counts the tag but not the length word itself, so 4 means a record with nothing
    // but its tag, and the stream holds length + 4 bytes.
    const Case cases[] = {{1, 12}, {2, 4},  {3, 4},  {4, 4},   {5, 4},   {6, 4},
                          {7, 16}, {8, 16}, {9, 36}, {10, 16}, {11, 12}, {22, 98308}};
    for (const Case& c : cases) {
        auto record = MakeReport(c.tag);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->RecordTag(), c.tag);
        MessageStream s;
        record->Write(s);
        EXPECT_EQ(s.DataLength(), c.length + 4) << "tag " << c.tag;
        s.SetPosition(4);
        EXPECT_EQ(s.ReadInt32(), c.length);
        EXPECT_EQ(s.ReadInt32(), c.tag);
    }
    EXPECT_EQ(MakeReport(0), nullptr);
    EXPECT_EQ(MakeReport(16), nullptr);
}

TEST(ReportRecords, MistaggedRecordResetsToDefaults) {
    MessageStream s;
    ScoreRecord score;
    score.value = 5;
    score.Write(s);
    s.SetPosition(4);
    DepthRecord depth;
    // The 9 must vanish: a record with the wrong tag resets the target and does not keep old
    // values. It is still skipped to its end, so the next record can be read.
    depth.depth = 9;
    depth.Read(s);  // a score record where a depth record belongs
    EXPECT_EQ(depth.depth, 0);
    EXPECT_EQ(s.Position(), 4 + s.DataLength());
}

LineReport SampleLine(std::int32_t depth, std::int32_t score, std::uint8_t firstFrom) {
    LineReport line;
    line.moves = {{firstFrom, 28, 0x20, 0}, {52, 36, 0, 0}};
    line.scoreRecord.value = score;
    line.scoreRecord.kind = SCORE_CENTIPAWNS;
    line.timeRecord.milliseconds = 1500;
    line.depthRecord.depth = depth;
    line.depthRecord.selectiveDepth = depth + 4;
    // A node count above 32 bits shows that the field keeps its full width on the wire.
    line.countRecord.nodes = 1LL << 40;
    line.countRecord.tablebaseHits = 3;
    return line;
}

TEST(ReportRecords, LineAndListsRoundTrip) {
    LineReport line = SampleLine(7, -31, 12);
    LineReport back = RoundTrip(line, LineReport());
    EXPECT_EQ(back.moves, line.moves);
    EXPECT_EQ(back.scoreRecord.value, -31);
    EXPECT_EQ(back.timeRecord.milliseconds, 1500);
    EXPECT_EQ(back.depthRecord.selectiveDepth, 11);
    EXPECT_EQ(back.countRecord.nodes, 1LL << 40);
    // SampleLine never sets sortValue; it follows from the score record, where a centipawn score
    // stands for itself.
    EXPECT_EQ(back.sortValue, -31);

    LineListReport list(REPORT_MULTI_LINE);
    list.AddLine(SampleLine(5, 10, 12));
    list.AddLine(SampleLine(5, 20, 11));
    LineListReport listBack = RoundTrip(list, LineListReport(REPORT_MULTI_LINE));
    ASSERT_EQ(listBack.entryCount, 2);
    // The second line has the higher score record, yet the first one added stays in front: that
    // score does not decide the order.
    EXPECT_EQ(listBack.entries[0]->moves.front().from, 12);
    EXPECT_EQ(listBack.depthRecord.depth, 5);
    EXPECT_EQ(listBack.countRecord.nodes, 1LL << 40);

    CurrentMoveRecord current;
    current.moveNumber = 3;
    current.moveCount = 20;
    current.move = {6, 21, 0, 0};
    EXPECT_EQ(RoundTrip(current, CurrentMoveRecord()).move, current.move);
}

TEST(ReportRecords, ScoreSortValues) {
    struct Case {
        std::int32_t value, kind, sort;
    };
    // Kind 1 sorts by the value itself. Kind 2 gives 30000 minus the size of the value with its
    // sign, so 3 becomes 29997 and -3 becomes -29997, while 0 counts as negative. Kind 3 does the
    // same from 28000, and kind 4 gives 0. High bits of the kind are ignored: 0x10002 sorts like
    // 2.
    const Case cases[] = {{-45, 1, -45}, {3, 2, 29997},   {-3, 2, -29997}, {0, 2, -30000},
                          {5, 3, 27995}, {-5, 3, -27995}, {77, 4, 0},      {3, 0x10002, 29997}};
    for (const Case& c : cases) {
        ScoreRecord s;
        s.value = c.value;
        s.kind = c.kind;
        EXPECT_EQ(s.SortValue(), c.sort) << c.value << " kind " << c.kind;
    }
}

PvLineReport PvLine(std::int32_t lineDepth, std::int32_t raw, std::uint8_t from) {
    PvLineReport line;
    line.moves = {{from, 30, 0, 0}};
    line.lineDepth = lineDepth;
    line.rawScore = raw;
    line.depthRecord.depth = lineDepth;
    return line;
}

// The loop is bounded by entryCount, not entries.size(), because the vector may hold spare objects
// behind the live entries.
std::vector<int> FirstFroms(const LineListReport& list) {
    std::vector<int> froms;
    for (std::int32_t i = 0; i < list.entryCount; ++i)
        froms.push_back(list.entries[i]->moves[0].from);
    return froms;
}

TEST(LineList, MultiLineKeepsDeepestThenBestFirst) {
    LineListReport list(REPORT_MULTI_LINE);
    list.AddLine(PvLine(4, 10, 1));
    list.AddLine(PvLine(4, 30, 2));
    list.AddLine(PvLine(4, 20, 3));
    // At equal depth the raw scores 30, 20 and 10 decide, so the moves come out as 2, 3, 1.
    EXPECT_EQ(FirstFroms(list), (std::vector<int>{2, 3, 1}));
    list.AddLine(PvLine(5, -50, 3));  // deeper: before all, and replaces its old entry
    EXPECT_EQ(FirstFroms(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.entries.size(), 3u);  // the replaced entry's object is reused: no growth
    list.AddLine(PvLineReport());        // no moves: nothing, not even the summary
    EXPECT_EQ(list.entryCount, 3);
    EXPECT_EQ(list.depthRecord.depth, 5);
    list.ResetForSearch();
    EXPECT_EQ(list.entryCount, 0);
    EXPECT_EQ(list.depthRecord.depth, 0);
    // The reset empties the list only by its count; the three objects stay for the next search.
    EXPECT_EQ(list.entries.size(), 3u);
}

TEST(LineList, RootMovesOrderByDepthThenArrival) {
    LineListReport list(REPORT_ROOT_MOVES);
    auto rootLine = [](std::int32_t depth, std::uint8_t from) {
        LineReport line;
        line.moves = {{from, 40, 0, 0}};
        line.depthRecord.depth = depth;
        line.countRecord.nodes = depth * 100;
        return line;
    };
    list.AddLine(rootLine(3, 1));
    list.AddLine(rootLine(3, 2));
    list.AddLine(rootLine(3, 3));
    list.AddLine(rootLine(3, 1));  // reports again: moves to the end of its depth group
    EXPECT_EQ(FirstFroms(list), (std::vector<int>{2, 3, 1}));
    // The deeper report takes move 3 to the front, and 2 and 1 keep their order behind it.
    list.AddLine(rootLine(4, 3));
    EXPECT_EQ(FirstFroms(list), (std::vector<int>{3, 2, 1}));
    // The summary comes from the last line added: depth 4 gives 4 * 100 nodes.
    EXPECT_EQ(list.countRecord.nodes, 400);
}

TEST(LineList, ReadingAHugeCountStopsAtTheData) {
    MessageStream s;
    s.BeginWriteRecord();
    s.WriteInt32(REPORT_ROOT_MOVES);
    // The announced count is far beyond the single line that follows, so reading has to end with
    // the record's data and entryCount must tell what was really read.
    s.WriteInt32(0x7FFFFFFF);
    SampleLine(2, 0, 5).Write(s);
    s.EndWriteRecord();
    s.SetPosition(4);
    LineListReport list(REPORT_ROOT_MOVES);
    list.Read(s);
    EXPECT_EQ(list.entryCount, 1);
    EXPECT_EQ(list.entries[0]->moves[0].from, 5);
}

}  // namespace
}  // namespace zuva::host
