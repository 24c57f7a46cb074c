#include "uci/session.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

#include "uci/info.h"
#include "uci/perft_depth.h"
#include "uci/position_command.h"
#include "uci/text.h"

namespace zuva::uci {

namespace {

constexpr std::int64_t kFallbackHashKb = 16 * 1024;

// A GUI's node count and clock should move at least once a second; the module's own periodic
// report comes every two seconds, so zuva asks for a count when the last one is this old.
constexpr auto kProgressAfter = std::chrono::milliseconds(750);
constexpr auto kProgressRetry = std::chrono::milliseconds(100);

// The longest the pump waits for reports before it looks at the search's deadlines again.
constexpr int kPumpWaitMs = 20;

}  // namespace

Session::Session(EngineLink& link, std::ostream& out, DeveloperCommands developer,
                 SessionTimeouts timeouts)
    : link_(link),
      out_(out),
      developer_(std::move(developer)),
      timeouts_(timeouts),
      engine_(link.describe()),
      options_(engine_) {
    pump_ = std::thread([this] { pumpReports(); });
}

Session::~Session() {
    finish();
    {
        std::lock_guard lock(mutex_);
        pumpStop_ = true;
    }
    if (pump_.joinable()) pump_.join();
}

int Session::run(std::istream& in) {
    std::string line;
    while (std::getline(in, line))
        if (!handle(line)) break;
    finish();
    return 0;
}

void Session::sayLocked(const std::string& line) {
    out_ << line << '\n' << std::flush;
}

void Session::say(const std::string& line) {
    std::lock_guard lock(mutex_);
    sayLocked(line);
}

void Session::infoString(const std::string& text) {
    say("info string " + text);
}

bool Session::handle(const std::string& rawLine) {
    std::string line = trim(rawLine);
    if (line.empty()) return true;
    std::string command = line.substr(0, line.find_first_of(" \t"));
    std::string args = trim(line.substr(command.size()));
    if (command == "quit") {
        finish();
        return false;
    }
    if (command == "uci") return onUci(), true;
    if (command == "isready") return onIsReady(), true;
    if (command == "setoption") return onSetOption(args), true;
    if (command == "ucinewgame") return onNewGame(), true;
    if (command == "position") return onPosition(args), true;
    if (command == "go") return onGo(args), true;
    if (command == "stop") return onStop(), true;
    if (command == "ponderhit") return onPonderHit(), true;
    if (command == "debug" || command == "register") return true;  // nothing to do for either
    if (command == "d" || command == "eval" || command == "perft" || command == "bench")
        return onDeveloper(command, args), true;
    infoString("unknown command '" + shortened(command) + "'");
    return true;
}

void Session::onUci() {
    std::lock_guard lock(mutex_);
    sayLocked("id name " + (engine_.name.empty() ? std::string("Zuva Vornel 10") : engine_.name));
    sayLocked("id author " + engine_.author);
    for (const std::string& l : options_.uciLines()) sayLocked(l);
    sayLocked("uciok");
}

bool Session::waitEngineIdle(std::unique_lock<std::mutex>& lock, int timeoutMs) {
    // Tags 1 to 3 are dropped by the engine while one of them runs, so they go one at a time.
    if (timeoutMs < 0) timeoutMs = timeouts_.engineMs;
    bool idle = changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return !commandPending_; });
    if (!idle) {
        sayLocked("info string the engine did not answer its last command in time");
        commandPending_ = false;
    }
    return idle;
}

// The module takes its tablebase settings when it initialises: a change shuts it down, and the
// next search initialises it again with them.
void Session::applyTablebaseSettings(std::unique_lock<std::mutex>& lock) {
    if (!tablebasesChanged_ || searching_ || finishedHeld_) return;
    tablebasesChanged_ = false;
    link_.setTablebases(options_.tablebasePath(), options_.tablebaseCacheMb());
    if (!initialised_) return;
    waitEngineIdle(lock);
    commandPending_ = true;
    link_.shutdown();
    waitEngineIdle(lock);
    initialised_ = false;
}

