// The host's commands in process, where a test can make allocations fail.
#include "host/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "control/controller.h"
#include "host/reports.h"
#include "host/wire/entry_points.h"
#include "hostlink/reports.h"
#include "platform/platform.h"

namespace zuva::host {
namespace {

constexpr std::uint32_t OUT_SEED = 0x5eed0001;

std::mutex mutex;
std::condition_variable arrived;
std::vector<std::int32_t> received;  // tags, with status reports as 100 + code
constexpr std::int32_t NO_HASH_MEMORY = 100 + STATUS_NO_HASH_MEMORY;
constexpr std::int32_t ALREADY_INITIALISED = 100 + STATUS_ALREADY_INITIALISED;
// Called with each report's tag (status reports as 100 + code) on the thread that reports,
// inside the report function, as a host that answers reports with commands does.
std::function<void(std::int32_t)> answer;

extern "C" std::int32_t collectCommandReports(std::uintptr_t, const MessageRef* message) {
    std::vector<std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(message->address),
        reinterpret_cast<const std::uint8_t*>(message->address) + message->length);
    descrambleMessage(bytes.data(), bytes.size(), ChannelKey::fromSeed(OUT_SEED));
    std::vector<std::int32_t> tags;
    for (const hostlink::Report& r : hostlink::decodeBatch(bytes.data(), bytes.size())) {
        const auto* status = r.as<StatusReport>();
        tags.push_back(status ? 100 + status->code : r.tag);
    }
    if (answer)
        for (std::int32_t tag : tags) answer(tag);
    std::lock_guard<std::mutex> lock(mutex);
    received.insert(received.end(), tags.begin(), tags.end());
    arrived.notify_all();
    return 0;
}

// What was reported until the given signal had come `times` times (included).
std::vector<std::int32_t> until(std::int32_t signal, int times = 1) {
    std::unique_lock<std::mutex> lock(mutex);
    arrived.wait_for(lock, std::chrono::seconds(30),
                     [&] { return std::count(received.begin(), received.end(), signal) >= times; });
    // What came after it stays for the next call.
    auto end = received.begin();
    for (int seen = 0; end != received.end() && seen < times; ++end) seen += *end == signal;
    std::vector<std::int32_t> got(received.begin(), end);
    received.erase(received.begin(), end);
    return got;
}

bool refuseLarge(std::size_t bytes) {
    return bytes < (1u << 20);
}

InitMessage initMessage() {
    InitMessage m;
    m.hostLink.inboundSeed = 0x5eed0002;
    m.hostLink.outboundSeed = OUT_SEED;
    m.hostLink.reportFunction = {reinterpret_cast<std::uintptr_t>(&collectCommandReports), 0};
    m.memory.hashKilobytes = 16384;
    return m;
}

SearchMessage depthSearch(int depth) {
    SearchMessage m;
    m.request.timeControl.mode = MODE_DEPTH;
    m.request.timeControl.fixedDepth = depth;
    return m;
}

TEST(Commands, FailedHashAllocationReportsNoHashMemory) {
    platform::setAllocationHook(refuseLarge);
    onInit(initMessage());
    EXPECT_EQ(until(SIGNAL_INIT_DONE),
              (std::vector<std::int32_t>{NO_HASH_MEMORY, SIGNAL_INIT_DONE}));
    EXPECT_FALSE(engineInitialised()) << "a failed initialisation leaves the engine uninitialised";

    platform::setAllocationHook(nullptr);
    onInit(initMessage());
    EXPECT_EQ(until(SIGNAL_INIT_DONE), std::vector<std::int32_t>{SIGNAL_INIT_DONE});
    EXPECT_TRUE(engineInitialised());

    platform::setAllocationHook(refuseLarge);
    MemoryMessage memory;
    memory.memory.hashKilobytes = 65536;
    onMemory(memory);
    EXPECT_EQ(until(SIGNAL_MEMORY_DONE),
              (std::vector<std::int32_t>{NO_HASH_MEMORY, SIGNAL_MEMORY_DONE}));
    EXPECT_TRUE(engineInitialised()) << "a failed memory command keeps the engine initialised";
    // Without a table the engine answers a search with its count alone.
    onSearch(depthSearch(3));
    EXPECT_EQ(
        until(SIGNAL_SEARCH_FINISHED),
        (std::vector<std::int32_t>{SIGNAL_SEARCH_STARTED, REPORT_COUNT, SIGNAL_SEARCH_FINISHED}));

    platform::setAllocationHook(nullptr);
    onExit();
    EXPECT_EQ(until(SIGNAL_EXIT_DONE), std::vector<std::int32_t>{SIGNAL_EXIT_DONE});
    EXPECT_FALSE(engineInitialised());
}

// A host that sends commands from inside its report function: directly, and through a thread
// that the report function waits for. Neither may wait for the report lock the reporting
// worker holds.
TEST(Commands, CommandsSentFromTheReportFunction) {
    const auto run = [](std::function<void()> command) {
        // An initialisation that answers its own signal with a second one, and a search that
        // answers its start with the host's other commands.
        bool sent = false;
        answer = [&](std::int32_t tag) {
            if (sent || (tag != SIGNAL_INIT_DONE && tag != SIGNAL_SEARCH_STARTED)) return;
            sent = true;
            command();
        };
        onInit(initMessage());
        EXPECT_EQ(
            until(SIGNAL_INIT_DONE, 2),
            (std::vector<std::int32_t>{SIGNAL_INIT_DONE, ALREADY_INITIALISED, SIGNAL_INIT_DONE}));
        sent = false;
        onSearch(depthSearch(3));
        const auto search = until(SIGNAL_SEARCH_FINISHED);
        ASSERT_FALSE(search.empty());
        EXPECT_EQ(search.back(), SIGNAL_SEARCH_FINISHED);
        // The initialisation sent from the search waited for it to end.
        EXPECT_EQ(until(SIGNAL_INIT_DONE),
                  (std::vector<std::int32_t>{ALREADY_INITIALISED, SIGNAL_INIT_DONE}));
        answer = nullptr;
        onExit();
        until(SIGNAL_EXIT_DONE);
    };
    const auto commands = [] {
        onInit(initMessage());
        onNewGame();
        onPonderHit();
        onOptions(OptionsMessage());
    };
    run(commands);
    run([&] { std::async(std::launch::async, commands).wait(); });
}

// The reports of the reporting thread, passed on to the module's own, with the progress answer
// held back after the thread has decided to send it: the thread losing the processor there, as
// it does under a serialising tool.
class SlowProgress : public control::ReportSink {
  public:
    explicit SlowProgress(control::ReportSink& to) : to_(to) {}
    void signal(control::Signal s) override { to_.signal(s); }
    void status(control::StatusCode c, control::StatusOrigin o) override { to_.status(c, o); }
    void applyPendingOptions(control::EngineSettings& s, int slots) override {
        to_.applyPendingOptions(s, slots);
    }
    void resetForSearch(bool list) override { to_.resetForSearch(list); }
    void depth(std::int32_t d, std::int32_t sel) override { to_.depth(d, sel); }
    void count(const control::Counts& c) override { to_.count(c); }
    void currentMove(std::int32_t n, std::int32_t count, board::Move m) override {
        to_.currentMove(n, count, m);
    }
    void setPrincipalVariation(const control::LineData& l) override {
        to_.setPrincipalVariation(l);
    }
    void sendPrincipalVariation() override { to_.sendPrincipalVariation(); }
    bool principalVariationHasMoves() const override { return to_.principalVariationHasMoves(); }
    void addMultiLine(const control::LineData& l, int lines, std::int32_t& best,
                      std::int32_t& worst) override {
        to_.addMultiLine(l, lines, best, worst);
    }
    void sendMultiLineList() override { to_.sendMultiLineList(); }
    bool multiLineListHasEntries() const override { return to_.multiLineListHasEntries(); }
    void addRootMoveLine(const control::LineData& l) override { to_.addRootMoveLine(l); }
    void sendRootMoveList() override { to_.sendRootMoveList(); }
    bool rootMoveListHasEntries() const override { return to_.rootMoveListHasEntries(); }
    void currentLine(const board::Move* m, int n, const control::Counts& c) override {
        to_.currentLine(m, n, c);
    }
    void statistics(const std::uint16_t* t, std::size_t n) override { to_.statistics(t, n); }
    void progress(const control::Counts& c, std::int32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        to_.progress(c, ms);
    }

  private:
    control::ReportSink& to_;
};

// A report that the reporting thread began while the search ran comes before the search's end:
// after it the host takes it for the next search's (a bench summing the searches' largest
// counts gave one search the count of the one before).
TEST(Commands, ReportsOfASearchComeBeforeItsEnd) {
    onInit(initMessage());
    until(SIGNAL_INIT_DONE);
    SlowProgress slow(hostReports());
    control::controller().setSink(&slow);
    SearchMessage infinite;
    infinite.request.timeControl.mode = MODE_INFINITE;
    onSearch(infinite);
    until(SIGNAL_SEARCH_STARTED);
    platform::sleepMs(100);
    onProgress();
    platform::sleepMs(100);  // the reporting thread is on its way to the host
    onStop();
    const auto search = until(SIGNAL_SEARCH_FINISHED);
    EXPECT_EQ(std::count(search.begin(), search.end(), REPORT_TIME), 1)
        << "the progress answer came after the search's end";
    control::controller().setSink(&hostReports());
    onExit();
    until(SIGNAL_EXIT_DONE);
}

}  // namespace
}  // namespace zuva::host
