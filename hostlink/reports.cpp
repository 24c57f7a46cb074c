#include "hostlink/reports.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/wire/move_text.h"

namespace zuva::hostlink {

using namespace zuva::host;

std::vector<Report> decodeBatch(const std::uint8_t* bytes, std::size_t length) {
    std::vector<Report> reports;
    if (bytes == nullptr || length == 0 || length > std::size_t(MessageStream::MAX_PAYLOAD))
        return reports;
    MessageStream s;
    s.writeBytes(bytes, static_cast<std::int32_t>(length));
    s.setPosition(4);
    s.beginReadRecord();
    std::uint32_t count = s.readUInt32();
    for (std::uint32_t i = 0; i < count && s.remaining() > 0; ++i) {
        std::int32_t start = s.position();
        s.beginReadRecord();
        std::int32_t tag = s.readInt32();
        s.endReadRecord();
        std::int32_t end = s.position();
        s.setPosition(start);
        Report report;
        report.tag = tag;
        const std::size_t from = std::size_t(start - 4),
                          to = std::min(std::size_t(end - 4), length);
        if (from < to) report.bytes.assign(bytes + from, bytes + to);
        if (auto record = makeReport(tag)) {
            record->read(s);
            report.record = std::move(record);
        }
        reports.push_back(std::move(report));
        s.setPosition(end);
    }
    return reports;
}

namespace {

struct KindName {
    std::int32_t tag;
    const char* name;
};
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

std::string format(const char* fmt, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, args...);
    return buffer;
}

std::string scoreText(const ScoreRecord& s) {
    const char* bound = s.extra == SCORE_LOWER_BOUND   ? " lowerbound"
                        : s.extra == SCORE_UPPER_BOUND ? " upperbound"
                                                       : "";
    if (scoreKindOf(s.kind) == SCORE_MATE) return format("mate %d%s", s.value, bound);
    if (scoreKindOf(s.kind) == SCORE_CENTIPAWNS) return format("cp %d%s", s.value, bound);
    return format("kind%d %d%s", s.kind, s.value, bound);
}

std::string lineText(const LineReport& line) {
    std::string text = format("depth=%d seldepth=%d score=%s time=%d nodes=%lld tbhits=%lld pv",
                              line.depthRecord.depth, line.depthRecord.selectiveDepth,
                              scoreText(line.scoreRecord).c_str(), line.timeRecord.milliseconds,
                              static_cast<long long>(line.countRecord.nodes),
                              static_cast<long long>(line.countRecord.tablebaseHits));
    for (const auto& m : line.moves) {
        text += ' ';
        text += moveText(m);
    }
    return text;
}

}  // namespace

const char* reportKindName(std::int32_t tag) {
    for (const KindName& k : KIND_NAMES)
        if (k.tag == tag) return k.name;
    return "unknown";
}

std::int32_t reportTagByName(const std::string& name) {
    for (const KindName& k : KIND_NAMES)
        if (name == k.name) return k.tag;
    return 0;
}

std::string describeReport(const Report& report) {
    std::string kind = reportKindName(report.tag);
    if (!report.record) return format("unknown tag=%d", report.tag);
    if (auto* r = report.as<StatusReport>())
        return kind + format(" code=%d origin=%d", r->code, r->origin);
    if (auto* r = report.as<DepthRecord>())
        return kind + format(" %d seldepth=%d", r->depth, r->selectiveDepth);
    if (auto* r = report.as<CurrentMoveRecord>())
        return kind + format(" %s number=%d of=%d", moveText(r->move).c_str(), r->moveNumber,
                             r->moveCount);
    if (auto* r = report.as<CountRecord>())
        return kind + format(" nodes=%lld tbhits=%lld", static_cast<long long>(r->nodes),
                             static_cast<long long>(r->tablebaseHits));
    if (auto* r = report.as<ScoreRecord>()) return kind.append(1, ' ').append(scoreText(*r));
    if (auto* r = report.as<TimeRecord>()) return kind + format(" %d", r->milliseconds);
    if (auto* r = report.as<LineReport>()) return kind.append(1, ' ').append(lineText(*r));
    if (auto* r = report.as<LineListReport>()) {
        std::string text =
            kind + format(" lines=%d depth=%d nodes=%lld", r->entryCount, r->depthRecord.depth,
                          static_cast<long long>(r->countRecord.nodes));
        for (std::int32_t i = 0; i < r->entryCount; ++i) {
            text += format(" | %d: ", i + 1);
            text += lineText(*r->entries[i]);
        }
        return text;
    }
    if (auto* r = report.as<StatisticsReport>()) {
        std::size_t nonzero = 0;
        for (std::uint8_t b : r->bytes) nonzero += b != 0;
        return kind + format(" bytes=%zu nonzero=%zu", r->bytes.size(), nonzero);
    }
    return kind;
}

}  // namespace zuva::hostlink
