/*
 * Turns what search control reports into wire records and delivers them to the host in scrambled
 * batches. A batch opens with BeginReports, which takes the report lock, and closes with
 * EndReports, which delivers it and releases the lock, so the two calls must be paired. Most
 * HostReports methods fill a member record and send it as a batch of one, while principal
 * variation and line lists are filled first and sent by separate calls. ApplyPendingOptions works
 * the other way and carries the host's option values into the engine settings.
 */
#include "host/reports.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "host/option_registry.h"
#include "host/terms/board_terms.h"

namespace zuva::host {

void ReportBatcher::Connect(HostReportFunction function, std::uintptr_t context,
                            const ChannelKey& key) {
    // Under the lock, so that no batch is delivered half through the change.
    SpinGuard guard(reportLock_, true);
    hostReportFunction_ = function;
    hostReportContext_ = context;
    key_ = key;
}

// Waits for an open batch to finish, so that batch still goes out under the old key.
void ReportBatcher::SetKey(const ChannelKey& key) {
    SpinGuard guard(reportLock_, true);
    key_ = key;
}

// Returns with the lock held. The stream, the count and its position belong to the caller until
// EndReports.
void ReportBatcher::BeginReports() {
    reportLock_.LockShort();
    stream_.Reset();
    stream_.BeginWriteRecord();
    // The number of records is not known yet, so a zero is written here and its position kept for
    // EndReports to patch.
    countPosition_ = stream_.Position();
    stream_.WriteInt32(0);
    recordCount_ = 0;
}

// Call between BeginReports and EndReports only: it takes no lock of its own and relies on the one
// BeginReports holds.
void ReportBatcher::AddReport(const ReportRecord& record) {
    ++recordCount_;
    record.Write(stream_);
}

void ReportBatcher::EndReports() {
    stream_.EndWriteRecord();
    // Patched before scrambling, since a plain count written afterwards would be unreadable to the
    // host. For Progress, which adds two records, the 0 becomes 2.
    stream_.PatchInt32(countPosition_, recordCount_);
    const std::int32_t length = stream_.DataLength();
    ScrambleMessage(stream_.Payload(), static_cast<std::size_t>(length), key_);
    // Without a connected host function the batch is dropped, but the stream is still reset and
    // the lock released below.
    if (hostReportFunction_ && length > 0) {
        const MessageRef message{reinterpret_cast<std::uintptr_t>(stream_.Payload()),
                                 static_cast<std::uintptr_t>(length)};
        // The host runs with the report lock held, so other threads' reports wait until it
        // returns. An exception from it is swallowed and kept as result -1, because otherwise the
        // unlock below would be skipped. The message and its payload are valid during the call
        // only, as the stream is reset right after.
        try {
            lastHostResult_ = hostReportFunction_(hostReportContext_, &message);
        } catch (...) {
            lastHostResult_ = -1;
        }
    }
    stream_.Reset();
    reportLock_.Unlock();
}

void ReportBatcher::SendReport(const ReportRecord& record) {
    BeginReports();
    AddReport(record);
    EndReports();
}

namespace {

// Search control's words in the wire's numbers.
std::int32_t SignalTag(control::Signal s) {
    // One case leaves by break and shares the final return, so a value outside the enumeration
    // would also give a defined result. The other translations below follow the same pattern.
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

std::int32_t StatusCode(control::StatusCode code) {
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

std::int32_t StatusOrigin(control::StatusOrigin origin) {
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

std::int32_t ScoreKind(control::ScoreKind kind) {
    switch (kind) {
        case control::ScoreKind::Centipawns:
            return SCORE_CENTIPAWNS;
        case control::ScoreKind::Mate:
            return SCORE_MATE;
        case control::ScoreKind::None:
            break;
    }
    // No score kind goes out as plain 0.
    return 0;
}

std::int32_t ScoreBound(control::ScoreBound bound) {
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

void HostReports::Signal(control::Signal s) {
    out_.SendReport(SignalReport(SignalTag(s)));
}

void HostReports::Status(control::StatusCode code, control::StatusOrigin origin) {
    // StatusCode and StatusOrigin are the translating functions above, not the control
    // enumerations of the same names.
    out_.SendReport(StatusReport(StatusCode(code), StatusOrigin(origin)));
}

// Without rootMoveList the previous root move list is kept, and RootMoveListHasEntries goes on
// answering for it. The count records need no reset, as both their fields are overwritten before
// each sending.
void HostReports::ResetForSearch(bool rootMoveList) {
    depth_.Reset();
    currentMove_.Reset();
    pv_.Reset();
    multiLine_.ResetForSearch();
    if (rootMoveList) rootMoves_.ResetForSearch();
}

void HostReports::Depth(std::int32_t depth, std::int32_t selectiveDepth) {
    depth_.depth = depth;
    depth_.zeroWord = 0;
    depth_.selectiveDepth = selectiveDepth;
    out_.SendReport(depth_);
}

void HostReports::Count(const control::Counts& counts) {
    count_.nodes = static_cast<std::int64_t>(counts.nodes);
    count_.tablebaseHits = static_cast<std::int64_t>(counts.tablebaseHits);
    out_.SendReport(count_);
}

void HostReports::CurrentMove(std::int32_t number, std::int32_t moveCount, board::Move move) {
    currentMove_.moveNumber = number;
    currentMove_.moveCount = moveCount;
    currentMove_.move = ReportMove(move);
    out_.SendReport(currentMove_);
}

// Fills the fields that all line reports share; rawScore and lineDepth exist in PvLineReport and
// are set by the callers. The reset comes first because the report objects are reused and the
// moves are appended: without it a new line would follow the old one.
void HostReports::Fill(LineReport& report, const control::LineData& line) {
    report.Reset();
    for (int i = 0; i < line.moveCount; ++i) report.moves.push_back(ReportMove(line.moves[i]));
    report.scoreRecord.value = line.score.value;
    report.scoreRecord.kind = ScoreKind(line.score.kind);
    report.scoreRecord.extra = ScoreBound(line.score.bound);
    report.timeRecord.milliseconds = line.timeMs;
    report.depthRecord.depth = line.depth;
    report.depthRecord.selectiveDepth = line.selectiveDepth;
    report.countRecord.nodes = static_cast<std::int64_t>(line.counts.nodes);
    report.countRecord.tablebaseHits = static_cast<std::int64_t>(line.counts.tablebaseHits);
}

// Stores the line without sending it; SendPrincipalVariation delivers whatever was stored last.
void HostReports::SetPrincipalVariation(const control::LineData& line) {
    Fill(pv_, line);
    pv_.rawScore = line.rawScore;
    pv_.lineDepth = line.lineDepth;
}

// Adds a line to the list and tells the caller the raw scores at its two ends. Nothing is sent
// until SendMultiLineList.
void HostReports::AddMultiLine(const control::LineData& line, int lines, std::int32_t& bestKept,
                               std::int32_t& worstKept) {
    Fill(scratch_, line);
    scratch_.rawScore = line.rawScore;
    scratch_.lineDepth = line.lineDepth;
    multiLine_.AddLine(scratch_);
    // Keeps at most the number of lines asked for, and at least one. With lines = 3 and a fourth
    // line added, entryCount goes back to 3 and worstKept comes from entry 2.
    multiLine_.entryCount = std::min(multiLine_.entryCount, std::max(lines, 1));
    // With an empty list both output scores keep the caller's values.
    if (multiLine_.entryCount == 0) return;
    // The downcast relies on the entries being PvLineReport objects, which holds because lines
    // enter this list through scratch_. A plain LineReport such as rootScratch_ must not be added
    // here.
    bestKept = static_cast<const PvLineReport&>(*multiLine_.entries[0]).rawScore;
    worstKept =
        static_cast<const PvLineReport&>(*multiLine_.entries[multiLine_.entryCount - 1]).rawScore;
}

void HostReports::AddRootMoveLine(const control::LineData& line) {
    Fill(rootScratch_, line);
    rootMoves_.AddLine(rootScratch_);
}

void HostReports::CurrentLine(const board::Move* moves, int moveCount,
                              const control::Counts& counts) {
    // The record is reused, so the moves of the previous call must go before the new ones are
    // appended.
    currentLine_.Reset();
    for (int i = 0; i < moveCount; ++i) currentLine_.moves.push_back(ReportMove(moves[i]));
    currentLine_.countRecord.nodes = static_cast<std::int64_t>(counts.nodes);
    currentLine_.countRecord.tablebaseHits = static_cast<std::int64_t>(counts.tablebaseHits);
    out_.SendReport(currentLine_);
}

void HostReports::Progress(const control::Counts& counts, std::int32_t milliseconds) {
    progressCount_.nodes = static_cast<std::int64_t>(counts.nodes);
    progressCount_.tablebaseHits = static_cast<std::int64_t>(counts.tablebaseHits);
    progressTime_.milliseconds = milliseconds;
    // Both records travel in one batch under one lock, so no other report can come between the
    // count and its time.
    out_.BeginReports();
    out_.AddReport(progressCount_);
    out_.AddReport(progressTime_);
    out_.EndReports();
}

void HostReports::Statistics(const std::uint16_t* table, std::size_t entries) {
    // Little-endian 16-bit words, as everything on the wire.
    const std::size_t n = std::min(entries, statistics_.bytes.size() / 2);
    // The low byte goes first whatever the processor's own byte order: 0x1234 becomes 0x34, 0x12.
    // Entries beyond the record's size are cut off.
    for (std::size_t i = 0; i < n; ++i) {
        statistics_.bytes[2 * i] = static_cast<std::uint8_t>(table[i]);
        statistics_.bytes[2 * i + 1] = static_cast<std::uint8_t>(table[i] >> 8);
    }
    out_.SendReport(statistics_);
}

// Copies newly set option values into the settings. The lock is held from the test of the flag to
// its clearing, so a set arriving meanwhile waits and raises the flag again afterwards, instead of
// having it wiped unread. A value that is not found leaves its setting as it was.
void HostReports::ApplyPendingOptions(control::EngineSettings& settings, int threadSlots) {
    OptionRegistry& registry = GetOptionRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.Lock());
    if (!registry.changed) return;
    std::int32_t v = 0;
    // The upper bound is raised to at least 1 because std::clamp requires it not to lie below the
    // lower one. With 4 slots a request for 8 gives 4, and with 0 slots it gives 1.
    if (registry.ValueById(5, v)) settings.threads = std::clamp(v, 1, std::max(threadSlots, 1));
    // Hundredths of a pawn to 1/256 pawn, rounded.
    if (registry.ValueById(2, v)) settings.contempt = (v * 256 + 50) / 100;
    if (registry.ValueById(4, v)) settings.tablebaseDepth = v;
    // The option listed as "Aggresiveness" is the one that sets mateThreatMode.
    if (registry.ValueById(3, v)) settings.mateThreatMode = v;
    // Index 0 is the queen (ids 11 and 16) and index 4 the pawn (ids 15 and 20), following the
    // order of ENGINE_OPTION_ROWS.
    for (int i = 0; i < 5; ++i) {
        if (registry.ValueById(11 + i, v)) settings.compValues[i] = v;
        if (registry.ValueById(16 + i, v)) settings.oppValues[i] = v;
    }
    registry.changed = false;
}

// Never destroyed: a worker thread may still be finishing its last batch when the module goes.
ReportBatcher& Reports() {
    static ReportBatcher* batcher = new ReportBatcher();
    return *batcher;
}

HostReports& GetHostReports() {
    // The sink holds the batcher by reference, so the batcher has to live at least as long;
    // neither is ever deleted.
    static HostReports* sink = new HostReports(Reports());
    return *sink;
}

}  // namespace zuva::host
