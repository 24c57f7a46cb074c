#include "host/wire/report_records.h"

#include <algorithm>
#include <tuple>

#include "host/wire/record.h"

namespace zuva::host {

void SignalReport::Write(MessageStream& stream) const {
    WriteTagged(stream, tag_, [](MessageStream&) {});
}

void SignalReport::Read(MessageStream& stream) {
    ReadTagged(
        stream, tag_, [](MessageStream&) {}, [] {});
}

bool DepthRecord::operator<(const DepthRecord& o) const {
    return std::tie(depth, zeroWord, selectiveDepth) <
           std::tie(o.depth, o.zeroWord, o.selectiveDepth);
}

bool CountRecord::operator<(const CountRecord& o) const {
    return std::tie(nodes, tablebaseHits, fourthValue) <
           std::tie(o.nodes, o.tablebaseHits, o.fourthValue);
}

std::int32_t ScoreRecord::SortValue() const {
    switch (ScoreKindOf(kind)) {
        case SCORE_CENTIPAWNS:
            return value;
        case SCORE_MATE:
            return value > 0 ? 30000 - value : -30000 - value;
        case 3:  // a kind this engine never sends, ordered below the mates
            return value > 0 ? 28000 - value : -28000 - value;
        default:
            return 0;
    }
}

void LineReport::Reset() {
    moves.clear();
    scoreRecord.Reset();
    timeRecord.Reset();
    depthRecord.Reset();
    countRecord.Reset();
    sortValue = 0;
}

void LineReport::Assign(const LineReport& other) {
    if (this == &other) return;
    moves.assign(other.moves.begin(), other.moves.end());
    scoreRecord = other.scoreRecord;
    timeRecord = other.timeRecord;
    depthRecord = other.depthRecord;
    countRecord = other.countRecord;
    sortValue = other.sortValue;
}

bool LineReport::Precedes(const LineReport& other) const {
    if (depthRecord.depth != other.depthRecord.depth)
        return depthRecord.depth < other.depthRecord.depth;
    return sortValue < other.sortValue;
}

void LineReport::Write(MessageStream& stream) const {
    WriteTagged(stream, tag_, [&](MessageStream& s) {
        FieldWriter{s}(moves);
        timeRecord.Write(s);
        scoreRecord.Write(s);
        depthRecord.Write(s);
        countRecord.Write(s);
    });
}

void LineReport::Read(MessageStream& stream) {
    ReadTagged(
        stream, tag_,
        [&](MessageStream& s) {
            FieldReader{s}(moves);
            timeRecord.Read(s);
            scoreRecord.Read(s);
            depthRecord.Read(s);
            countRecord.Read(s);
        },
        [&] { Reset(); });
    sortValue = scoreRecord.SortValue();
}

void PvLineReport::Reset() {
    LineReport::Reset();
    rawScore = lineDepth = 0;
}

void PvLineReport::Assign(const LineReport& other) {
    LineReport::Assign(other);
    if (const auto* pv = dynamic_cast<const PvLineReport*>(&other)) {
        rawScore = pv->rawScore;
        lineDepth = pv->lineDepth;
    } else {
        rawScore = lineDepth = 0;
    }
}

bool PvLineReport::Precedes(const LineReport& other) const {
    const auto* pv = dynamic_cast<const PvLineReport*>(&other);
    std::int32_t otherDepth = pv ? pv->lineDepth : 0;
    std::int32_t otherScore = pv ? pv->rawScore : 0;
    if (lineDepth != otherDepth) return lineDepth < otherDepth;
    return rawScore < otherScore;
}

std::unique_ptr<LineReport> LineListReport::MakeEntry() const {
    if (tag_ == REPORT_MULTI_LINE) return std::make_unique<PvLineReport>();
    return std::make_unique<LineReport>(REPORT_LINE);
}

void LineListReport::ResetForSearch() {
    depthRecord.Reset();
    countRecord.Reset();
    entryCount = 0;
}

void LineListReport::AddLine(const LineReport& line) {
    if (line.moves.empty()) return;
    auto first = entries.begin();
    for (std::int32_t i = 0; i < entryCount; ++i) {
        if (!entries[i]->moves.empty() && entries[i]->moves.front() == line.moves.front()) {
            std::rotate(first + i, first + i + 1, first + entryCount);
            --entryCount;
            break;
        }
    }
    bool placed = true;
    if (static_cast<std::int32_t>(entries.size()) <= entryCount) entries.push_back(MakeEntry());
    if (!entries[entryCount]) entries[entryCount] = MakeEntry();
    if (!entries[entryCount]) placed = false;
    if (placed) {
        std::int32_t j = entryCount;
        for (std::int32_t i = 0; i < entryCount; ++i) {
            if (entries[i]->Precedes(line)) {
                j = i;
                break;
            }
        }
        entries[entryCount]->Assign(line);
        first = entries.begin();
        std::rotate(first + j, first + entryCount, first + entryCount + 1);
        ++entryCount;
    }
    if (depthRecord < line.depthRecord) depthRecord = line.depthRecord;
    if (countRecord < line.countRecord) countRecord = line.countRecord;
}

void LineListReport::Write(MessageStream& stream) const {
    WriteTagged(stream, tag_, [&](MessageStream& s) {
        s.WriteInt32(entryCount);
        for (std::int32_t i = 0; i < entryCount; ++i) entries[i]->Write(s);
        depthRecord.Write(s);
        countRecord.Write(s);
    });
}

void LineListReport::Read(MessageStream& stream) {
    ReadTagged(
        stream, tag_,
        [&](MessageStream& s) {
            std::int32_t count = s.ReadInt32();
            entryCount = 0;
            // An entry absent from the data cannot be read: the list ends where the data does.
            while (entryCount < count && s.Remaining() > 0) {
                if (static_cast<std::int32_t>(entries.size()) <= entryCount)
                    entries.push_back(MakeEntry());
                entries[entryCount]->Read(s);
                ++entryCount;
            }
            depthRecord.Read(s);
            countRecord.Read(s);
        },
        [&] { ResetForSearch(); });
}

void StatisticsReport::Write(MessageStream& stream) const {
    WriteTagged(stream, RecordTag(), [&](MessageStream& s) { s.WriteBytes(bytes.data(), SIZE); });
}

void StatisticsReport::Read(MessageStream& stream) {
    Reset();
    ReadTagged(
        stream, RecordTag(), [&](MessageStream& s) { s.ReadBytes(bytes.data(), SIZE); }, [] {});
}

std::unique_ptr<ReportRecord> MakeReport(std::int32_t tag) {
    switch (tag) {
        case REPORT_STATUS:
            return std::make_unique<StatusReport>();
        case SIGNAL_INIT_DONE:
        case SIGNAL_EXIT_DONE:
        case SIGNAL_MEMORY_DONE:
        case SIGNAL_SEARCH_STARTED:
        case SIGNAL_SEARCH_FINISHED:
            return std::make_unique<SignalReport>(tag);
        case REPORT_DEPTH:
            return std::make_unique<DepthRecord>();
        case REPORT_CURRENT_MOVE:
            return std::make_unique<CurrentMoveRecord>();
        case REPORT_COUNT:
            return std::make_unique<CountRecord>();
        case REPORT_SCORE:
            return std::make_unique<ScoreRecord>();
        case REPORT_TIME:
            return std::make_unique<TimeRecord>();
        case REPORT_CURRENT_LINE:
            return std::make_unique<LineReport>(REPORT_CURRENT_LINE);
        case REPORT_LINE:
            return std::make_unique<PvLineReport>();
        case REPORT_MULTI_LINE:
        case REPORT_ROOT_MOVES:
            return std::make_unique<LineListReport>(tag);
        case REPORT_STATISTICS:
            return std::make_unique<StatisticsReport>();
        default:
            return nullptr;
    }
}

}  // namespace zuva::host
