/*
 * Answers UCI commands on the caller's thread while a pump thread turns engine reports into info
 * and bestmove lines, both under mutex_. A go passes from OnGo through BeginSearch and SendSearch
 * to the engine; its reports come back through ProcessBatch, and the finished signal leads through
 * AnswerSearch to EmitBestMove. Code that waits for the engine sleeps on changed_, which releases
 * mutex_ so that the pump can record the answer and wake it. The engine is initialised by the
 * first isready, or by a go that has moves to search, and a change of tablebase settings makes it
 * start again. Methods that end in Locked, and those handed a lock, need mutex_ held already,
 * since it is not recursive.
 */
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

// In kilobytes, the unit Init and Memory take: 16384 KB is 16 MB. The messages below spell out "16
// MB", so they must change together with this value.
constexpr std::int64_t FALLBACK_HASH_KB = 16 * 1024;

// A GUI's node count and clock should move at least once a second; the module's own periodic
// report comes every two seconds, so zuva asks for a count when the last one is this old.
constexpr auto PROGRESS_AFTER = std::chrono::milliseconds(750);
// The least time between two requests while no count comes back; without it the pump would ask
// again on each pass, about every 20 ms.
constexpr auto PROGRESS_RETRY = std::chrono::milliseconds(100);

// The longest the pump waits for reports before it looks at the search's deadlines again.
constexpr int PUMP_WAIT_MS = 20;

}  // namespace

// options_ is built from engine_, which works because the class declares engine_ first: members
// are initialised in the order of declaration, not of this list.
Session::Session(EngineLink& link, std::ostream& out, DeveloperCommands developer,
                 SessionTimeouts timeouts)
    : link_(link),
      out_(out),
      developer_(std::move(developer)),
      timeouts_(timeouts),
      engine_(link.Describe()),
      options_(engine_) {
    // Started in the body, when all members exist, because the pump uses the mutex, the link and
    // the search state from its first pass.
    pump_ = std::thread([this] { PumpReports(); });
}

// Finish comes before pumpStop_, because its waits end early only if the pump still delivers the
// engine's signals. The lock is released before the join, or the pump could not take mutex_ to see
// the flag.
Session::~Session() {
    Finish();
    {
        std::lock_guard lock(mutex_);
        pumpStop_ = true;
    }
    if (pump_.joinable()) pump_.join();
}

int Session::Run(std::istream& in) {
    std::string line;
    while (std::getline(in, line))
        if (!Handle(line)) break;
    // Needed for input that ends without quit; after a quit it returns at once, because finished_
    // is already set.
    Finish();
    return 0;
}

// Flushes after each call, since a GUI usually reads through a pipe and would otherwise wait for
// buffered text. The text may hold several lines joined by newlines, which then come out as one
// block.
void Session::SayLocked(const std::string& line) {
    out_ << line << '\n' << std::flush;
}

void Session::Say(const std::string& line) {
    std::lock_guard lock(mutex_);
    SayLocked(line);
}

void Session::InfoString(const std::string& text) {
    Say("info string " + text);
}

// Splits the trimmed line at its first blank: "go depth 5" gives the command "go" and the
// arguments "depth 5". A lone word is taken whole, with empty arguments. Only quit returns false,
// which ends the loop in Run.
bool Session::Handle(const std::string& rawLine) {
    std::string line = Trim(rawLine);
    if (line.empty()) return true;
    std::string command = line.substr(0, line.find_first_of(" \t"));
    std::string args = Trim(line.substr(command.size()));
    if (command == "quit") {
        Finish();
        return false;
    }
    if (command == "uci") return OnUci(), true;
    if (command == "isready") return OnIsReady(), true;
    if (command == "setoption") return OnSetOption(args), true;
    if (command == "ucinewgame") return OnNewGame(), true;
    if (command == "position") return OnPosition(args), true;
    if (command == "go") return OnGo(args), true;
    if (command == "stop") return OnStop(), true;
    if (command == "ponderhit") return OnPonderHit(), true;
    if (command == "debug" || command == "register") return true;  // nothing to do for either
    if (command == "d" || command == "eval" || command == "perft" || command == "bench")
        return OnDeveloper(command, args), true;
    InfoString("unknown command '" + Shortened(command) + "'");
    return true;
}