bool Session::ensureInitialised(std::unique_lock<std::mutex>& lock) {
    applyTablebaseSettings(lock);
    if (initialised_) return true;
    if (shutDown_) return false;
    for (int attempt = 0; attempt < 2 && !initialised_; ++attempt) {
        waitEngineIdle(lock);
        std::int64_t kb = attempt == 0 ? std::int64_t(options_.hashMb()) * 1024 : kFallbackHashKb;
        allocationFailed_ = false;
        commandPending_ = true;
        link_.init(kb);
        if (!waitEngineIdle(lock)) return false;
        initialised_ = !allocationFailed_;
        if (!initialised_ && attempt == 0)
            sayLocked("info string " + std::to_string(options_.hashMb()) +
                      " MB of hash could not be allocated; trying 16 MB");
    }
    if (initialised_) {
        const std::vector<OptionInfo> differing = options_.differingFromModule(engine_);
        if (!differing.empty()) link_.setOptions(differing);
    }
    return initialised_;
}

void Session::onIsReady() {
    std::unique_lock lock(mutex_);
    if (!ensureInitialised(lock)) sayLocked("info string the engine could not be initialised");
    waitEngineIdle(lock);
    sayLocked("readyok");
}

bool Session::waitStoppedSearch(std::unique_lock<std::mutex>& lock) {
    // The pump answers a search that does not end within stopMs, so this wait is bounded.
    if (searching_ && stopSent_)
        changed_.wait_for(lock, std::chrono::milliseconds(timeouts_.stopMs + 1000),
                          [&] { return !searching_; });
    return !(searching_ || finishedHeld_);
}

bool Session::resizeHash(std::unique_lock<std::mutex>& lock, int megabytes) {
    waitEngineIdle(lock);
    allocationFailed_ = false;
    commandPending_ = true;
    link_.memory(std::int64_t(megabytes) * 1024);
    // The next command waits for the memory-done signal: the engine drops an initialisation,
    // shut-down or memory command while one of them runs, and its tables are being replaced.
    return waitEngineIdle(lock) && !allocationFailed_;
}

void Session::onSetOption(const std::string& args) {
    std::unique_lock lock(mutex_);
    const UciOption* option = options_.named(args);
    if (option && (option->role == OptionRole::Hash || option->role == OptionRole::ClearHash) &&
        !waitStoppedSearch(lock)) {
        sayLocked("info string " + option->uciName + " cannot change while a search runs");
        return;
    }
    std::string error;
    auto change = options_.apply(args, error);
    if (!change) {
        sayLocked("info string " + error);
        return;
    }
    for (const std::string& note : change->notes) sayLocked("info string " + note);
    applyOptionChange(lock, *change);
}

void Session::applyOptionChange(std::unique_lock<std::mutex>& lock, const OptionChange& change) {
    switch (change.role) {
        case OptionRole::Module:
            waitEngineIdle(lock);
            link_.setOptions(change.moduleOptions);
            break;
        case OptionRole::Hash:
            if (initialised_) applyHashSize(lock, change.value);
            break;
        case OptionRole::ClearHash:
            if (initialised_) {
                waitEngineIdle(lock);
                link_.newGame();
            }
            break;
        case OptionRole::TablebasePath:
        case OptionRole::TablebaseCache:
            noteTablebaseChange(change.role);
            break;
        case OptionRole::Ponder:
        case OptionRole::MultiPv:
        case OptionRole::MoveOverhead:
            break;
    }
}

void Session::applyHashSize(std::unique_lock<std::mutex>& lock, int megabytes) {
    if (resizeHash(lock, megabytes)) return;
    if (megabytes * std::int64_t(1024) > kFallbackHashKb &&
        resizeHash(lock, int(kFallbackHashKb / 1024))) {
        sayLocked("info string " + std::to_string(megabytes) +
                  " MB of hash could not be allocated; using 16 MB");
    } else {
        sayLocked("info string " + std::to_string(megabytes) +
                  " MB of hash could not be allocated, nor 16 MB");
    }
}

void Session::noteTablebaseChange(OptionRole role) {
    tablebasesChanged_ = true;
    if (std::string problem = link_.tablebaseProblem(); !problem.empty())
        sayLocked(std::string("info string ") +
                  (role == OptionRole::TablebasePath ? "GaviotaTbPath" : "GaviotaTbCache") +
                  " cannot take effect: " + problem);
}

