// The UCI loop. Commands are read and answered on the caller's thread; a second thread reads the
// engine's reports and turns them into info and bestmove lines, so stop, ponderhit, isready and
// quit are answered while a search runs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "uci/engine_link.h"
#include "uci/game.h"
#include "uci/go.h"
#include "uci/options.h"

namespace zuva::uci {

// A developer command that runs beside the session (in a child process) until it ends or is
// ended: stop, quit, or the next command of its kind.
class DeveloperJob {
  public:
    virtual ~DeveloperJob() = default;
    // True once it has ended by itself; problem then names an abnormal end.
    virtual bool Ended(std::string& problem) = 0;
    // Ends it now and waits until it has gone.
    virtual void end() = 0;
};

// Developer commands that work on the position directly (board tools, bench). Each prints to
// standard output; an unset one is reported as unavailable.
struct DeveloperCommands {
    std::function<void(const std::string& fen)> display;
    std::function<void(const std::string& fen)> eval;
    // Starts a perft; nullptr with error filled when it could not start.
    std::function<std::unique_ptr<DeveloperJob>(int depth, const std::string& fen,
                                                std::string& error)>
        perft;
    std::function<void(const std::string& args)> bench;
};

struct SessionTimeouts {
    int engineMs = 30000;  // initialisation, memory and shut-down answers
    int quitMs = 3000;     // a running search to end, and the shut-down, at quit
    int stopMs = 5000;     // a stopped search to end before bestmove is given without it
};

class Session {
  public:
    Session(EngineLink& link, std::ostream& out, DeveloperCommands developer = {},
            SessionTimeouts timeouts = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Reads commands until quit or the end of input, then shuts the engine down.
    int Run(std::istream& in);
    // One command line; false after quit.
    bool Handle(const std::string& line);
    // Stops a running search and shuts the engine down; safe to call more than once.
    void Finish();

  private:
    using Clock = std::chrono::steady_clock;

    // What one batch says for its info line.
    struct BatchInfo;

    void PumpReports();
    // With mutex_ held: stops a search at its deadline and answers one that did not end in
    // time; returns how long the pump may wait for reports.
    int WatchSearch();
    void AbandonSearch();
    void ProcessBatch(const ReportBatch& batch);
    // The steps of a batch, with mutex_ held: its reports one by one in the order they came,
    // then its info line.
    void ProcessReport(const Report& r, BatchInfo& info);
    void OnStatus(const Report& r);
    void OnSearchFinished();
    void SearchOnePly();  // the search that follows one stopped before it reported a line
    void AddProgress(const Report& r, BatchInfo& info);  // depth, move, counts, current line
    void OnPv(const ReportLine& line);
    void OnMultiPv(const std::vector<ReportLine>& lines);
    void SayLines(std::string text);  // unless it repeats the lines said last
    void SayBatchInfo(BatchInfo& info);
    void EmitBestMove();  // with mutex_ held
    void AnswerSearch();  // with mutex_ held: bestmove now, or held for stop or ponderhit
    // With mutex_ held: remembers the reply of a line of two moves or more, and gives the move
    // to ponder after `best` (the last reply seen to it, else a legal reply, else none).
    void NoteReply(const std::vector<std::string>& line);
    std::string PonderAfter(const std::string& best) const;
    void AskProgress();   // with mutex_ held: asks for a count when none was said lately
    void SendStopOnce();  // with mutex_ held: one stop per search, timed from here
    void StopAtNodeLimit(std::int64_t nodes);  // with mutex_ held: go nodes reached
    void StopAtMate(const ReportLine& line);   // with mutex_ held: go mate proven
    void Say(const std::string& line);
    void SayLocked(const std::string& line);  // with mutex_ held
    void InfoString(const std::string& text);

    bool EnsureInitialised(std::unique_lock<std::mutex>& lock);
    void ApplyTablebaseSettings(std::unique_lock<std::mutex>& lock);
    // Waits until no initialisation, shut-down or memory command is outstanding; timeoutMs < 0:
    // the engine timeout.
    bool WaitEngineIdle(std::unique_lock<std::mutex>& lock, int timeoutMs = -1);
    // Waits for a search that was told to stop to end; true when no search is left (running
    // or held back).
    bool WaitStoppedSearch(std::unique_lock<std::mutex>& lock);
    // Sends a memory command and waits for its signal; false when the allocation failed.
    bool ResizeHash(std::unique_lock<std::mutex>& lock, int megabytes);

    void OnUci();
    void OnIsReady();
    void OnSetOption(const std::string& args);
    void ApplyOptionChange(std::unique_lock<std::mutex>& lock, const OptionChange& change);
    // Resizes the hash, else falls back to 16 MB, saying so.
    void ApplyHashSize(std::unique_lock<std::mutex>& lock, int megabytes);
    // The tablebase settings reach the module at its next initialisation.
    void NoteTablebaseChange(OptionRole role);
    void OnNewGame();
    void OnPosition(const std::string& args);
    void OnGo(const std::string& args);
    // With mutex_ held: the state of a new search, from the position and the plan of its go.
    void BeginSearch(const GoPlan& plan, bool pondering);
    SearchOrder SearchOrderFor(const GoPlan& plan, std::vector<host::WireMove> searchMoves) const;
    void SendSearch(const GoPlan& plan, std::vector<host::WireMove> searchMoves);
    void OnStop();
    void OnPonderHit();
    void OnDeveloper(const std::string& command, const std::string& args);
    void StartPerft(const std::string& args, const std::string& fen);  // with mutex_ held
    // With mutex_ held: ends a running perft and says so; false when none was running.
    bool EndPerft();
    void CheckPerftEnded();  // with mutex_ held

    EngineLink& link_;
    std::ostream& out_;
    DeveloperCommands developer_;
    SessionTimeouts timeouts_;
    EngineInfo engine_;
    OptionTable options_;
    Game game_;

    std::mutex mutex_;  // guards everything below and the output stream
    std::condition_variable changed_;
    bool initialised_ = false;
    bool tablebasesChanged_ = false;  // GaviotaTbPath or GaviotaTbCache set since the last init
    bool allocationFailed_ = false;   // no hash memory, since the last initialisation or resize
    bool commandPending_ = false;     // initialisation, shut-down or resize sent, not yet done
    bool shutDown_ = false;
    bool finished_ = false;
    bool pumpStop_ = false;

    // The search in progress (or finished but held back).
    bool searching_ = false;  // a search sent, its search-finished signal not yet back
    bool holding_ = false;    // bestmove waits for stop or ponderhit
    bool pondering_ = false;
    bool finishedHeld_ = false;  // the search-finished signal arrived while holding
    bool stopSent_ = false;
    Clock::time_point stopSentAt_;
    int abandoned_ = 0;  // searches answered without their end; their end is still to come
    Clock::time_point searchStart_;
    Clock::time_point stopDeadline_ = Clock::time_point::max();
    std::int64_t stopAfterNodes_ = -1;  // go nodes
    int mateIn_ = 0;                    // go mate
    Game searchGame_;
    SearchOrder searchOrder_;
    bool lineReported_ = false;  // a line arrived, legal or not
    bool rescued_ = false;       // the one-ply search after a search that reported no line
    std::vector<host::WireMove> lastPv_;
    std::string lastPvInfo_;  // the final reports repeat the last line with its old count
    std::vector<std::pair<std::string, std::string>> replies_;  // first move, its last reply
    Clock::time_point lastProgressAt_;   // the last info line with a node count
    Clock::time_point progressAskedAt_;  // the last progress request

    std::unique_ptr<DeveloperJob> perft_;  // a perft running beside the session

    std::thread pump_;
};

}  // namespace zuva::uci
