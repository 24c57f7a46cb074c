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

std::mutex Mutex;
std::condition_variable Arrived;
std::vector<std::int32_t> Received;  // tags, with status reports as 100 + code
constexpr std::int32_t NO_HASH_MEMORY = 100 + STATUS_NO_HASH_MEMORY;
constexpr std::int32_t ALREADY_INITIALISED = 100 + STATUS_ALREADY_INITIALISED;
// Called with each report's tag (status reports as 100 + code) on the thread that reports,
// inside the report function, as a host that answers reports with commands does.
std::function<void(std::int32_t)> Answer;

extern "C" std::int32_t CollectCommandReports(std::uintptr_t, const MessageRef* message) {
    std::vector<std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(message->address),
        reinterpret_cast<const std::uint8_t*>(message->address) + message->length);
    DescrambleMessage(bytes.data(), bytes.size(), ChannelKey::FromSeed(OUT_SEED));
    std::vector<std::int32_t> tags;
    for (const hostlink::Report& r : hostlink::DecodeBatch(bytes.data(), bytes.size())) {
        const auto* status = r.As<StatusReport>();
        tags.push_back(status ? 100 + status->code : r.tag);
    }
    if (Answer)
        for (std::int32_t tag : tags) Answer(tag);
    std::lock_guard<std::mutex> lock(Mutex);
    Received.insert(Received.end(), tags.begin(), tags.end());
    Arrived.notify_all();
    return 0;
}

// What was reported until the given signal had come `times` times (included).
std::vector<std::int32_t> Until(std::int32_t signal, int times = 1) {
    std::unique_lock<std::mutex> lock(Mutex);
    Arrived.wait_for(lock, std::chrono::seconds(30),
                     [&] { return std::count(Received.begin(), Received.end(), signal) >= times; });
    // What came after it stays for the next call.
    auto end = Received.begin();
    for (int seen = 0; end != Received.end() && seen < times; ++end) seen += *end == signal;
    std::vector<std::int32_t> got(Received.begin(), end);
    Received.erase(Received.begin(), end);
    return got;
}

bool RefuseLarge(std::size_t bytes) {
    return bytes < (1u << 20);
}

InitMessage MakeInitMessage() {
    InitMessage m;
    m.hostLink.inboundSeed = 0x5eed0002;
    m.hostLink.outboundSeed = OUT_SEED;
    m.hostLink.reportFunction = {reinterpret_cast<std::uintptr_t>(&CollectCommandReports), 0};
    m.memory.hashKilobytes = 16384;
    return m;
}

SearchMessage DepthSearch(int depth) {
    SearchMessage m;
    m.request.timeControl.mode = MODE_DEPTH;
    m.request.timeControl.fixedDepth = depth;
    return m;
}

TEST(Commands, FailedHashAllocationReportsNoHashMemory) {
    platform::SetAllocationHook(RefuseLarge);
    OnInit(MakeInitMessage());
    EXPECT_EQ(Until(SIGNAL_INIT_DONE),
              (std::vector<std::int32_t>{NO_HASH_MEMORY, SIGNAL_INIT_DONE}));
    EXPECT_FALSE(EngineInitialised()) << "a failed initialisation leaves the engine uninitialised";

    platform::SetAllocationHook(nullptr);
    OnInit(MakeInitMessage());
    EXPECT_EQ(Until(SIGNAL_INIT_DONE), std::vector<std::int32_t>{SIGNAL_INIT_DONE});
    EXPECT_TRUE(EngineInitialised());

    platform::SetAllocationHook(RefuseLarge);
    MemoryMessage memory;
    memory.memory.hashKilobytes = 65536;
    OnMemory(memory);
    EXPECT_EQ(Until(SIGNAL_MEMORY_DONE),
              (std::vector<std::int32_t>{NO_HASH_MEMORY, SIGNAL_MEMORY_DONE}));
    EXPECT_TRUE(EngineInitialised()) << "a failed memory command keeps the engine initialised";
    // Without a table the engine answers a search with its count alone.
    OnSearch(DepthSearch(3));
    EXPECT_EQ(
        Until(SIGNAL_SEARCH_FINISHED),
        (std::vector<std::int32_t>{SIGNAL_SEARCH_STARTED, REPORT_COUNT, SIGNAL_SEARCH_FINISHED}));

    platform::SetAllocationHook(nullptr);
    OnExit();
    EXPECT_EQ(Until(SIGNAL_EXIT_DONE), std::vector<std::int32_t>{SIGNAL_EXIT_DONE});
    EXPECT_FALSE(EngineInitialised());
}

