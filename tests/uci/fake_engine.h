// An in-process stand-in for the module: records what the front end sends and answers with
// scripted reports, so the UCI loop can be tested without the engine.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "host/wire/move_text.h"
#include "uci/engine_link.h"

namespace zuva::uci::testing {

// Reads only the first four characters and leaves the last two fields 0, so "a7a8q" gives the same
// move as "a7a8".
inline host::WireMove Hm(const char* text) {
    const std::string_view t(text);
    return {static_cast<std::uint8_t>(host::ParseSquare(t.substr(0, 2))),
            static_cast<std::uint8_t>(host::ParseSquare(t.substr(2, 2))), 0, 0};
}

// Commands are logged under mutex_, and any scripted answers are queued before the call returns;
// NextBatch hands them out in that order. The public members have no lock of their own, so touch
// them directly only while no other thread is using them. SetIgnoreStop, CallLog and Count take
// the lock for use during a run.
class FakeEngine : public EngineLink {
  public:
    // Script.
    std::vector<host::WireMove> pv = {Hm("e2e4"), Hm("e7e5")};
    bool failFirstInit = false;
    // When false, Init, Shutdown and Memory never signal that they are done; searches still
    // report.
    bool answerCommands = true;
    bool ignoreStop = false;      // a hung search: stop is received but nothing ends
    bool silentSearches = false;  // only one-ply searches report a line
    bool holdMemory = false;      // memory answers only on AnswerMemory()
    bool failMemory = false;      // a memory command that cannot allocate its tables

    int threadsDefault = 1;  // the module's own; the real one's is the processor count

    // Record.
    std::vector<std::string> calls;
    std::vector<SearchOrder> searches;
    // Kilobytes from Init and Memory in one list, in call order, so the first entry is normally
    // the size given at the start.
    std::vector<std::int64_t> hashSizes;
    std::vector<std::vector<OptionInfo>> optionSets;