// Answers from what the link described at construction, so uci does not start the engine or
// allocate hash. One lock covers the whole list, so no line of the pump can fall between the id
// lines and uciok.
void Session::OnUci() {
    std::lock_guard lock(mutex_);
    SayLocked("id name " + (engine_.name.empty() ? std::string("Zuva Vornel 10") : engine_.name));
    SayLocked("id author " + engine_.author);
    for (const std::string& l : options_.UciLines()) SayLocked(l);
    SayLocked("uciok");
}

bool Session::WaitEngineIdle(std::unique_lock<std::mutex>& lock, int timeoutMs) {
    // Tags 1 to 3 are dropped by the engine while one of them runs, so they go one at a time.
    if (timeoutMs < 0) timeoutMs = timeouts_.engineMs;
    // The wait releases mutex_ and the pump clears commandPending_ meanwhile, so a caller must not
    // assume that search state read before this call still holds.
    bool idle = changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return !commandPending_; });
    if (!idle) {
        SayLocked("info string the engine did not answer its last command in time");
        // Forgets the unanswered command, so that the next one does not sit out the full timeout
        // again.
        commandPending_ = false;
    }
    return idle;
}

// The module takes its tablebase settings when it initialises: a change shuts it down, and the
// next search initialises it again with them.
void Session::ApplyTablebaseSettings(std::unique_lock<std::mutex>& lock) {
    // While a search runs or its result is held back the flag stays set, and the next
    // EnsureInitialised tries again.
    if (!tablebasesChanged_ || searching_ || finishedHeld_) return;
    tablebasesChanged_ = false;
    link_.SetTablebases(options_.TablebasePath(), options_.TablebaseCacheMb());
    if (!initialised_) return;
    // The first wait lets an earlier command end, so the shut-down is not dropped; the second lets
    // the shut-down end, so the initialisation that follows is not dropped either.
    WaitEngineIdle(lock);
    commandPending_ = true;
    link_.Shutdown();
    WaitEngineIdle(lock);
    initialised_ = false;
}

// Brings the engine up if it is not up yet, with at most two tries. With Hash at 256 the first
// asks for 262144 KB and, if that allocation fails, the second asks for 16384 KB. Returns false
// after Finish, on a timeout, or when both allocations fail.
bool Session::EnsureInitialised(std::unique_lock<std::mutex>& lock) {
    ApplyTablebaseSettings(lock);
    if (initialised_) return true;
    if (shutDown_) return false;
    for (int attempt = 0; attempt < 2 && !initialised_; ++attempt) {
        WaitEngineIdle(lock);
        std::int64_t kb = attempt == 0 ? std::int64_t(options_.HashMb()) * 1024 : FALLBACK_HASH_KB;
        // Cleared before the command so that only a failure of this attempt counts. The pump sets
        // it in OnStatus, and it is read after the wait for the done signal.
        allocationFailed_ = false;
        commandPending_ = true;
        link_.Init(kb);
        // A timeout gives no verdict on the memory, so a smaller size is not tried.
        if (!WaitEngineIdle(lock)) return false;
        initialised_ = !allocationFailed_;
        if (!initialised_ && attempt == 0)
            SayLocked("info string " + std::to_string(options_.HashMb()) +
                      " MB of hash could not be allocated; trying 16 MB");
    }
    if (initialised_) {
        // Runs after each new initialisation, also the one that follows a tablebase change, so
        // settings are sent here even if setoption has already passed them on.
        const std::vector<OptionInfo> differing = options_.DifferingFromModule(engine_);
        if (!differing.empty()) link_.SetOptions(differing);
    }
    return initialised_;
}

// The first isready may take long, because it initialises the engine with its hash tables. readyok
// is said even after a failure, since the GUI waits for it. During a search the engine is already
// initialised, so nothing is sent to it and the answer comes at once.
void Session::OnIsReady() {
    std::unique_lock lock(mutex_);
    if (!EnsureInitialised(lock)) SayLocked("info string the engine could not be initialised");
    WaitEngineIdle(lock);
    SayLocked("readyok");
}

bool Session::WaitStoppedSearch(std::unique_lock<std::mutex>& lock) {
    // The pump answers a search that does not end within stopMs, so this wait is bounded.
    if (searching_ && stopSent_)
        changed_.wait_for(lock, std::chrono::milliseconds(timeouts_.stopMs + 1000),
                          [&] { return !searching_; });
    return !(searching_ || finishedHeld_);
}

