#include "control/controller.h"

#include <algorithm>
#include <cstring>

#include "control/current_line.h"
#include "control/search_core.h"
#include "control/statistics.h"
#include "platform/platform.h"
#include "tablebases/tablebase_access.h"

namespace zuva::control {

namespace {

// A search command waits for the command or search before it in steps this long.
constexpr std::uint32_t SEARCH_POLL_MS = 5;
// The reporting thread's counts and statistics: often enough to show progress, seldom enough
// to cost nothing.
constexpr std::uint32_t REPORT_INTERVAL_MS = 2000;

}  // namespace

Controller::Controller() : flags(core::RunFlags(), core::LimitFlags()), think_(flags, clock) {
    wakeEvent_.Set();  // the reporting thread's first wait returns at once
    // The search core polls the hard limit of the clock and the node limit.
    core::SetClockCheck(
        [](void* arg) { return static_cast<Controller*>(arg)->SearchLimitReached(); }, this);
}

// Thread 0, where the search core polls its clock. Short of the node limit the next poll is
// brought forward to where the threads together would reach it, so that the search stops a few
// nodes past the limit rather than up to a whole poll interval on every thread. While pondering
// the limit, like the clock, only notes that the budget is spent.
bool Controller::SearchLimitReached() {
    if (clock.CheckTime(clock.TimeMaximum())) return true;
    if (nodeLimit_ == 0) return false;
    const std::uint64_t nodes = core::NodeCount();
    if (nodes < nodeLimit_) {
        core::PollWithin((nodeLimit_ - nodes) / std::uint64_t(core::ThreadsInUse()));
        return false;
    }
    flags.SetLimit(LIMIT_BUDGET_SPENT);
    if (flags.Run(RUN_PONDER)) return false;
    flags.SetLimit(LIMIT_TIME_STOP);
    return true;
}

// Never destroyed: the reporting and worker threads may outlive the module's static objects.
Controller& GetController() {
    static Controller* instance = new Controller();
    return *instance;
}

void Controller::SetThreadSlots(int slots) {
    threadSlots_ = std::clamp(slots, 1, platform::MAX_THREADS);
    // Every slot searches until the host's options say otherwise, as the descriptor's default
    // for the number of threads promises.
    settings.threads = threadSlots_;
}

void Controller::SizeHash(std::int64_t hashKilobytes) {
    SizeHashMemory(hash_, hashKilobytes);
}

bool Controller::AllocateHash() {
    core::AttachPawnTable(nullptr, 0);
    if (!AllocateMainTable(hash_, core::Table())) return false;
    if (!AllocatePawnTable(hash_)) return false;
    core::AttachPawnTable(hash_.pawnTableBase, hash_.pawnTableBytes);
    return true;
}

void Controller::SetupEngine() {
    if (!staticTablesBuilt_) {
        core::BuildStaticTables();
        staticTablesBuilt_ = true;
    }
    core::SetupThreadSlots(threadSlots_);
}

void Controller::SetInitialPosition() {
    board::SetupRoot(core::GetRootState(), board::StartPositionRecord());
}

void Controller::OpenTablebases(const std::string& libraryFolder, const std::string& dataFolder) {
    tablebases::SetupTablebases(libraryFolder, dataFolder);
}

void Controller::CloseTablebases() {
    tablebases::ShutdownTablebases();
}

void Controller::Uninitialise() {
    core::ReleaseThreadSlots();
    core::AttachPawnTable(nullptr, 0);
    ReleaseHashMemory(hash_, core::Table());
}

void Controller::ClearTables() {
    ClearHash(core::Table());
    core::ClearHistory();
    core::ClearPawnTable();
    core::ClearPieceCache();
}

void Controller::MarkTablesClean() {
    // Allocation clears both tables; the history belongs to them too.
    core::ClearHistory();
    tablesClean.store(true);
}

void Controller::StartNewGame() {
    if (!tablesClean.exchange(true)) ClearTables();
    if (!newGameHandled.exchange(true)) tablebases::TablebaseNewGame();
}

void Controller::NewGame() {
    // The tables belong to whoever holds the engine: a worker, or a search from its start to
    // its end. When nobody does and no search waits, this thread takes the engine as a search
    // would; otherwise the new game is carried out by the next search before it starts.
    if (ring.Waiting() == 0 && searchBusy.exchange(1) == 0) {
        const bool free = !commandBusy.load() && ring.Waiting() == 0;
        if (free) StartNewGame();
        searchBusy.store(0);
        if (free) return;
    }
    ring.NewGameBeforeNext();
}

void Controller::StopSearch() {
    flags.SetRun(RUN_STOP);
    searchInactive.store(true);
    ring.CancelAll();
    think_.CancelResearch();
    // Without a search no split point is open, and the initialisation may be setting up the
    // thread slots.
    if (thinking_.load()) core::StopSplitPoints();
}

void Controller::ExcludeBestMove() {
    // Without a search it would only set flags that the next search clears.
    if (thinking_.load()) think_.ExcludeBestMove();
}

void Controller::PonderHit() {
    // A ponder hit belongs to the search queued last. If that search has not started, it
    // starts as a normal search; the number is stored before the running search is looked at,
    // and the search thread publishes its number before it looks at the hits.
    const std::uint64_t target = ring.Pushed();
    ponderHitFor_.store(target);
    if (target == 0 || runningSearch_.load() != target) return;
    flags.ClearRun(RUN_PONDER);
    if (flags.Limit(LIMIT_BUDGET_SPENT)) {
        StopSearch();
        return;
    }
    if (clock.PonderHitShouldStop(think_.IterationDepth(), think_.FailLowThisIteration(),
                                  think_.FailLowLastIteration()))
        StopSearch();
}

void Controller::RunSearchCommand() {
    for (;;) {
        while (commandBusy.load() || searchBusy.load()) platform::SleepMs(SEARCH_POLL_MS);
        if (searchBusy.exchange(1) == 0) {
            // A worker that started between the test and the exchange saw no search: it
            // goes first.
            if (!commandBusy.load()) break;
            searchBusy.store(0);
        }
        platform::SleepMs(SEARCH_POLL_MS);
    }
    const TakenRequest taken = ring.Take(request_);
    if (taken.newGameFirst) StartNewGame();
    const SearchRequest& request = request_;
    const TimeControl& tc = request.timeControl;

    flags.runFlags.store(0);
    flags.limitFlags.store(0);
    if (tc.ponder) flags.SetRun(RUN_PONDER);
    if (ring.Cancelled(taken.slot)) flags.SetRun(RUN_STOP);
    const std::uint32_t now = platform::TickCount();
    clock.Start(now);
    searchStart_.store(now);
    think_.Reset(tc, now);
    core::SetStatistics(false);
    // A ponder hit that came before this point is this search's too (see PonderHit).
    runningSearch_.store(taken.number);
    if (ponderHitFor_.load() >= taken.number) flags.ClearRun(RUN_PONDER);

    sink_->Signal(Signal::SearchStarted);
    if (!flags.Run(RUN_STOP)) {
        try {
            GetSearchRequest(request);
        } catch (...) {
            thinking_.store(false);
            EndReportableSearch();
            sink_->Status(StatusCode::Exception, StatusOrigin::Search);
        }
    }
    runningSearch_.store(0);
    sink_->Signal(Signal::SearchFinished);
    searchBusy.store(0);
}

void Controller::GetSearchRequest(const SearchRequest& request) {
    const TimeControl& tc = request.timeControl;
    nodeLimit_ = 0;
    sink_->ResetForSearch(tc.rootMoveReports);
    // Before an initialisation, after a shut-down or a failed allocation there are no tables
    // to search with: the search answers with its count alone, as one with no move does.
    if (!engineInitialised.load() || !core::Table().Attached()) {
        core::ResetCounts();
        think_.SendFinalReports();
        return;
    }
    if (tc.statistics) {
        core::ClearStatistics();
        core::SetStatistics(true);
    }
    sink_->ApplyPendingOptions(settings, threadSlots_);
    settings.threads = std::clamp(settings.threads, 1, threadSlots_);
    core::ApplySettings(settings);

    const TimeAllocation budget = AllocateTime(tc, settings.contempt);
    clock.Apply(budget);
    flags.SetLimit(budget.limitFlags);
    if (tc.nodeLimit > 0) {
        nodeLimit_ = static_cast<std::uint64_t>(tc.nodeLimit);
        // The countdown runs on from the last search: the first poll must come in time too.
        core::PollWithin(nodeLimit_ / std::uint64_t(core::ThreadsInUse()));
    }

    const SetupResult setup = SetupPosition(request.position, lastBasePosition_, tablesClean.load(),
                                            core::GetRootState());
    if (setup.tablesNeedClearing) {
        ClearTables();
        tablesClean.store(true);
    }
    core::ResetCounts();
    tablebases::RefreshTablebaseLimit();
    core::SetTablebaseLimit(tablebases::TablebaseMaxMen());
    for (auto& entry : core::MainThread().currentLine)
        entry.store(search::LINE_EMPTY_FILL, std::memory_order_relaxed);

    if (flags.Run(RUN_STOP)) return;
    tablesClean.store(false);
    newGameHandled.store(false);
    searchInactive.store(false);
    platform::SetCurrentThreadPriority(platform::ThreadPriority::BelowNormal);
    thinking_.store(true);
    if (setup.usable) think_.Think(*sink_);
    thinking_.store(false);
    platform::SetCurrentThreadPriority(platform::ThreadPriority::Normal);
    EndReportableSearch();
    think_.SendFinalReports();
}

void Controller::EndReportableSearch() {
    searchInactive.store(true);
    // A periodic report that saw the search running goes out before the search's last ones.
    std::lock_guard<std::mutex> wait(periodicReport_);
}

void Controller::StartReporter() {
    searchInactive.store(true);
    stopRequested_.store(false);
    reporterRunning_.store(false);
    // Marked running before the thread exists, so that a shut-down right after start waits.
    reporterRunning_.store(true);
    if (!platform::StartThread([](void* self) { static_cast<Controller*>(self)->ReporterLoop(); },
                               this, 0x2000))
        reporterRunning_.store(false);
}

void Controller::StopReporter() {
    searchInactive.store(true);
    stopRequested_.store(true);
    wakeEvent_.Set();
    while (reporterRunning_.load()) platform::YieldThread();
}

void Controller::RequestProgress() {
    progressRequested_.store(true);
    wakeEvent_.Set();
}

bool Controller::SearchReportable() const {
    return !searchInactive.load() && searchBusy.load() && !flags.Stopped();
}

void Controller::ReporterLoop() {
    std::uint32_t seenStart = 0;
    int cycles = 0;
    while (!stopRequested_.load()) {
        std::unique_lock<std::mutex> reporting(periodicReport_);
        if (SearchReportable()) {
            board::Move moves[MAX_LINE_MOVES];
            const int n = TakeCurrentLine(core::MainThread().currentLine, MAX_LINE_MOVES, moves);
            if (n > 0) sink_->CurrentLine(moves, n, core::GetCounts());
            const std::uint32_t start = clock.ThinkStart();
            if (start != seenStart) {
                seenStart = start;
                cycles = 0;
            } else if (++cycles >= 3 && (cycles - 3) % 5 == 0) {
                SendStatistics();
            }
        }
        reporting.unlock();
        WaitForNextCycle();
    }
    reporterRunning_.store(false);
}

// Sleeps until the next cycle is due. A progress request meanwhile is answered at once and
// leaves the cycles where they were, so a host that never asks sees the same reports.
void Controller::WaitForNextCycle() {
    const std::uint32_t start = platform::TickCount();
    for (;;) {
        const std::uint32_t elapsed = platform::TickCount() - start;
        if (elapsed >= REPORT_INTERVAL_MS) return;
        if (!wakeEvent_.Wait(REPORT_INTERVAL_MS - elapsed)) return;
        if (stopRequested_.load() || !progressRequested_.exchange(false)) return;
        std::lock_guard<std::mutex> reporting(periodicReport_);
        if (SearchReportable())
            sink_->Progress(core::GetCounts(),
                            static_cast<std::int32_t>(platform::TickCount() - SearchStartMs()));
    }
}

void Controller::SendStatistics() {
    if (think_.IterationDepth() < 9 || !core::StatisticsOn()) return;
    for (int i = 0; i < STATISTICS_ENTRIES; ++i)
        statisticsSnapshot_[i] = core::StatisticsCounter(i);
    if (NormaliseStatistics(statisticsSnapshot_.data(), statisticsTable_.data()) == 0) return;
    sink_->Statistics(statisticsTable_.data(), STATISTICS_ENTRIES);
}

}  // namespace zuva::control