void Session::onNewGame() {
    std::unique_lock lock(mutex_);
    if (!waitStoppedSearch(lock)) {
        sayLocked("info string ucinewgame ignored: a search is running");
        return;
    }
    // Before initialisation there are no tables to clear; initialising clears them anyway.
    if (!initialised_) return;
    waitEngineIdle(lock);
    link_.newGame();
}

void Session::onPosition(const std::string& args) {
    Game next;
    std::string error;
    if (!parsePosition(args, next, error)) {
        infoString(error + "; position unchanged");
        return;
    }
    std::lock_guard lock(mutex_);
    game_ = next;
}

void Session::onGo(const std::string& args) {
    std::unique_lock lock(mutex_);
    // A go sent right after stop waits for the stopped search's bestmove, as GUIs expect.
    if (!waitStoppedSearch(lock)) {
        sayLocked("info string go ignored: a search is already running");
        return;
    }
    GoParams params = parseGo(args);
    if (!params.problems.empty()) {
        // A half-understood go is not run: its limits might be far from what was meant.
        for (const std::string& p : params.problems) sayLocked("info string " + p + "; go ignored");
        return;
    }
    for (const std::string& u : params.unknown) sayLocked("info string " + u + " ignored");
    GoPlan plan = planGo(params, game_.whiteToMove(), options_.moveOverheadMs());
    std::vector<std::string> notes;
    std::vector<host::WireMove> searchMoves = rootMoves(params, game_, notes);
    for (const std::string& n : notes) sayLocked("info string " + n);

    beginSearch(plan, params.ponder);
    if (searchGame_.legalMoves().empty()) {
        // Mate or stalemate: nothing to search.
        answerSearch();
        return;
    }
    if (!ensureInitialised(lock)) {
        sayLocked("info string the engine could not be initialised");
        emitBestMove();
        return;
    }
    waitEngineIdle(lock);
    sendSearch(plan, std::move(searchMoves));
}

void Session::beginSearch(const GoPlan& plan, bool pondering) {
    searchGame_ = game_;
    lastPv_.clear();
    lastPvInfo_.clear();
    replies_.clear();
    lineReported_ = false;
    holding_ = plan.holdBestMove;
    pondering_ = pondering;
    finishedHeld_ = false;
    stopSent_ = false;
    searchStart_ = Clock::now();
    lastProgressAt_ = searchStart_;
    progressAskedAt_ = searchStart_;
    stopDeadline_ = Clock::time_point::max();
    stopAfterNodes_ = plan.stopAfterNodes;
    mateIn_ = plan.mateIn;
}

SearchOrder Session::searchOrderFor(const GoPlan& plan,
                                    std::vector<host::WireMove> searchMoves) const {
    SearchOrder order;
    game_.fillPosition(order);
    order.mode = plan.mode;
    order.remaining = plan.remaining;
    order.increment = plan.increment;
    order.movesToGo = plan.movesToGo;
    order.fixedDepth = plan.fixedDepth;
    order.ponder = plan.ponder;
    order.lines = options_.multiPv();
    if (plan.stopAfterNodes >= 0) order.nodeLimit = std::max<std::int64_t>(plan.stopAfterNodes, 1);
    order.searchMoves = std::move(searchMoves);
    return order;
}

void Session::sendSearch(const GoPlan& plan, std::vector<host::WireMove> searchMoves) {
    SearchOrder order = searchOrderFor(plan, std::move(searchMoves));
    if (plan.stopAfterMs >= 0)
        stopDeadline_ = searchStart_ + std::chrono::milliseconds(plan.stopAfterMs);
    searching_ = true;
    rescued_ = false;
    searchOrder_ = order;
    link_.search(order);
    changed_.notify_all();  // the pump watches the movetime deadline
}

// A ponder search runs on the opponent's time: its nodes count only after the ponder hit.
void Session::stopAtNodeLimit(std::int64_t nodes) {
    if (searching_ && !pondering_ && stopAfterNodes_ >= 0 && nodes >= stopAfterNodes_)
        sendStopOnce();
}

