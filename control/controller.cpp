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

Controller::Controller() : flags(core::runFlags(), core::limitFlags()), think_(flags, clock) {
    wakeEvent_.set();  // the reporting thread's first wait returns at once
    // The search core polls the hard limit of the clock and the node limit.
    core::setClockCheck(
        [](void* arg) { return static_cast<Controller*>(arg)->searchLimitReached(); }, this);
}

// Thread 0, where the search core polls its clock. Short of the node limit the next poll is
// brought forward to where the threads together would reach it, so that the search stops a few
// nodes past the limit rather than up to a whole poll interval on every thread. While pondering
// the limit, like the clock, only notes that the budget is spent.
bool Controller::searchLimitReached() {
    if (clock.CheckTime(clock.timeMaximum())) return true;
    if (nodeLimit_ == 0) return false;
    const std::uint64_t nodes = core::nodeCount();
    if (nodes < nodeLimit_) {
        core::pollWithin((nodeLimit_ - nodes) / std::uint64_t(core::threadsInUse()));
        return false;
    }
    flags.setLimit(LIMIT_BUDGET_SPENT);
    if (flags.run(RUN_PONDER)) return false;
    flags.setLimit(LIMIT_TIME_STOP);
    return true;
}

// Never destroyed: the reporting and worker threads may outlive the module's static objects.
Controller& controller() {
    static Controller* instance = new Controller();
    return *instance;
}

void Controller::setThreadSlots(int slots) {
    threadSlots_ = std::clamp(slots, 1, platform::MAX_THREADS);
    // Every slot searches until the host's options say otherwise, as the descriptor's default
    // for the number of threads promises.
    settings.threads = threadSlots_;
}

void Controller::sizeHash(std::int64_t hashKilobytes) {
    sizeHashMemory(hash_, hashKilobytes);
}

bool Controller::allocateHash() {
    core::attachPawnTable(nullptr, 0);
    if (!allocateMainTable(hash_, core::table())) return false;
    if (!allocatePawnTable(hash_)) return false;
    core::attachPawnTable(hash_.pawnTableBase, hash_.pawnTableBytes);
    return true;
}

void Controller::setupEngine() {
    if (!staticTablesBuilt_) {
        core::buildStaticTables();
        staticTablesBuilt_ = true;
    }
    core::setupThreadSlots(threadSlots_);
}

void Controller::setInitialPosition() {
    board::SetupRoot(core::rootState(), board::StartPositionRecord());
}

void Controller::openTablebases(const std::string& libraryFolder, const std::string& dataFolder) {
    tablebases::setupTablebases(libraryFolder, dataFolder);
}

void Controller::closeTablebases() {
    tablebases::shutdownTablebases();
}

void Controller::uninitialise() {
    core::releaseThreadSlots();
    core::attachPawnTable(nullptr, 0);
    releaseHashMemory(hash_, core::table());
}

void Controller::clearTables() {
    ClearHash(core::table());
    core::clearHistory();
    core::clearPawnTable();
}

void Controller::markTablesClean() {
    // Allocation clears both tables; the history belongs to them too.
    core::clearHistory();
    tablesClean.store(true);
}

void Controller::startNewGame() {
    if (!tablesClean.exchange(true)) clearTables();
    if (!newGameHandled.exchange(true)) tablebases::tablebaseNewGame();
}

void Controller::newGame() {
    // The tables belong to whoever holds the engine: a worker, or a search from its start to
    // its end. When nobody does and no search waits, this thread takes the engine as a search
    // would; otherwise the new game is carried out by the next search before it starts.
    if (ring.waiting() == 0 && searchBusy.exchange(1) == 0) {
        const bool free = !commandBusy.load() && ring.waiting() == 0;
        if (free) startNewGame();
        searchBusy.store(0);
        if (free) return;
    }
    ring.newGameBeforeNext();
}