// Widens to 64 bits before multiplying, so a large size in megabytes cannot overflow an int: 64 MB
// is sent as 65536 KB. A timeout counts as a failure, like a refused allocation.
bool Session::ResizeHash(std::unique_lock<std::mutex>& lock, int megabytes) {
    WaitEngineIdle(lock);
    allocationFailed_ = false;
    commandPending_ = true;
    link_.Memory(std::int64_t(megabytes) * 1024);
    // The next command waits for the memory-done signal: the engine drops an initialisation,
    // shut-down or memory command while one of them runs, and its tables are being replaced.
    return WaitEngineIdle(lock) && !allocationFailed_;
}

void Session::OnSetOption(const std::string& args) {
    std::unique_lock lock(mutex_);
    const UciOption* option = options_.Named(args);
    // Checked before Apply, so a refused change leaves the option table as it was and in step with
    // the engine's tables. A finished search whose bestmove is held back also blocks the change.
    // An unknown name gives a null option and goes on to Apply.
    if (option && (option->role == OptionRole::Hash || option->role == OptionRole::ClearHash) &&
        !WaitStoppedSearch(lock)) {
        SayLocked("info string " + option->uciName + " cannot change while a search runs");
        return;
    }
    std::string error;
    auto change = options_.Apply(args, error);
    if (!change) {
        SayLocked("info string " + error);
        return;
    }
    for (const std::string& note : change->notes) SayLocked("info string " + note);
    ApplyOptionChange(lock, *change);
}

// Passes on to the engine what options_ has already stored. It may wait, and so release the mutex,
// for the roles that need an idle engine.
void Session::ApplyOptionChange(std::unique_lock<std::mutex>& lock, const OptionChange& change) {
    switch (change.role) {
        case OptionRole::Module:
            WaitEngineIdle(lock);
            link_.SetOptions(change.moduleOptions);
            break;
        case OptionRole::Hash:
            // Before initialisation there is nothing to resize: EnsureInitialised reads the stored
            // size when it sends Init.
            if (initialised_) ApplyHashSize(lock, change.value);
            break;
        case OptionRole::ClearHash:
            if (initialised_) {
                WaitEngineIdle(lock);
                link_.NewGame();
            }
            break;
        case OptionRole::TablebasePath:
        case OptionRole::TablebaseCache:
            NoteTablebaseChange(change.role);
            break;
        // Nothing to send for these: the stored values are read when they are needed, the move
        // overhead in OnGo and the number of lines when a search is ordered or its lines are
        // reported.
        case OptionRole::Ponder:
        case OptionRole::MultiPv:
        case OptionRole::MoveOverhead:
            break;
    }
}

// Tries the wanted size, then 16 MB if the wanted size was larger. For 64 the test is 65536 >
// 16384, so a second memory command follows; a request for 16 would only repeat the one that has
// just failed.
void Session::ApplyHashSize(std::unique_lock<std::mutex>& lock, int megabytes) {
    if (ResizeHash(lock, megabytes)) return;
    if (megabytes * std::int64_t(1024) > FALLBACK_HASH_KB &&
        ResizeHash(lock, int(FALLBACK_HASH_KB / 1024))) {
        SayLocked("info string " + std::to_string(megabytes) +
                  " MB of hash could not be allocated; using 16 MB");
    } else {
        SayLocked("info string " + std::to_string(megabytes) +
                  " MB of hash could not be allocated, nor 16 MB");
    }
}

// Only marks the change; ApplyTablebaseSettings acts on it at the next isready or go. A problem is
// reported now, but the setting stays stored.
void Session::NoteTablebaseChange(OptionRole role) {
    tablebasesChanged_ = true;
    if (std::string problem = link_.TablebaseProblem(); !problem.empty())
        SayLocked(std::string("info string ") +
                  (role == OptionRole::TablebasePath ? "GaviotaTbPath" : "GaviotaTbCache") +
                  " cannot take effect: " + problem);
}

void Session::OnNewGame() {
    std::unique_lock lock(mutex_);
    if (!WaitStoppedSearch(lock)) {
        SayLocked("info string ucinewgame ignored: a search is running");
        return;
    }
    // Before initialisation there are no tables to clear; initialising clears them anyway.
    if (!initialised_) return;
    WaitEngineIdle(lock);
    link_.NewGame();
}

void Session::OnPosition(const std::string& args) {
    // Parsed into a local game, so a bad command leaves game_ untouched. The mutex is not yet held
    // here, because InfoString takes it itself.
    Game next;
    std::string error;
    if (!ParsePosition(args, next, error)) {
        InfoString(error + "; position unchanged");
        return;
    }
    std::lock_guard lock(mutex_);
    // A running search is not disturbed, because its reports are read against searchGame_, the
    // copy made at its go.
    game_ = next;
}