// A mate in mateIn_ moves or fewer is proven by an exact score or by a lower bound.
void Session::stopAtMate(const ReportLine& line) {
    if (searching_ && !pondering_ && mateIn_ > 0 &&
        host::scoreKindOf(line.scoreKind) == host::SCORE_MATE && line.scoreValue > 0 &&
        line.scoreValue <= mateIn_ && line.scoreBound != host::SCORE_UPPER_BOUND)
        sendStopOnce();
}

void Session::sendStopOnce() {
    if (stopSent_) return;
    stopSent_ = true;
    stopSentAt_ = Clock::now();
    link_.stop();
}

void Session::onStop() {
    std::lock_guard lock(mutex_);
    const bool perftEnded = endPerft();
    if (searching_) {
        holding_ = false;
        sendStopOnce();
    } else if (finishedHeld_) {
        holding_ = false;
        emitBestMove();
    } else if (!perftEnded) {
        sayLocked("info string stop: no search is running");
    }
}

bool Session::endPerft() {
    checkPerftEnded();
    if (!perft_) return false;
    perft_->end();
    perft_.reset();
    sayLocked("info string perft stopped");
    return true;
}

void Session::checkPerftEnded() {
    std::string problem;
    if (!perft_ || !perft_->ended(problem)) return;
    if (!problem.empty()) sayLocked("info string perft " + problem);
    perft_.reset();
}

void Session::onPonderHit() {
    std::lock_guard lock(mutex_);
    if (!pondering_ || !(searching_ || finishedHeld_)) {
        sayLocked("info string ponderhit: no ponder search is running");
        return;
    }
    pondering_ = false;
    holding_ = false;
    if (searching_)
        link_.ponderHit();
    else
        emitBestMove();
}

void Session::onDeveloper(const std::string& command, const std::string& args) {
    std::unique_lock lock(mutex_);
    // Bench takes every processor it can: it follows a stopped search, never runs beside one.
    if (command == "bench" && (waitStoppedSearch(lock), searching_)) {
        sayLocked("info string bench: a search is running; stop it first");
        return;
    }
    std::string fen = game_.fen();
    out_ << std::flush;
    if (command == "perft") {
        startPerft(args, fen);
        return;
    }
    if (command == "d" && developer_.display) {
        developer_.display(fen);
    } else if (command == "eval" && developer_.eval) {
        developer_.eval(fen);
    } else if (command == "bench" && developer_.bench) {
        developer_.bench(args);
    } else {
        sayLocked("info string " + command + " is not available");
        return;
    }
    std::fflush(stdout);
}

void Session::startPerft(const std::string& args, const std::string& fen) {
    int depth = 0;
    if (!parsePerftDepth(args, depth)) {
        sayLocked("info string perft needs a depth from 1 to " + std::to_string(kPerftMaxDepth));
        return;
    }
    if (!developer_.perft) {
        sayLocked("info string perft is not available");
        return;
    }
    // It runs in a child process, so stop, isready and quit are answered meanwhile.
    endPerft();
    std::string error;
    perft_ = developer_.perft(depth, fen, error);
    if (!perft_) sayLocked("info string " + error);
}

void Session::noteReply(const std::vector<std::string>& line) {
    if (line.size() < 2) return;
    for (auto& [first, reply] : replies_)
        if (first == line[0]) return void(reply = line[1]);
    replies_.emplace_back(line[0], line[1]);
}

std::string Session::ponderAfter(const std::string& best) const {
    for (const auto& [first, reply] : replies_)
        if (first == best) return reply;
    // A line cut after its first move (a search stopped while it re-searched a new best move,
    // a draw or a table hit right after it): any legal reply lets the GUI ponder.
    Game after = searchGame_;
    std::string error;
    if (!after.play(best, error)) return "";
    std::vector<std::string> replies = after.legalMoves();
    return replies.empty() ? "" : replies.front();
}

void Session::emitBestMove() {
    std::vector<std::string> line = searchGame_.uciLine(lastPv_);
    finishedHeld_ = false;
    if (line.empty()) {
        std::vector<std::string> legal = searchGame_.legalMoves();
        if (legal.empty()) {
            sayLocked("bestmove 0000");
            return;
        }
        // Stopped before the first line was reported: any legal move beats none.
        sayLocked("info string no line was reported; playing the first legal move");
        line = {legal.front()};
    }
    std::string ponder = line.size() > 1 ? line[1] : ponderAfter(line[0]);
    sayLocked("bestmove " + line[0] + (ponder.empty() ? "" : " ponder " + ponder));
}