void Controller::stopSearch() {
    flags.setRun(RUN_STOP);
    searchInactive.store(true);
    ring.cancelAll();
    think_.cancelResearch();
    // Without a search no split point is open, and the initialisation may be setting up the
    // thread slots.
    if (thinking_.load()) core::stopSplitPoints();
}

void Controller::excludeBestMove() {
    // Without a search it would only set flags that the next search clears.
    if (thinking_.load()) think_.excludeBestMove();
}

void Controller::ponderHit() {
    // A ponder hit belongs to the search queued last. If that search has not started, it
    // starts as a normal search; the number is stored before the running search is looked at,
    // and the search thread publishes its number before it looks at the hits.
    const std::uint64_t target = ring.pushed();
    ponderHitFor_.store(target);
    if (target == 0 || runningSearch_.load() != target) return;
    flags.clearRun(RUN_PONDER);
    if (flags.limit(LIMIT_BUDGET_SPENT)) {
        stopSearch();
        return;
    }
    if (clock.ponderHitShouldStop(think_.iterationDepth(), think_.failLowThisIteration(),
                                  think_.failLowLastIteration()))
        stopSearch();
}

void Controller::runSearchCommand() {
    for (;;) {
        while (commandBusy.load() || searchBusy.load()) platform::sleepMs(SEARCH_POLL_MS);
        if (searchBusy.exchange(1) == 0) {
            // A worker that started between the test and the exchange saw no search: it
            // goes first.
            if (!commandBusy.load()) break;
            searchBusy.store(0);
        }
        platform::sleepMs(SEARCH_POLL_MS);
    }
    const TakenRequest taken = ring.take(request_);
    if (taken.newGameFirst) startNewGame();
    const SearchRequest& request = request_;
    const TimeControl& tc = request.timeControl;

    flags.runFlags.store(0);
    flags.limitFlags.store(0);
    if (tc.ponder) flags.setRun(RUN_PONDER);
    if (ring.cancelled(taken.slot)) flags.setRun(RUN_STOP);
    const std::uint32_t now = platform::tickCount();
    clock.start(now);
    searchStart_.store(now);
    think_.reset(tc, now);
    core::setStatistics(false);
    // A ponder hit that came before this point is this search's too (see ponderHit).
    runningSearch_.store(taken.number);
    if (ponderHitFor_.load() >= taken.number) flags.clearRun(RUN_PONDER);

    sink_->signal(Signal::SearchStarted);
    if (!flags.run(RUN_STOP)) {
        try {
            searchRequest(request);
        } catch (...) {
            thinking_.store(false);
            endReportableSearch();
            sink_->status(StatusCode::Exception, StatusOrigin::Search);
        }
    }
    runningSearch_.store(0);
    sink_->signal(Signal::SearchFinished);
    searchBusy.store(0);
}

void Controller::searchRequest(const SearchRequest& request) {
    const TimeControl& tc = request.timeControl;
    nodeLimit_ = 0;
    sink_->resetForSearch(tc.rootMoveReports);
    // Before an initialisation, after a shut-down or a failed allocation there are no tables
    // to search with: the search answers with its count alone, as one with no move does.
    if (!engineInitialised.load() || !core::table().Attached()) {
        core::resetCounts();
        think_.sendFinalReports();
        return;
    }
    if (tc.statistics) {
        core::clearStatistics();
        core::setStatistics(true);
    }
    sink_->applyPendingOptions(settings, threadSlots_);
    settings.threads = std::clamp(settings.threads, 1, threadSlots_);
    core::applySettings(settings);

    const TimeAllocation budget = allocateTime(tc, settings.contempt);
    clock.apply(budget);
    flags.setLimit(budget.limitFlags);
    if (tc.nodeLimit > 0) {
        nodeLimit_ = static_cast<std::uint64_t>(tc.nodeLimit);
        // The countdown runs on from the last search: the first poll must come in time too.
        core::pollWithin(nodeLimit_ / std::uint64_t(core::threadsInUse()));
    }

    const SetupResult setup =
        setupPosition(request.position, lastBasePosition_, tablesClean.load(), core::rootState());
    if (setup.tablesNeedClearing) {
        clearTables();
        tablesClean.store(true);
    }
    core::resetCounts();
    tablebases::refreshTablebaseLimit();
    core::setTablebaseLimit(tablebases::tablebaseMaxMen());
    for (auto& entry : core::mainThread().current_line)
        entry.store(search::kLineEmptyFill, std::memory_order_relaxed);

    if (flags.run(RUN_STOP)) return;
    tablesClean.store(false);
    newGameHandled.store(false);
    searchInactive.store(false);
    platform::setCurrentThreadPriority(platform::ThreadPriority::BelowNormal);
    thinking_.store(true);
    if (setup.usable) think_.think(*sink_);
    thinking_.store(false);
    platform::setCurrentThreadPriority(platform::ThreadPriority::Normal);
    endReportableSearch();
    think_.sendFinalReports();
}