// A host that sends commands from inside its report function: directly, and through a thread
// that the report function waits for. Neither may wait for the report lock the reporting
// worker holds.
TEST(Commands, CommandsSentFromTheReportFunction) {
    const auto run = [](std::function<void()> command) {
        // An initialisation that answers its own signal with a second one, and a search that
        // answers its start with the host's other commands.
        bool sent = false;
        Answer = [&](std::int32_t tag) {
            if (sent || (tag != SIGNAL_INIT_DONE && tag != SIGNAL_SEARCH_STARTED)) return;
            sent = true;
            command();
        };
        OnInit(MakeInitMessage());
        EXPECT_EQ(
            Until(SIGNAL_INIT_DONE, 2),
            (std::vector<std::int32_t>{SIGNAL_INIT_DONE, ALREADY_INITIALISED, SIGNAL_INIT_DONE}));
        sent = false;
        OnSearch(DepthSearch(3));
        const auto search = Until(SIGNAL_SEARCH_FINISHED);
        ASSERT_FALSE(search.empty());
        EXPECT_EQ(search.back(), SIGNAL_SEARCH_FINISHED);
        // The initialisation sent from the search waited for it to end.
        EXPECT_EQ(Until(SIGNAL_INIT_DONE),
                  (std::vector<std::int32_t>{ALREADY_INITIALISED, SIGNAL_INIT_DONE}));
        Answer = nullptr;
        OnExit();
        Until(SIGNAL_EXIT_DONE);
    };
    const auto commands = [] {
        OnInit(MakeInitMessage());
        OnNewGame();
        OnPonderHit();
        OnOptions(OptionsMessage());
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
    void Signal(control::Signal s) override { to_.Signal(s); }
    void Status(control::StatusCode c, control::StatusOrigin o) override { to_.Status(c, o); }
    void ApplyPendingOptions(control::EngineSettings& s, int slots) override {
        to_.ApplyPendingOptions(s, slots);
    }
    void ResetForSearch(bool list) override { to_.ResetForSearch(list); }
    void Depth(std::int32_t d, std::int32_t sel) override { to_.Depth(d, sel); }
    void Count(const control::Counts& c) override { to_.Count(c); }
    void CurrentMove(std::int32_t n, std::int32_t count, board::Move m) override {
        to_.CurrentMove(n, count, m);
    }
    void SetPrincipalVariation(const control::LineData& l) override {
        to_.SetPrincipalVariation(l);
    }
    void SendPrincipalVariation() override { to_.SendPrincipalVariation(); }
    bool PrincipalVariationHasMoves() const override { return to_.PrincipalVariationHasMoves(); }
    void AddMultiLine(const control::LineData& l, int lines, std::int32_t& best,
                      std::int32_t& worst) override {
        to_.AddMultiLine(l, lines, best, worst);
    }
    void SendMultiLineList() override { to_.SendMultiLineList(); }
    bool MultiLineListHasEntries() const override { return to_.MultiLineListHasEntries(); }
    void AddRootMoveLine(const control::LineData& l) override { to_.AddRootMoveLine(l); }
    void SendRootMoveList() override { to_.SendRootMoveList(); }
    bool RootMoveListHasEntries() const override { return to_.RootMoveListHasEntries(); }
    void CurrentLine(const board::Move* m, int n, const control::Counts& c) override {
        to_.CurrentLine(m, n, c);
    }
    void Statistics(const std::uint16_t* t, std::size_t n) override { to_.Statistics(t, n); }
    void Progress(const control::Counts& c, std::int32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        to_.Progress(c, ms);
    }

  private:
    control::ReportSink& to_;
};

// A report that the reporting thread began while the search ran comes before the search's end:
// after it the host takes it for the next search's (a bench summing the searches' largest
// counts gave one search the count of the one before).
TEST(Commands, ReportsOfASearchComeBeforeItsEnd) {
    OnInit(MakeInitMessage());
    Until(SIGNAL_INIT_DONE);
    SlowProgress slow(GetHostReports());
    control::GetController().SetSink(&slow);
    SearchMessage infinite;
    infinite.request.timeControl.mode = MODE_INFINITE;
    OnSearch(infinite);
    Until(SIGNAL_SEARCH_STARTED);
    platform::SleepMs(100);
    OnProgress();
    platform::SleepMs(100);  // the reporting thread is on its way to the host
    OnStop();
    const auto search = Until(SIGNAL_SEARCH_FINISHED);
    EXPECT_EQ(std::count(search.begin(), search.end(), REPORT_TIME), 1)
        << "the progress answer came after the search's end";
    control::GetController().SetSink(&GetHostReports());
    OnExit();
    Until(SIGNAL_EXIT_DONE);
}

}  // namespace
}  // namespace zuva::host