void Session::OnGo(const std::string& args) {
    std::unique_lock lock(mutex_);
    // A go sent right after stop waits for the stopped search's bestmove, as GUIs expect.
    if (!WaitStoppedSearch(lock)) {
        SayLocked("info string go ignored: a search is already running");
        return;
    }
    GoParams params = ParseGo(args);
    if (!params.problems.empty()) {
        // A half-understood go is not run: its limits might be far from what was meant.
        for (const std::string& p : params.problems) SayLocked("info string " + p + "; go ignored");
        return;
    }
    for (const std::string& u : params.unknown) SayLocked("info string " + u + " ignored");
    GoPlan plan = PlanGo(params, game_.WhiteToMove(), options_.MoveOverheadMs());
    std::vector<std::string> notes;
    std::vector<host::WireMove> searchMoves = RootMoves(params, game_, notes);
    for (const std::string& n : notes) SayLocked("info string " + n);

    // Comes before the test for legal moves and before initialisation, because both early answers
    // below read the state it sets: the position, the emptied last line and whether bestmove is
    // held.
    BeginSearch(plan, params.ponder);
    if (searchGame_.LegalMoves().empty()) {
        // Mate or stalemate: nothing to search.
        AnswerSearch();
        return;
    }
    if (!EnsureInitialised(lock)) {
        SayLocked("info string the engine could not be initialised");
        // lastPv_ is empty at this point, so this gives the first legal move and the GUI still
        // gets an answer to its go.
        EmitBestMove();
        return;
    }
    WaitEngineIdle(lock);
    SendSearch(plan, std::move(searchMoves));
}

// Clears what the previous search left, so that its lines and replies cannot reach the new
// bestmove. It leaves searching_ false: ApplyTablebaseSettings would otherwise put off a pending
// change, and only SendSearch has a search to announce.
void Session::BeginSearch(const GoPlan& plan, bool pondering) {
    searchGame_ = game_;
    lastPv_.clear();
    lastPvInfo_.clear();
    replies_.clear();
    lineReported_ = false;
    holding_ = plan.holdBestMove;
    pondering_ = pondering;
    finishedHeld_ = false;
    stopSent_ = false;
    // Taken before the engine may have to initialise, so that time counts against a movetime: with
    // a limit of 1000 ms and 300 ms of initialisation, 700 ms remain.
    searchStart_ = Clock::now();
    lastProgressAt_ = searchStart_;
    progressAskedAt_ = searchStart_;
    // The largest time point means no deadline; SendSearch replaces it when the plan has a time
    // limit.
    stopDeadline_ = Clock::time_point::max();
    stopAfterNodes_ = plan.stopAfterNodes;
    mateIn_ = plan.mateIn;
}

SearchOrder Session::SearchOrderFor(const GoPlan& plan,
                                    std::vector<host::WireMove> searchMoves) const {
    SearchOrder order;
    game_.FillPosition(order);
    order.mode = plan.mode;
    order.remaining = plan.remaining;
    order.increment = plan.increment;
    order.movesToGo = plan.movesToGo;
    order.fixedDepth = plan.fixedDepth;
    order.ponder = plan.ponder;
    order.lines = options_.MultiPv();
    // A negative value means no node limit and leaves the field alone. A limit of 0 is sent as 1,
    // because 0 is what SearchOnePly writes to drop the limit.
    if (plan.stopAfterNodes >= 0) order.nodeLimit = std::max<std::int64_t>(plan.stopAfterNodes, 1);
    order.searchMoves = std::move(searchMoves);
    return order;
}

void Session::SendSearch(const GoPlan& plan, std::vector<host::WireMove> searchMoves) {
    SearchOrder order = SearchOrderFor(plan, std::move(searchMoves));
    if (plan.stopAfterMs >= 0)
        stopDeadline_ = searchStart_ + std::chrono::milliseconds(plan.stopAfterMs);
    // Set while mutex_ is held, so even an immediate finished signal is handled by the pump only
    // after the search counts as running.
    searching_ = true;
    rescued_ = false;
    // Kept for SearchOnePly, which repeats this order at depth 1.
    searchOrder_ = order;
    link_.Search(order);
    changed_.notify_all();  // the pump watches the movetime deadline
}

