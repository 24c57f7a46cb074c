/*
 * Turns a batch of report bytes into Report values and renders each as a line of text. DecodeBatch
 * loads the bytes into a MessageStream, reads every record's tag, and lets the object from
 * MakeReport read the values. DescribeReport later takes the kind from the tag and the values from
 * the record's class, using ScoreText and LineText for the parts that several reports share. One
 * table serves the lookups from tag to name and back.
 */
#include "hostlink/reports.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/wire/move_text.h"

namespace zuva::hostlink {

using namespace zuva::host;

// Null, empty or oversized input gives an empty list. The batch number and arrival time keep their
// defaults here, so the caller has to fill them in.
std::vector<Report> DecodeBatch(const std::uint8_t* bytes, std::size_t length) {
    std::vector<Report> reports;
    if (bytes == nullptr || length == 0 || length > std::size_t(MessageStream::MAX_PAYLOAD))
        return reports;
    MessageStream s;
    s.WriteBytes(bytes, static_cast<std::int32_t>(length));
    s.SetPosition(4);
    s.BeginReadRecord();
    std::uint32_t count = s.ReadUInt32();
    // The count alone is not relied on: the loop also ends when the stream runs out.
    for (std::uint32_t i = 0; i < count && s.Remaining() > 0; ++i) {
        std::int32_t start = s.Position();
        s.BeginReadRecord();
        std::int32_t tag = s.ReadInt32();
        s.EndReadRecord();
        std::int32_t end = s.Position();
        // The first pass only finds the tag and the end. Going back to the start lets the record
        // read itself from its length word.
        s.SetPosition(start);
        Report report;
        report.tag = tag;
        // Stream positions run 4 ahead of the batch's bytes, so a record starting at position 12
        // is copied from offset 8. The end is clamped to the input.
        const std::size_t from = std::size_t(start - 4),
                          to = std::min(std::size_t(end - 4), length);
        if (from < to) report.bytes.assign(bytes + from, bytes + to);
        // An unknown tag still yields a report, with its bytes but no record.
        if (auto record = MakeReport(tag)) {
            record->Read(s);
            report.record = std::move(record);
        }
        reports.push_back(std::move(report));
        // The next record starts at the end found earlier, however much Read consumed.
        s.SetPosition(end);
    }
    return reports;
}

namespace {

struct KindName {
    std::int32_t tag;
    const char* name;
};
// Scripts use these names, and they also open the description lines, so changing one changes both.
constexpr KindName KIND_NAMES[] = {
    {REPORT_STATUS, "status"},
    {SIGNAL_INIT_DONE, "init-done"},
    {SIGNAL_EXIT_DONE, "exit-done"},
    {SIGNAL_MEMORY_DONE, "memory-done"},
    {SIGNAL_SEARCH_STARTED, "started"},
    {SIGNAL_SEARCH_FINISHED, "finished"},
    {REPORT_DEPTH, "depth"},
    {REPORT_CURRENT_MOVE, "currmove"},
    {REPORT_COUNT, "count"},
    {REPORT_SCORE, "score"},
    {REPORT_TIME, "time"},
    {REPORT_CURRENT_LINE, "line"},
    {REPORT_LINE, "pv"},
    {REPORT_MULTI_LINE, "multipv"},
    {REPORT_ROOT_MOVES, "rootmoves"},
    {REPORT_STATISTICS, "stats"},
};

std::string Format(const char* fmt, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, args...);
    return buffer;
}

std::string ScoreText(const ScoreRecord& s) {
    const char* bound = s.extra == SCORE_LOWER_BOUND   ? " lowerbound"
                        : s.extra == SCORE_UPPER_BOUND ? " upperbound"
                                                       : "";
    if (ScoreKindOf(s.kind) == SCORE_MATE) return Format("mate %d%s", s.value, bound);
    if (ScoreKindOf(s.kind) == SCORE_CENTIPAWNS) return Format("cp %d%s", s.value, bound);
    // A kind that is neither mate nor centipawns shows its raw number, as in "kind7 35".
    return Format("kind%d %d%s", s.kind, s.value, bound);
}

std::string LineText(const LineReport& line) {
    std::string text = Format("depth=%d seldepth=%d score=%s time=%d nodes=%lld tbhits=%lld pv",
                              line.depthRecord.depth, line.depthRecord.selectiveDepth,
                              ScoreText(line.scoreRecord).c_str(), line.timeRecord.milliseconds,
                              static_cast<long long>(line.countRecord.nodes),
                              static_cast<long long>(line.countRecord.tablebaseHits));
    // Moves are appended outside Format, whose 255-character limit would cut a long line.
    for (const auto& m : line.moves) {
        text += ' ';
        text += MoveText(m);
    }
    return text;
}

}  // namespace

const char* ReportKindName(std::int32_t tag) {
    for (const KindName& k : KIND_NAMES)
        if (k.tag == tag) return k.name;
    return "unknown";
}

std::int32_t ReportTagByName(const std::string& name) {
    for (const KindName& k : KIND_NAMES)
        if (name == k.name) return k.tag;
    // "unknown" also ends here, as the table has no such row.
    return 0;
}

std::string DescribeReport(const Report& report) {
    std::string kind = ReportKindName(report.tag);
    if (!report.record) return Format("unknown tag=%d", report.tag);
    if (auto* r = report.As<StatusReport>())
        return kind + Format(" code=%d origin=%d", r->code, r->origin);
    if (auto* r = report.As<DepthRecord>())
        return kind + Format(" %d seldepth=%d", r->depth, r->selectiveDepth);
    if (auto* r = report.As<CurrentMoveRecord>())
        return kind + Format(" %s number=%d of=%d", MoveText(r->move).c_str(), r->moveNumber,
                             r->moveCount);
    if (auto* r = report.As<CountRecord>())
        return kind + Format(" nodes=%lld tbhits=%lld", static_cast<long long>(r->nodes),
                             static_cast<long long>(r->tablebaseHits));
    if (auto* r = report.As<ScoreRecord>()) return kind.append(1, ' ').append(ScoreText(*r));
    if (auto* r = report.As<TimeRecord>()) return kind + Format(" %d", r->milliseconds);
    if (auto* r = report.As<LineReport>()) return kind.append(1, ' ').append(LineText(*r));
    if (auto* r = report.As<LineListReport>()) {
        std::string text =
            kind + Format(" lines=%d depth=%d nodes=%lld", r->entryCount, r->depthRecord.depth,
                          static_cast<long long>(r->countRecord.nodes));
        // Each of the first entryCount pointers is dereferenced, so all of them must be set.
        for (std::int32_t i = 0; i < r->entryCount; ++i) {
            text += Format(" | %d: ", i + 1);
            text += LineText(*r->entries[i]);
        }
        return text;
    }
    if (auto* r = report.As<StatisticsReport>()) {
        std::size_t nonzero = 0;
        for (std::uint8_t b : r->bytes) nonzero += b != 0;
        return kind + Format(" bytes=%zu nonzero=%zu", r->bytes.size(), nonzero);
    }
    // Reached by records that match no class above; the kind is then the whole text.
    return kind;
}

}  // namespace zuva::hostlink
