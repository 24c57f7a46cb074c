#include "host/reports.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "host/option_registry.h"
#include "host/terms/board_terms.h"

namespace zuva::host {

void ReportBatcher::connect(HostReportFunction function, std::uintptr_t context,
                            const ChannelKey& key) {
    // Under the lock, so that no batch is delivered half through the change.
    SpinGuard guard(reportLock_, true);
    hostReportFunction_ = function;
    hostReportContext_ = context;
    key_ = key;
}

void ReportBatcher::setKey(const ChannelKey& key) {
    SpinGuard guard(reportLock_, true);
    key_ = key;
}

void ReportBatcher::beginReports() {
    reportLock_.lockShort();
    stream_.reset();
    stream_.beginWriteRecord();
    countPosition_ = stream_.position();
    stream_.writeInt32(0);
    recordCount_ = 0;
}

void ReportBatcher::addReport(const ReportRecord& record) {
    ++recordCount_;
    record.write(stream_);
}

void ReportBatcher::endReports() {
    stream_.endWriteRecord();
    stream_.patchInt32(countPosition_, recordCount_);
    const std::int32_t length = stream_.dataLength();
    scrambleMessage(stream_.payload(), static_cast<std::size_t>(length), key_);
    if (hostReportFunction_ && length > 0) {
        const MessageRef message{reinterpret_cast<std::uintptr_t>(stream_.payload()),
                                 static_cast<std::uintptr_t>(length)};
        try {
            lastHostResult_ = hostReportFunction_(hostReportContext_, &message);
        } catch (...) {
            lastHostResult_ = -1;
        }
    }
    stream_.reset();
    reportLock_.unlock();
}

void ReportBatcher::sendReport(const ReportRecord& record) {
    beginReports();
    addReport(record);
    endReports();
}

namespace {

// Search control's words in the wire's numbers.
std::int32_t signalTag(control::Signal s) {
    switch (s) {
        case control::Signal::InitialisationFinished:
            return SIGNAL_INIT_DONE;
        case control::Signal::ShutdownFinished:
            return SIGNAL_EXIT_DONE;
        case control::Signal::MemoryFinished:
            return SIGNAL_MEMORY_DONE;
        case control::Signal::SearchStarted:
            return SIGNAL_SEARCH_STARTED;
        case control::Signal::SearchFinished:
            break;
    }
    return SIGNAL_SEARCH_FINISHED;
}

std::int32_t statusCode(control::StatusCode code) {
    switch (code) {
        case control::StatusCode::NoHashMemory:
            return STATUS_NO_HASH_MEMORY;
        case control::StatusCode::AlreadyInitialised:
            return STATUS_ALREADY_INITIALISED;
        case control::StatusCode::Exception:
            break;
    }
    return STATUS_EXCEPTION;
}

std::int32_t statusOrigin(control::StatusOrigin origin) {
    switch (origin) {
        case control::StatusOrigin::Search:
            return ORIGIN_SEARCH;
        case control::StatusOrigin::Command:
            return ORIGIN_COMMAND;
        case control::StatusOrigin::None:
            break;
    }
    return ORIGIN_NONE;
}

std::int32_t scoreKind(control::ScoreKind kind) {
    switch (kind) {
        case control::ScoreKind::Centipawns:
            return SCORE_CENTIPAWNS;
        case control::ScoreKind::Mate:
            return SCORE_MATE;
        case control::ScoreKind::None:
            break;
    }
    return 0;
}

std::int32_t scoreBound(control::ScoreBound bound) {
    switch (bound) {
        case control::ScoreBound::Lower:
            return SCORE_LOWER_BOUND;
        case control::ScoreBound::Upper:
            return SCORE_UPPER_BOUND;
        case control::ScoreBound::Exact:
            break;
    }
    return SCORE_EXACT;
}

}  // namespace

void HostReports::signal(control::Signal s) {
    out_.sendReport(SignalReport(signalTag(s)));
}

void HostReports::status(control::StatusCode code, control::StatusOrigin origin) {
    out_.sendReport(StatusReport(statusCode(code), statusOrigin(origin)));
}

void HostReports::resetForSearch(bool rootMoveList) {
    depth_.reset();
    currentMove_.reset();
    pv_.reset();
    multiLine_.resetForSearch();
    if (rootMoveList) rootMoves_.resetForSearch();
}

void HostReports::depth(std::int32_t depth, std::int32_t selectiveDepth) {
    depth_.depth = depth;
    depth_.zeroWord = 0;
    depth_.selectiveDepth = selectiveDepth;
    out_.sendReport(depth_);
}

void HostReports::count(const control::Counts& counts) {
    count_.nodes = static_cast<std::int64_t>(counts.nodes);
    count_.tablebaseHits = static_cast<std::int64_t>(counts.tablebaseHits);
    out_.sendReport(count_);
}

void HostReports::currentMove(std::int32_t number, std::int32_t moveCount, board::Move move) {
    currentMove_.moveNumber = number;
    currentMove_.moveCount = moveCount;
    currentMove_.move = reportMove(move);
    out_.sendReport(currentMove_);
}

void HostReports::fill(LineReport& report, const control::LineData& line) {
    report.reset();
    for (int i = 0; i < line.moveCount; ++i) report.moves.push_back(reportMove(line.moves[i]));
    report.scoreRecord.value = line.score.value;
    report.scoreRecord.kind = scoreKind(line.score.kind);
    report.scoreRecord.extra = scoreBound(line.score.bound);
    report.timeRecord.milliseconds = line.timeMs;
    report.depthRecord.depth = line.depth;
    report.depthRecord.selectiveDepth = line.selectiveDepth;
    report.countRecord.nodes = static_cast<std::int64_t>(line.counts.nodes);
    report.countRecord.tablebaseHits = static_cast<std::int64_t>(line.counts.tablebaseHits);
}

void HostReports::setPrincipalVariation(const control::LineData& line) {
    fill(pv_, line);
    pv_.rawScore = line.rawScore;
    pv_.lineDepth = line.lineDepth;
}

void HostReports::addMultiLine(const control::LineData& line, int lines, std::int32_t& bestKept,
                               std::int32_t& worstKept) {
    fill(scratch_, line);
    scratch_.rawScore = line.rawScore;
    scratch_.lineDepth = line.lineDepth;
    multiLine_.addLine(scratch_);
    multiLine_.entryCount = std::min(multiLine_.entryCount, std::max(lines, 1));
    if (multiLine_.entryCount == 0) return;
    bestKept = static_cast<const PvLineReport&>(*multiLine_.entries[0]).rawScore;
    worstKept =
        static_cast<const PvLineReport&>(*multiLine_.entries[multiLine_.entryCount - 1]).rawScore;
}

void HostReports::addRootMoveLine(const control::LineData& line) {
    fill(rootScratch_, line);
    rootMoves_.addLine(rootScratch_);
}

void HostReports::currentLine(const board::Move* moves, int moveCount,
                              const control::Counts& counts) {
    currentLine_.reset();
    for (int i = 0; i < moveCount; ++i) currentLine_.moves.push_back(reportMove(moves[i]));
    currentLine_.countRecord.nodes = static_cast<std::int64_t>(counts.nodes);
    currentLine_.countRecord.tablebaseHits = static_cast<std::int64_t>(counts.tablebaseHits);
    out_.sendReport(currentLine_);
}

void HostReports::progress(const control::Counts& counts, std::int32_t milliseconds) {
    progressCount_.nodes = static_cast<std::int64_t>(counts.nodes);
    progressCount_.tablebaseHits = static_cast<std::int64_t>(counts.tablebaseHits);
    progressTime_.milliseconds = milliseconds;
    out_.beginReports();
    out_.addReport(progressCount_);
    out_.addReport(progressTime_);
    out_.endReports();
}

void HostReports::statistics(const std::uint16_t* table, std::size_t entries) {
    // Little-endian 16-bit words, as everything on the wire.
    const std::size_t n = std::min(entries, statistics_.bytes.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        statistics_.bytes[2 * i] = static_cast<std::uint8_t>(table[i]);
        statistics_.bytes[2 * i + 1] = static_cast<std::uint8_t>(table[i] >> 8);
    }
    out_.sendReport(statistics_);
}

void HostReports::applyPendingOptions(control::EngineSettings& settings, int threadSlots) {
    OptionRegistry& registry = optionRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock());
    if (!registry.changed) return;
    std::int32_t v = 0;
    if (registry.valueById(5, v)) settings.threads = std::clamp(v, 1, std::max(threadSlots, 1));
    // Hundredths of a pawn to 1/256 pawn, rounded.
    if (registry.valueById(2, v)) settings.contempt = (v * 256 + 50) / 100;
    if (registry.valueById(4, v)) settings.tablebaseDepth = v;
    if (registry.valueById(3, v)) settings.mateThreatMode = v;
    for (int i = 0; i < 5; ++i) {
        if (registry.valueById(11 + i, v)) settings.compValues[i] = v;
        if (registry.valueById(16 + i, v)) settings.oppValues[i] = v;
    }
    registry.changed = false;
}

// Never destroyed: a worker thread may still be finishing its last batch when the module goes.
ReportBatcher& reports() {
    static ReportBatcher* batcher = new ReportBatcher();
    return *batcher;
}

HostReports& hostReports() {
    static HostReports* sink = new HostReports(reports());
    return *sink;
}

}  // namespace zuva::host