// A ponder search runs on the opponent's time: its nodes count only after the ponder hit.
void Session::StopAtNodeLimit(std::int64_t nodes) {
    // Here 0 is a real limit, met by the first count that arrives, while -1 means none.
    if (searching_ && !pondering_ && stopAfterNodes_ >= 0 && nodes >= stopAfterNodes_)
        SendStopOnce();
}

// A mate in mateIn_ moves or fewer is proven by an exact score or by a lower bound.
void Session::StopAtMate(const ReportLine& line) {
    // With mateIn_ at 3, an exact mate score of 2 stops the search. A score of -2 does not, as the
    // value must be positive, and neither does an upper bound, which proves no mate.
    if (searching_ && !pondering_ && mateIn_ > 0 &&
        host::ScoreKindOf(line.scoreKind) == host::SCORE_MATE && line.scoreValue > 0 &&
        line.scoreValue <= mateIn_ && line.scoreBound != host::SCORE_UPPER_BOUND)
        SendStopOnce();
}

// The deadline, the node limit, a found mate and the stop command can all ask for a stop. Only the
// first sends one and starts the clock that WatchSearch checks, so a later request cannot put off
// the point at which the search is given up.
void Session::SendStopOnce() {
    if (stopSent_) return;
    stopSent_ = true;
    stopSentAt_ = Clock::now();
    link_.Stop();
}

void Session::OnStop() {
    std::lock_guard lock(mutex_);
    // Runs first, so that one stop ends both a perft and a search. The result only decides whether
    // to say that nothing was running.
    const bool perftEnded = EndPerft();
    if (searching_) {
        // Lets the pump give the bestmove as soon as the finished signal arrives.
        holding_ = false;
        SendStopOnce();
    } else if (finishedHeld_) {
        holding_ = false;
        // The finished signal has already been used up, so the answer has to come from here.
        EmitBestMove();
    } else if (!perftEnded) {
        SayLocked("info string stop: no search is running");
    }
}

bool Session::EndPerft() {
    // Clears away a perft that ended by itself, so it is not reported as stopped and the result is
    // false.
    CheckPerftEnded();
    if (!perft_) return false;
    perft_->end();
    perft_.reset();
    SayLocked("info string perft stopped");
    return true;
}

void Session::CheckPerftEnded() {
    std::string problem;
    if (!perft_ || !perft_->Ended(problem)) return;
    if (!problem.empty()) SayLocked("info string perft " + problem);
    perft_.reset();
}

void Session::OnPonderHit() {
    std::lock_guard lock(mutex_);
    // pondering_ stays set after a ponder search has been answered, so the test also needs a
    // search that is running or held back.
    if (!pondering_ || !(searching_ || finishedHeld_)) {
        SayLocked("info string ponderhit: no ponder search is running");
        return;
    }
    // From here on the node and mate limits apply, and the bestmove is no longer held.
    pondering_ = false;
    holding_ = false;
    if (searching_)
        link_.PonderHit();
    else
        EmitBestMove();
}

void Session::OnDeveloper(const std::string& command, const std::string& args) {
    std::unique_lock lock(mutex_);
    // Bench takes every processor it can: it follows a stopped search, never runs beside one.
    if (command == "bench" && (WaitStoppedSearch(lock), searching_)) {
        SayLocked("info string bench: a search is running; stop it first");
        return;
    }
    std::string fen = game_.Fen();
    // The developer commands print to standard output themselves, so earlier lines are flushed
    // first to keep the order. mutex_ stays held until they return, which keeps the pump's lines
    // out of their text.
    out_ << std::flush;
    if (command == "perft") {
        StartPerft(args, fen);
        return;
    }
    if (command == "d" && developer_.display) {
        developer_.display(fen);
    } else if (command == "eval" && developer_.eval) {
        developer_.eval(fen);
    } else if (command == "bench" && developer_.bench) {
        developer_.bench(args);
    } else {
        SayLocked("info string " + command + " is not available");
        return;
    }
    // They may print through C stdio, which has a buffer of its own that flushing out_ need not
    // empty.
    std::fflush(stdout);
}

void Session::StartPerft(const std::string& args, const std::string& fen) {
    int depth = 0;
    if (!ParsePerftDepth(args, depth)) {
        SayLocked("info string perft needs a depth from 1 to " + std::to_string(PERFT_MAX_DEPTH));
        return;
    }
    if (!developer_.perft) {
        SayLocked("info string perft is not available");
        return;
    }
    // It runs in a child process, so stop, isready and quit are answered meanwhile.
    EndPerft();
    std::string error;
    perft_ = developer_.perft(depth, fen, error);
    if (!perft_) SayLocked("info string " + error);
}

