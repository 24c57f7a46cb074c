// Search control's state for the life of the module, and the operations the host's commands
// call. One instance; the host side reaches it through controller().
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "control/hash_memory.h"
#include "control/position_setup.h"
#include "control/report_sink.h"
#include "control/request_ring.h"
#include "control/think.h"
#include "control/time_management.h"
#include "platform/platform.h"

namespace zuva::control {

class Controller {
  public:
    Controller();

    // Where reports go; set once, when the module attaches.
    void SetSink(ReportSink* sink) {
        sink_ = sink;
        think_.SetSink(sink);
    }
    ReportSink& Sink() { return *sink_; }

    // Busy words of the command layer: 0 or 1, taken by atomic exchange.
    std::atomic<std::uint32_t> commandBusy{0};
    std::atomic<std::uint32_t> searchBusy{0};
    std::atomic<std::uint32_t> engineInitialised{0};

    std::atomic<bool> tablesClean{false};
    std::atomic<bool> newGameHandled{false};
    std::atomic<bool> searchInactive{true};

    ControlFlags flags;
    SearchClock clock{flags};
    RequestRing ring;
    EngineSettings settings;

    // Initialisation pieces (the initialisation and memory workers run them in order).
    void SetThreadSlots(int slots);  // and the threads in use, until the options say otherwise
    int ThreadSlots() const { return threadSlots_; }
    void SizeHash(std::int64_t hashKilobytes);
    bool AllocateHash();  // main table, then pawn table; false if either failed
    void SetupEngine();   // static tables once, thread slots
    void SetInitialPosition();
    // The tablebases: the outside library from the host's library folder, the internal
    // prober's settings from its data folder. Closed before the engine is uninitialised.
    void OpenTablebases(const std::string& libraryFolder, const std::string& dataFolder);
    void CloseTablebases();
    void Uninitialise();  // frees what SetupEngine and AllocateHash took
    void ClearTables();   // transposition table, history, pawn table, in that order
    const HashMemory& GetHashMemory() const { return hash_; }

    // The host's commands. They may arrive on any thread, at any moment, also while a worker
    // or a search holds the engine; none of them waits for one.
    void QueueSearch(const SearchRequest& request) { ring.Push(request); }
    void StopSearch();
    void PonderHit();  // for the search queued last
    void ExcludeBestMove();
    // Asks the reporting thread for the node count now, between its periodic reports.
    void RequestProgress();
    // Clears the tables once, now if nothing holds them, else before the next search.
    void NewGame();
    // After a successful (re)allocation: the tables are in their cleared state.
    void MarkTablesClean();

    // The body of a search command thread.
    void RunSearchCommand();

    // The periodic reporting thread.
    void StartReporter();
    void StopReporter();

    ThinkDriver& GetThinkDriver() { return think_; }
    // The search core's poll: true when the clock's hard limit or the node limit stops the
    // search.
    bool SearchLimitReached();
    std::uint32_t SearchStartMs() const { return searchStart_.load(std::memory_order_relaxed); }

  private:
    void StartNewGame();  // by the holder of the tables
    void GetSearchRequest(const SearchRequest& request);
    void EndReportableSearch();  // by the search thread, before its last reports
    void ReporterLoop();
    bool SearchReportable() const;
    void WaitForNextCycle();
    void SendStatistics();

    ReportSink* sink_ = nullptr;
    int threadSlots_ = 1;
    HashMemory hash_;
    BasePosition lastBasePosition_;
    ThinkDriver think_;
    SearchRequest request_;        // the running search's copy of its ring slot
    std::uint64_t nodeLimit_ = 0;  // of the running search; 0 none (thread 0 reads it)
    std::atomic<std::uint32_t> searchStart_{0};
    // Numbers of requests (RequestRing order): the one whose search runs (0: none), and the
    // last one a ponder hit was sent for.
    std::atomic<std::uint64_t> runningSearch_{0};
    std::atomic<std::uint64_t> ponderHitFor_{0};
    std::atomic<bool> thinking_{false};  // the think driver runs; split points may be open
    bool staticTablesBuilt_ = false;

    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> reporterRunning_{false};
    std::atomic<bool> progressRequested_{false};
    // Held by the reporting thread from its test that a search runs to the end of its report,
    // so that a search's end waits for a report about it that has begun: one sent after the
    // search's last reports would pass for the next search's.
    std::mutex periodicReport_;
    platform::Event wakeEvent_;
    std::array<std::uint32_t, 12 * 64 * 64> statisticsSnapshot_{};
    std::array<std::uint16_t, 12 * 64 * 64> statisticsTable_{};
};

Controller& GetController();

}  // namespace zuva::control