void Session::askProgress() {
    if (!searching_ || stopSent_ || rescued_) return;
    const Clock::time_point now = Clock::now();
    if (now - lastProgressAt_ < kProgressAfter || now - progressAskedAt_ < kProgressRetry) return;
    progressAskedAt_ = now;
    link_.progress();
}

void Session::finish() {
    std::unique_lock lock(mutex_);
    if (finished_) return;
    finished_ = true;
    if (perft_) perft_->end();
    perft_.reset();
    if (searching_) {
        holding_ = false;
        sendStopOnce();
        changed_.wait_for(lock, std::chrono::milliseconds(timeouts_.quitMs),
                          [&] { return !searching_; });
    }
    if (initialised_) {
        // Quitting must not wait long for an engine that no longer answers.
        waitEngineIdle(lock, timeouts_.quitMs);
        commandPending_ = true;
        link_.shutdown();
        waitEngineIdle(lock, timeouts_.quitMs);
        initialised_ = false;
    }
    shutDown_ = true;
}

void Session::pumpReports() {
    ReportBatch batch;
    for (;;) {
        int timeoutMs = 0;
        {
            std::unique_lock lock(mutex_);
            if (pumpStop_) return;
            timeoutMs = watchSearch();
            askProgress();
            checkPerftEnded();
        }
        batch.clear();
        if (link_.nextBatch(batch, timeoutMs)) processBatch(batch);
    }
}

int Session::watchSearch() {
    if (searching_ && Clock::now() >= stopDeadline_) sendStopOnce();
    if (searching_ && stopSent_ &&
        Clock::now() - stopSentAt_ > std::chrono::milliseconds(timeouts_.stopMs))
        abandonSearch();
    if (!searching_ || stopSent_ || stopDeadline_ == Clock::time_point::max()) return kPumpWaitMs;
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(stopDeadline_ - Clock::now()).count();
    return static_cast<int>(std::clamp<std::int64_t>(left, 1, kPumpWaitMs));
}

// The engine did not end the search: answer anyway, so the GUI never hangs.
void Session::abandonSearch() {
    sayLocked("info string the engine did not end its search in time");
    searching_ = false;
    ++abandoned_;
    holding_ = false;
    emitBestMove();
    changed_.notify_all();
}

// What the depth, current-move, count, time and current-line records of one batch say: one
// info line.
struct Session::BatchInfo {
    std::ostringstream words;
    std::int64_t nodes = -1, tbHits = 0;
    int milliseconds = -1;
    std::vector<std::string> currentLine;
};

void Session::processBatch(const ReportBatch& batch) {
    std::lock_guard lock(mutex_);
    BatchInfo info;
    for (const Report& r : batch) processReport(r, info);
    sayBatchInfo(info);
    changed_.notify_all();
}

void Session::processReport(const Report& r, BatchInfo& info) {
    switch (r.kind) {
        case Report::Kind::Status:
            onStatus(r);
            break;
        case Report::Kind::InitDone:
        case Report::Kind::ShutdownDone:
        case Report::Kind::MemoryDone:
            commandPending_ = false;
            break;
        case Report::Kind::SearchFinished:
            onSearchFinished();
            break;
        case Report::Kind::Depth:
        case Report::Kind::CurrentMove:
        case Report::Kind::Count:
        case Report::Kind::Time:
        case Report::Kind::CurrentLine:
            addProgress(r, info);
            break;
        case Report::Kind::Pv:
            onPv(r.line);
            break;
        case Report::Kind::MultiPv:
            onMultiPv(r.lines);
            break;
        case Report::Kind::SearchStarted:
        case Report::Kind::Score:
        case Report::Kind::Other:
            break;
    }
}

void Session::onStatus(const Report& r) {
    if (r.a == host::STATUS_NO_HASH_MEMORY) allocationFailed_ = true;
    if (r.a == host::STATUS_NO_HASH_MEMORY)
        sayLocked("info string the engine could not allocate its hash memory");
    else if (r.a == host::STATUS_EXCEPTION)
        sayLocked(std::string("info string the engine failed during ") +
                  (r.b == host::ORIGIN_SEARCH ? "a search" : "a command"));
}