    EngineInfo Describe() override {
        EngineInfo e;
        e.name = "Zuva Vornel 10";
        e.author = "Test Author";
        // threadsDefault is read at the call, so a test must set it before the front end asks for
        // the description.
        e.options.push_back({2, "Anzahl Prozessoren", threadsDefault, threadsDefault, 1, 2});
        e.options.push_back({2, "Remiswert", 0, 0, -200, 200});
        return e;
    }
    void Init(std::int64_t kb) override {
        std::lock_guard lock(mutex_);
        calls.push_back("init");
        hashSizes.push_back(kb);
        // The size is already recorded, so a count of 1 means this first call. The status is
        // queued ahead of InitDone, so the reader learns of the failure before the command counts
        // as finished.
        if (failFirstInit && hashSizes.size() == 1) Push({Status(7)});
        if (answerCommands) Push({Signal(Report::Kind::InitDone)});
    }
    void SetTablebases(const std::string& folders, int cacheMegabytes) override {
        std::lock_guard lock(mutex_);
        // The arguments are part of the entry, as in "tablebases /tb 32", so Count needs the whole
        // text to match.
        calls.push_back("tablebases " + folders + " " + std::to_string(cacheMegabytes));
    }
    void Shutdown() override {
        std::lock_guard lock(mutex_);
        calls.push_back("shutdown");
        if (answerCommands) Push({Signal(Report::Kind::ShutdownDone)});
    }
    void Memory(std::int64_t kb) override {
        std::lock_guard lock(mutex_);
        calls.push_back("memory");
        hashSizes.push_back(kb);
        // Returns before the failure and answer switches are looked at, so a held command gets
        // only the plain MemoryDone of AnswerMemory.
        if (holdMemory) return void(++heldMemory_);
        if (failMemory) Push({Status(7)});
        if (answerCommands) Push({Signal(Report::Kind::MemoryDone)});
    }
    // Answers the memory commands held back so far.
    void AnswerMemory() {
        std::lock_guard lock(mutex_);
        // One signal for each held command; later ones are answered at once again.
        for (; heldMemory_ > 0; --heldMemory_) Push({Signal(Report::Kind::MemoryDone)});
        holdMemory = false;
    }
    void SetIgnoreStop(bool ignore) {
        std::lock_guard lock(mutex_);
        ignoreStop = ignore;
    }
    std::vector<std::string> CallLog() {
        std::lock_guard lock(mutex_);
        return calls;
    }
    void Search(const SearchOrder& order) override {
        std::lock_guard lock(mutex_);
        calls.push_back("search");
        searches.push_back(order);
        running_ = true;
        pondering_ = order.ponder == 1;
        infinite_ = (order.mode & host::MODE_INFINITE) != 0;
        Report depth;
        depth.kind = Report::Kind::Depth;
        depth.a = 1;
        depth.b = 3;
        // The start and the depth share a batch, while the line and the finish each get their own,
        // so an ordinary search takes three NextBatch calls to read.
        Push({Signal(Report::Kind::SearchStarted), depth});
        if (!silentSearches || order.fixedDepth == 1) Push({ScriptedLine()});
        // An ordinary search is over before this call returns. A pondering or infinite one stays
        // running until Stop, PonderHit or FinishNow ends it.
        if (!pondering_ && !infinite_) FinishSearch();
    }
    // The line every search reports: the script's moves, cp 31 at depth 1, 2000 nodes, 4 ms.
    Report ScriptedLine() const {
        Report line;
        line.kind = Report::Kind::Pv;
        line.line.moves = pv;
        line.line.scoreValue = 31;
        line.line.scoreKind = host::SCORE_CENTIPAWNS;
        line.line.depth = 1;
        line.line.selectiveDepth = 3;
        line.line.nodes = 2000;
        line.line.milliseconds = 4;
        return line;
    }
    void Stop() override {
        std::lock_guard lock(mutex_);
        calls.push_back("stop");
        // A stop with no search running queues nothing, so a search that has already ended is not
        // reported as finished twice.
        if (running_ && !ignoreStop) FinishSearch();
    }
    void PonderHit() override {
        std::lock_guard lock(mutex_);
        calls.push_back("ponderhit");
        pondering_ = false;
        // An infinite search outlives the ponder hit and still needs a stop.
        if (running_ && !infinite_) FinishSearch();
    }
    // While a search runs: a count of 1000 more nodes than the last.
    void Progress() override {
        std::lock_guard lock(mutex_);
        calls.push_back("progress");
        if (!running_) return;
        Report count;
        count.kind = Report::Kind::Count;
        // The total is not reset by a new search: after counts of 1000 and 2000, the next search's
        // first is 3000.
        count.nodes = progressNodes_ += 1000;
        Push({count});
    }
    void NewGame() override {
        std::lock_guard lock(mutex_);
        calls.push_back("newgame");
    }
    void SetOptions(const std::vector<OptionInfo>& options) override {
        std::lock_guard lock(mutex_);
        calls.push_back("options");
        optionSets.push_back(options);
    }
    bool NextBatch(ReportBatch& out, int timeoutMs) override {
        std::unique_lock lock(mutex_);
        // Returns at once if a batch is already waiting. On a timeout the result is false and out
        // is left as it was.
        if (!ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return !queue_.empty(); }))
            return false;
        out = queue_.front();
        queue_.pop_front();
        return true;
    }
    // Ends the running search now, whatever it was waiting for.
    void FinishNow() {
        std::lock_guard lock(mutex_);
        // Passes over ignoreStop and does not check that a search is running, so a finish is
        // queued in either case.
        FinishSearch();
    }
    void PushBatch(ReportBatch batch) {
        std::lock_guard lock(mutex_);
        Push(std::move(batch));
    }
    int Count(const std::string& call) {
        std::lock_guard lock(mutex_);
        int n = 0;
        // Counts entries equal to the whole text, not those that merely contain it.
        for (const std::string& c : calls) n += c == call;
        return n;
    }

  private:
    static Report Signal(Report::Kind k) {
        Report r;
        r.kind = k;
        return r;
    }
    static Report Status(int code) {
        Report r;
        r.kind = Report::Kind::Status;
        r.a = code;
        return r;
    }
    // The caller must hold mutex_, here and in Push: the mutex is not recursive, so neither may
    // lock it again.
    void FinishSearch() {
        running_ = false;
        Push({Signal(Report::Kind::SearchFinished)});
    }
    void Push(ReportBatch b) {
        queue_.push_back(std::move(b));
        ready_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<ReportBatch> queue_;
    bool running_ = false;
    bool pondering_ = false;
    bool infinite_ = false;
    int heldMemory_ = 0;
    std::int64_t progressNodes_ = 0;
};

// An output stream that several threads may write while a test reads it.
class SharedOutput : public std::streambuf {
  public:
    std::string Text() {
        std::lock_guard lock(mutex_);
        return text_;
    }
    // Waits until the output holds `part` (after `from`); false after timeoutMs.
    bool WaitFor(const std::string& part, int timeoutMs = 2000, std::size_t from = 0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            {
                // The lock covers only the look at the text, not the sleep, so writers can go on
                // adding between two looks.
                std::lock_guard lock(mutex_);
                if (text_.find(part, from) != std::string::npos) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    std::size_t size() {
        std::lock_guard lock(mutex_);
        return text_.size();
    }

  protected:
    // The stream has no buffer, so single characters arrive here and strings in xsputn; text can
    // be read as soon as it is written, without a flush.
    int overflow(int c) override {
        if (c == EOF) return 0;
        std::lock_guard lock(mutex_);
        text_ += static_cast<char>(c);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::lock_guard lock(mutex_);
        // A string passed in one call stays whole, but the pieces of a chain of << can mix with
        // another thread's.
        text_.append(s, static_cast<std::size_t>(n));
        return n;
    }

  private:
    std::mutex mutex_;
    std::string text_;
};

}  // namespace zuva::uci::testing