// Keeps one entry for each first move, and the latest reply wins: after "e2e4 e7e5" and then "e2e4
// c7c5", the reply to e2e4 is c7c5. Lines of one move add nothing.
void Session::NoteReply(const std::vector<std::string>& line) {
    if (line.size() < 2) return;
    for (auto& [first, reply] : replies_)
        if (first == line[0]) return void(reply = line[1]);
    replies_.emplace_back(line[0], line[1]);
}

std::string Session::PonderAfter(const std::string& best) const {
    for (const auto& [first, reply] : replies_)
        if (first == best) return reply;
    // A line cut after its first move (a search stopped while it re-searched a new best move,
    // a draw or a table hit right after it): any legal reply lets the GUI ponder.
    Game after = searchGame_;
    std::string error;
    // An empty result, for a move that cannot be played or one that leaves no reply, makes
    // EmitBestMove leave out the ponder part.
    if (!after.Play(best, error)) return "";
    std::vector<std::string> replies = after.LegalMoves();
    return replies.empty() ? "" : replies.front();
}

void Session::EmitBestMove() {
    std::vector<std::string> line = searchGame_.UciLine(lastPv_);
    // Cleared on every path, also for 0000, so that a later stop or ponderhit does not answer the
    // same go twice.
    finishedHeld_ = false;
    if (line.empty()) {
        std::vector<std::string> legal = searchGame_.LegalMoves();
        if (legal.empty()) {
            // UCI's null move, for a position that is already mate or stalemate.
            SayLocked("bestmove 0000");
            return;
        }
        // Stopped before the first line was reported: any legal move beats none.
        SayLocked("info string no line was reported; playing the first legal move");
        line = {legal.front()};
    }
    // The line's own second move is preferred, since it belongs to the move being played;
    // PonderAfter helps only when the line has a single move.
    std::string ponder = line.size() > 1 ? line[1] : PonderAfter(line[0]);
    SayLocked("bestmove " + line[0] + (ponder.empty() ? "" : " ponder " + ponder));
}

void Session::AskProgress() {
    if (!searching_ || stopSent_ || rescued_) return;
    const Clock::time_point now = Clock::now();
    // Both intervals must have passed: with the last count 800 ms old but the last request only 50
    // ms old, it waits for that request to be answered.
    if (now - lastProgressAt_ < PROGRESS_AFTER || now - progressAskedAt_ < PROGRESS_RETRY) return;
    progressAskedAt_ = now;
    link_.Progress();
}

// Ends the perft, then the search, then the engine, and lets a second call return at once. Each of
// its three waits on the engine is limited to quitMs, so with the default 3000 ms they take about
// 9 seconds at most.
void Session::Finish() {
    std::unique_lock lock(mutex_);
    if (finished_) return;
    finished_ = true;
    if (perft_) perft_->end();
    perft_.reset();
    if (searching_) {
        // Without this a search under go infinite would end with its bestmove still held back.
        holding_ = false;
        SendStopOnce();
        changed_.wait_for(lock, std::chrono::milliseconds(timeouts_.quitMs),
                          [&] { return !searching_; });
    }
    if (initialised_) {
        // Quitting must not wait long for an engine that no longer answers.
        WaitEngineIdle(lock, timeouts_.quitMs);
        commandPending_ = true;
        link_.Shutdown();
        WaitEngineIdle(lock, timeouts_.quitMs);
        initialised_ = false;
    }
    // Makes EnsureInitialised refuse from now on, so a later command cannot start the engine
    // again.
    shutDown_ = true;
}

// The pump's loop: look at deadlines, progress and perft under the lock, then wait for reports
// without it. Holding mutex_ during NextBatch would keep commands waiting for up to the whole
// timeout on each pass.
void Session::PumpReports() {
    ReportBatch batch;
    for (;;) {
        int timeoutMs = 0;
        {
            std::unique_lock lock(mutex_);
            if (pumpStop_) return;
            timeoutMs = WatchSearch();
            AskProgress();
            CheckPerftEnded();
        }
        batch.clear();
        if (link_.NextBatch(batch, timeoutMs)) ProcessBatch(batch);
    }
}

