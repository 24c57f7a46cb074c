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
    void setSink(ReportSink* sink) {
        sink_ = sink;
        think_.setSink(sink);
    }
    ReportSink& sink() { return *sink_; }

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
    void setThreadSlots(int slots);  // and the threads in use, until the options say otherwise
    int threadSlots() const { return threadSlots_; }
    void sizeHash(std::int64_t hashKilobytes);
    bool allocateHash();  // main table, then pawn table; false if either failed
    void setupEngine();   // static tables once, thread slots
    void setInitialPosition();
    // The tablebases: the outside library from the host's library folder, the internal
    // prober's settings from its data folder. Closed before the engine is uninitialised.
    void openTablebases(const std::string& libraryFolder, const std::string& dataFolder);
    void closeTablebases();
    void uninitialise();  // frees what setupEngine and allocateHash took
    void clearTables();   // transposition table, history, pawn table, in that order
    const HashMemory& hashMemory() const { return hash_; }

    // The host's commands. They may arrive on any thread, at any moment, also while a worker
    // or a search holds the engine; none of them waits for one.
    void queueSearch(const SearchRequest& request) { ring.push(request); }
    void stopSearch();
    void ponderHit();  // for the search queued last
    void excludeBestMove();
    // Asks the reporting thread for the node count now, between its periodic reports.
    void requestProgress();
    // Clears the tables once, now if nothing holds them, else before the next search.
    void newGame();
    // After a successful (re)allocation: the tables are in their cleared state.
    void markTablesClean();

    // The body of a search command thread.
    void runSearchCommand();

    // The periodic reporting thread.
    void startReporter();
    void stopReporter();

    ThinkDriver& thinkDriver() { return think_; }
    // The search core's poll: true when the clock's hard limit or the node limit stops the
    // search.
    bool searchLimitReached();
    std::uint32_t searchStartMs() const { return searchStart_.load(std::memory_order_relaxed); }

  private:
    void startNewGame();  // by the holder of the tables
    void searchRequest(const SearchRequest& request);
    void endReportableSearch();  // by the search thread, before its last reports
    void reporterLoop();
    bool searchReportable() const;
    void waitForNextCycle();
    void sendStatistics();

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

Controller& controller();

}  // namespace zuva::control