void Controller::endReportableSearch() {
    searchInactive.store(true);
    // A periodic report that saw the search running goes out before the search's last ones.
    std::lock_guard<std::mutex> wait(periodicReport_);
}

void Controller::startReporter() {
    searchInactive.store(true);
    stopRequested_.store(false);
    reporterRunning_.store(false);
    // Marked running before the thread exists, so that a shut-down right after start waits.
    reporterRunning_.store(true);
    if (!platform::startThread([](void* self) { static_cast<Controller*>(self)->reporterLoop(); },
                               this, 0x2000))
        reporterRunning_.store(false);
}

void Controller::stopReporter() {
    searchInactive.store(true);
    stopRequested_.store(true);
    wakeEvent_.set();
    while (reporterRunning_.load()) platform::yieldThread();
}

void Controller::requestProgress() {
    progressRequested_.store(true);
    wakeEvent_.set();
}

bool Controller::searchReportable() const {
    return !searchInactive.load() && searchBusy.load() && !flags.stopped();
}

void Controller::reporterLoop() {
    std::uint32_t seenStart = 0;
    int cycles = 0;
    while (!stopRequested_.load()) {
        std::unique_lock<std::mutex> reporting(periodicReport_);
        if (searchReportable()) {
            board::Move moves[MAX_LINE_MOVES];
            const int n = takeCurrentLine(core::mainThread().current_line, MAX_LINE_MOVES, moves);
            if (n > 0) sink_->currentLine(moves, n, core::counts());
            const std::uint32_t start = clock.thinkStart();
            if (start != seenStart) {
                seenStart = start;
                cycles = 0;
            } else if (++cycles >= 3 && (cycles - 3) % 5 == 0) {
                sendStatistics();
            }
        }
        reporting.unlock();
        waitForNextCycle();
    }
    reporterRunning_.store(false);
}

// Sleeps until the next cycle is due. A progress request meanwhile is answered at once and
// leaves the cycles where they were, so a host that never asks sees the same reports.
void Controller::waitForNextCycle() {
    const std::uint32_t start = platform::tickCount();
    for (;;) {
        const std::uint32_t elapsed = platform::tickCount() - start;
        if (elapsed >= REPORT_INTERVAL_MS) return;
        if (!wakeEvent_.wait(REPORT_INTERVAL_MS - elapsed)) return;
        if (stopRequested_.load() || !progressRequested_.exchange(false)) return;
        std::lock_guard<std::mutex> reporting(periodicReport_);
        if (searchReportable())
            sink_->progress(core::counts(),
                            static_cast<std::int32_t>(platform::tickCount() - searchStartMs()));
    }
}

void Controller::sendStatistics() {
    if (think_.iterationDepth() < 9 || !core::statisticsOn()) return;
    for (int i = 0; i < STATISTICS_ENTRIES; ++i)
        statisticsSnapshot_[i] = core::statisticsCounter(i);
    if (normaliseStatistics(statisticsSnapshot_.data(), statisticsTable_.data()) == 0) return;
    sink_->statistics(statisticsTable_.data(), STATISTICS_ENTRIES);
}

}  // namespace zuva::control