int Session::WatchSearch() {
    // Only the first stop is timed, and the next check gives up the search once stopMs has passed
    // since then.
    if (searching_ && Clock::now() >= stopDeadline_) SendStopOnce();
    if (searching_ && stopSent_ &&
        Clock::now() - stopSentAt_ > std::chrono::milliseconds(timeouts_.stopMs))
        AbandonSearch();
    if (!searching_ || stopSent_ || stopDeadline_ == Clock::time_point::max()) return PUMP_WAIT_MS;
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(stopDeadline_ - Clock::now()).count();
    // Shortens the wait as the deadline comes near: 300 ms left gives 20, 7 ms left gives 7, and a
    // deadline just passed gives 1, so the next pass sends the stop.
    return static_cast<int>(std::clamp<std::int64_t>(left, 1, PUMP_WAIT_MS));
}

// The engine did not end the search: answer anyway, so the GUI never hangs.
void Session::AbandonSearch() {
    SayLocked("info string the engine did not end its search in time");
    searching_ = false;
    // Its finished signal may still come; the count lets OnSearchFinished swallow it instead of
    // ending the next search with it.
    ++abandoned_;
    holding_ = false;
    EmitBestMove();
    changed_.notify_all();
}

// What the depth, current-move, count, time and current-line records of one batch say: one
// info line.
struct Session::BatchInfo {
    std::ostringstream words;
    // -1 means that the batch held no count, or no time; a count of 0 is a real value and is said.
    std::int64_t nodes = -1, tbHits = 0;
    int milliseconds = -1;
    std::vector<std::string> currentLine;
};

// Handles a whole batch under one lock. The info line comes after the reports, so if one of them
// ended the search, the line is dropped and does not follow the bestmove. Waiters are woken once,
// when the state is complete.
void Session::ProcessBatch(const ReportBatch& batch) {
    std::lock_guard lock(mutex_);
    BatchInfo info;
    for (const Report& r : batch) ProcessReport(r, info);
    SayBatchInfo(info);
    changed_.notify_all();
}

void Session::ProcessReport(const Report& r, BatchInfo& info) {
    switch (r.kind) {
        case Report::Kind::Status:
            OnStatus(r);
            break;
        case Report::Kind::InitDone:
        case Report::Kind::ShutdownDone:
        case Report::Kind::MemoryDone:
            // The three signals need no telling apart, because only one such command is
            // outstanding at a time.
            commandPending_ = false;
            break;
        case Report::Kind::SearchFinished:
            OnSearchFinished();
            break;
        case Report::Kind::Depth:
        case Report::Kind::CurrentMove:
        case Report::Kind::Count:
        case Report::Kind::Time:
        case Report::Kind::CurrentLine:
            AddProgress(r, info);
            break;
        case Report::Kind::Pv:
            OnPv(r.line);
            break;
        case Report::Kind::MultiPv:
            OnMultiPv(r.lines);
            break;
        case Report::Kind::SearchStarted:
        case Report::Kind::Score:
        case Report::Kind::Other:
            break;
    }
}

void Session::OnStatus(const Report& r) {
    // Read by EnsureInitialised and ResizeHash once their wait is over.
    if (r.a == host::STATUS_NO_HASH_MEMORY) allocationFailed_ = true;
    if (r.a == host::STATUS_NO_HASH_MEMORY)
        SayLocked("info string the engine could not allocate its hash memory");
    else if (r.a == host::STATUS_EXCEPTION)
        SayLocked(std::string("info string the engine failed during ") +
                  (r.b == host::ORIGIN_SEARCH ? "a search" : "a command"));
}

void Session::OnSearchFinished() {
    if (abandoned_ > 0) {
        --abandoned_;  // the late end of a search already answered
        return;
    }
    if (!searching_) return;
    // rescued_ limits this to one extra search, so a second end without a line is answered with a
    // legal move. searching_ stays true meanwhile, so go and the hash options still see a search.
    if (!lineReported_ && !rescued_ && !searchGame_.LegalMoves().empty()) {
        SearchOnePly();
        return;
    }
    searching_ = false;
    stopDeadline_ = Clock::time_point::max();
    AnswerSearch();
}

// Stopped before the engine reported a line: a one-ply search of the same position gives the
// engine's own choice, not just the first legal move.
void Session::SearchOnePly() {
    rescued_ = true;
    // The copy keeps the position and any searchmoves of the go, so the answer respects the same
    // restrictions.
    SearchOrder order = searchOrder_;
    order.mode = host::MODE_DEPTH;
    order.fixedDepth = 1;
    order.ponder = 0;
    order.nodeLimit = 0;
    stopSentAt_ = Clock::now();  // bounded like a stopped search
    link_.Search(order);
}