void Session::onSearchFinished() {
    if (abandoned_ > 0) {
        --abandoned_;  // the late end of a search already answered
        return;
    }
    if (!searching_) return;
    if (!lineReported_ && !rescued_ && !searchGame_.legalMoves().empty()) {
        searchOnePly();
        return;
    }
    searching_ = false;
    stopDeadline_ = Clock::time_point::max();
    answerSearch();
}

// Stopped before the engine reported a line: a one-ply search of the same position gives the
// engine's own choice, not just the first legal move.
void Session::searchOnePly() {
    rescued_ = true;
    SearchOrder order = searchOrder_;
    order.mode = host::MODE_DEPTH;
    order.fixedDepth = 1;
    order.ponder = 0;
    order.nodeLimit = 0;
    stopSentAt_ = Clock::now();  // bounded like a stopped search
    link_.search(order);
}

void Session::answerSearch() {
    if (holding_)
        finishedHeld_ = true;
    else
        emitBestMove();
}

void Session::addProgress(const Report& r, BatchInfo& info) {
    switch (r.kind) {
        case Report::Kind::Depth:
            info.words << " depth " << r.a;
            if (r.b > 0) info.words << " seldepth " << r.b;
            break;
        case Report::Kind::CurrentMove: {
            std::vector<std::string> m = searchGame_.uciLine({r.move});
            if (!m.empty()) info.words << " currmove " << m[0] << " currmovenumber " << r.a;
            break;
        }
        case Report::Kind::Count:
            info.nodes = r.nodes;
            info.tbHits = r.tablebaseHits;
            stopAtNodeLimit(r.nodes);
            break;
        case Report::Kind::Time:
            info.milliseconds = r.a;
            break;
        case Report::Kind::CurrentLine:
            // Its counts are the newest there are: said with the line.
            info.currentLine = searchGame_.uciLine(r.line.moves);
            noteReply(info.currentLine);
            info.nodes = r.line.nodes;
            info.tbHits = r.line.tablebaseHits;
            break;
        default:
            break;
    }
}

void Session::onPv(const ReportLine& line) {
    lineReported_ = true;
    std::vector<std::string> pv = searchGame_.uciLine(line.moves);
    if (pv.empty()) return;
    lastPv_ = line.moves;
    noteReply(pv);
    sayLines(pvInfo(line, options_.multiPv() > 1 ? 1 : 0, pv));
    stopAtNodeLimit(line.nodes);
    stopAtMate(line);
}

void Session::onMultiPv(const std::vector<ReportLine>& lines) {
    lineReported_ = true;
    int index = 0;
    std::string text;  // the whole list, said as one unless it repeats the last
    for (const ReportLine& l : lines) {
        if (index >= options_.multiPv()) break;
        std::vector<std::string> pv = searchGame_.uciLine(l.moves);
        if (pv.empty()) continue;
        if (index == 0) {
            lastPv_ = l.moves;
            stopAtNodeLimit(l.nodes);
            stopAtMate(l);
        }
        noteReply(pv);
        if (!text.empty()) text += '\n';
        text += pvInfo(l, ++index, pv);
    }
    sayLines(std::move(text));
}

void Session::sayLines(std::string text) {
    if (!text.empty() && text != lastPvInfo_) {
        sayLocked(text);
        lastProgressAt_ = Clock::now();
    }
    lastPvInfo_ = std::move(text);
}

void Session::sayBatchInfo(BatchInfo& info) {
    if (info.nodes >= 0) {
        if (info.milliseconds < 0)
            info.milliseconds = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - searchStart_)
                    .count());
        info.words << " nodes " << info.nodes << " nps "
                   << nodesPerSecond(info.nodes, info.milliseconds) << " tbhits " << info.tbHits
                   << " time " << info.milliseconds;
        lastProgressAt_ = Clock::now();
    }
    if (!info.currentLine.empty()) {
        info.words << " currline";
        for (const std::string& m : info.currentLine) info.words << ' ' << m;
    }
    std::string text = info.words.str();
    // A count the module took just before the search ended can come after its end: not said
    // after bestmove.
    if (!text.empty() && searching_) sayLocked("info" + text);
}

}  // namespace zuva::uci