// UCI allows no bestmove for an infinite or ponder search before stop or ponderhit, so a result
// that comes early is only noted here, and OnStop or OnPonderHit gives it.
void Session::AnswerSearch() {
    if (holding_)
        finishedHeld_ = true;
    else
        EmitBestMove();
}

// Depth and current move are written as they come, while counts and times are kept as values, so
// the last ones in the batch win and are said once.
void Session::AddProgress(const Report& r, BatchInfo& info) {
    switch (r.kind) {
        case Report::Kind::Depth:
            info.words << " depth " << r.a;
            if (r.b > 0) info.words << " seldepth " << r.b;
            break;
        case Report::Kind::CurrentMove: {
            std::vector<std::string> m = searchGame_.UciLine({r.move});
            if (!m.empty()) info.words << " currmove " << m[0] << " currmovenumber " << r.a;
            break;
        }
        case Report::Kind::Count:
            info.nodes = r.nodes;
            info.tbHits = r.tablebaseHits;
            StopAtNodeLimit(r.nodes);
            break;
        case Report::Kind::Time:
            info.milliseconds = r.a;
            break;
        case Report::Kind::CurrentLine:
            // Its counts are the newest there are: said with the line.
            info.currentLine = searchGame_.UciLine(r.line.moves);
            // The line being searched also supplies replies, which helps when the final line is
            // cut after its first move.
            NoteReply(info.currentLine);
            info.nodes = r.line.nodes;
            info.tbHits = r.line.tablebaseHits;
            break;
        default:
            break;
    }
}

void Session::OnPv(const ReportLine& line) {
    // Set before the line is checked: a line with no usable move also counts as reported and keeps
    // OnSearchFinished from starting the one-ply search.
    lineReported_ = true;
    std::vector<std::string> pv = searchGame_.UciLine(line.moves);
    if (pv.empty()) return;
    lastPv_ = line.moves;
    NoteReply(pv);
    // Index 0 stands for a single line; with MultiPv above 1 this line is numbered 1.
    SayLines(PvInfo(line, options_.MultiPv() > 1 ? 1 : 0, pv));
    StopAtNodeLimit(line.nodes);
    StopAtMate(line);
}

void Session::OnMultiPv(const std::vector<ReportLine>& lines) {
    lineReported_ = true;
    int index = 0;
    std::string text;  // the whole list, said as one unless it repeats the last
    for (const ReportLine& l : lines) {
        // Stops at the number of lines the GUI asked for, even if the engine reports more.
        if (index >= options_.MultiPv()) break;
        std::vector<std::string> pv = searchGame_.UciLine(l.moves);
        // A skipped line uses up no number: if the second of three is empty, the third is said as
        // number 2.
        if (pv.empty()) continue;
        // Only the first usable line is the candidate for bestmove, so it alone sets lastPv_ and
        // is tested against the node and mate limits.
        if (index == 0) {
            lastPv_ = l.moves;
            StopAtNodeLimit(l.nodes);
            StopAtMate(l);
        }
        NoteReply(pv);
        if (!text.empty()) text += '\n';
        text += PvInfo(l, ++index, pv);
    }
    SayLines(std::move(text));
}

void Session::SayLines(std::string text) {
    // Compares the whole text with its counts, so the same moves with a new node count are said
    // again. A repeat does not renew lastProgressAt_, and so does not delay the next progress
    // request.
    if (!text.empty() && text != lastPvInfo_) {
        SayLocked(text);
        lastProgressAt_ = Clock::now();
    }
    lastPvInfo_ = std::move(text);
}

void Session::SayBatchInfo(BatchInfo& info) {
    if (info.nodes >= 0) {
        // A count without a time record is given the time since the go, so that nps and time can
        // still be said.
        if (info.milliseconds < 0)
            info.milliseconds = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - searchStart_)
                    .count());
        info.words << " nodes " << info.nodes << " nps "
                   << NodesPerSecond(info.nodes, info.milliseconds) << " tbhits " << info.tbHits
                   << " time " << info.milliseconds;
        lastProgressAt_ = Clock::now();
    }
    // Comes last because the move list has no end mark and runs to the end of the info line.
    if (!info.currentLine.empty()) {
        info.words << " currline";
        for (const std::string& m : info.currentLine) info.words << ' ' << m;
    }
    std::string text = info.words.str();
    // A count the module took just before the search ended can come after its end: not said
    // after bestmove.
    if (!text.empty() && searching_) SayLocked("info" + text);
}

}  // namespace zuva::uci
