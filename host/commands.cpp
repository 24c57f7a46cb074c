#include "host/commands.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "control/controller.h"
#include "host/module_entry.h"
#include "host/option_registry.h"
#include "host/reports.h"
#include "host/request_translation.h"
#include "platform/platform.h"

namespace zuva::host {

namespace {

using control::Controller;
using control::GetController;

constexpr std::size_t COMMAND_STACK = 0x4000;
constexpr std::size_t SEARCH_STACK = 0x10000;
constexpr std::uint32_t COMMAND_POLL_MS = 10;

// What a worker needs of its message, copied on the host's thread: the channel's payload
// objects are overwritten by the next message while the worker still runs.
struct InitJob {
    HostReportFunction reportFunction = nullptr;
    std::uintptr_t reportContext = 0;
    ChannelKey outboundKey;
    std::int64_t hashKilobytes = 0;
    std::string libraryFolder;
    std::string dataFolder;
};
struct MemoryJob {
    std::int64_t hashKilobytes = 0;
};

void WaitForSearch(Controller& c) {
    while (c.searchBusy.load()) platform::SleepMs(COMMAND_POLL_MS);
}

// The engine is free again before the host hears that the command is done, so that a command
// sent on receipt of the signal is not dropped as arriving while this one runs.
void FinishCommand(Controller& c, control::Signal s) {
    c.commandBusy.store(0);
    GetHostReports().Signal(s);
}

// The caller holds the command flag, so no search can start: a search thread or a new game
// that takes the search flag meanwhile sees the command flag and gives the flag back at once.
// Waiting for that, instead of giving up, keeps a shut-down from leaving the tables allocated.
void UninitialiseEngine(Controller& c) {
    WaitForSearch(c);
    if (!c.engineInitialised.load()) return;
    c.CloseTablebases();
    c.Uninitialise();
    c.engineInitialised.exchange(0);
}

void InitThread(void* arg) {
    std::unique_ptr<InitJob> job(static_cast<InitJob*>(arg));
    Controller& c = GetController();
    WaitForSearch(c);
    // Here and not in the handler: the report lock may be held by a worker that is calling
    // the host, and the host may be initialising from inside its report function.
    Reports().Connect(job->reportFunction, job->reportContext, job->outboundKey);
    if (c.engineInitialised.load() || c.engineInitialised.exchange(1) == 1) {
        GetHostReports().Status(control::StatusCode::AlreadyInitialised,
                                control::StatusOrigin::None);
        FinishCommand(c, control::Signal::InitialisationFinished);
        return;
    }
    try {
        c.SetThreadSlots(static_cast<int>(
            std::min<unsigned>(platform::ProcessorCount(), platform::MAX_THREADS)));
        c.SizeHash(job->hashKilobytes);
        c.SetupEngine();
        if (!c.AllocateHash()) {
            GetHostReports().Status(control::StatusCode::NoHashMemory, control::StatusOrigin::None);
            UninitialiseEngine(c);
        } else {
            c.MarkTablesClean();
            c.newGameHandled.store(true);
            c.SetInitialPosition();
            platform::ShowInitDialog();
            c.OpenTablebases(job->libraryFolder, job->dataFolder);
            platform::CloseInitDialog();
            c.StartReporter();
        }
    } catch (...) {
        GetHostReports().Status(control::StatusCode::Exception, control::StatusOrigin::Command);
    }
    FinishCommand(c, control::Signal::InitialisationFinished);
}

void ExitThread(void*) {
    Controller& c = GetController();
    WaitForSearch(c);
    c.StopReporter();
    UninitialiseEngine(c);
    FinishCommand(c, control::Signal::ShutdownFinished);
}

void MemoryThread(void* arg) {
    std::unique_ptr<MemoryJob> job(static_cast<MemoryJob*>(arg));
    Controller& c = GetController();
    WaitForSearch(c);
    if (c.engineInitialised.load()) {
        try {
            c.SizeHash(job->hashKilobytes);
            if (c.AllocateHash())
                c.MarkTablesClean();
            else
                GetHostReports().Status(control::StatusCode::NoHashMemory,
                                        control::StatusOrigin::None);
        } catch (...) {
            GetHostReports().Status(control::StatusCode::Exception, control::StatusOrigin::Command);
            c.engineInitialised.exchange(0);
        }
    }
    FinishCommand(c, control::Signal::MemoryFinished);
}

void SearchThread(void*) {
    GetController().RunSearchCommand();
}

// The handlers' view of search control, bound to this module's reports on first use.
Controller& Engine() {
    static Controller& bound = []() -> Controller& {
        GetController().SetSink(&GetHostReports());
        return GetController();
    }();
    return bound;
}

// An initialisation, shut-down or memory command that comes while one of them runs is dropped.
bool TakeCommand() {
    return Engine().commandBusy.exchange(1) == 0;
}

template <typename Job>
void StartWorker(void (*worker)(void*), Job* job) {
    if (!platform::StartThread(worker, job, COMMAND_STACK)) {
        delete job;
        Engine().commandBusy.store(0);
    }
}

}  // namespace

std::int32_t OnInit(const InitMessage& message) {
    if (!TakeCommand()) return 0;
    // The inbound key at once: the host's next message is scrambled with it. The outbound
    // link goes to the worker, which takes it over before its first report.
    const HostLinkRecord& link = message.hostLink;
    GetEngineChannel().inboundKey = ChannelKey::FromSeed(link.inboundSeed);
    OutboundKey() = ChannelKey::FromSeed(link.outboundSeed);
    auto* job = new InitJob{reinterpret_cast<HostReportFunction>(link.reportFunction.address),
                            link.reportFunction.context,
                            OutboundKey(),
                            message.memory.hashKilobytes,
                            link.libraryFolder.Str(),
                            message.folder.dataFolder.Str()};
    StartWorker(InitThread, job);
    return 0;
}

std::int32_t OnExit() {
    if (TakeCommand()) StartWorker(ExitThread, static_cast<MemoryJob*>(nullptr));
    return 0;
}

std::int32_t OnMemory(const MemoryMessage& message) {
    if (TakeCommand()) StartWorker(MemoryThread, new MemoryJob{message.memory.hashKilobytes});
    return 0;
}

std::int32_t OnSearch(const SearchMessage& message) {
    Engine().QueueSearch(ControlRequest(message.request));
    platform::StartThread(SearchThread, nullptr, SEARCH_STACK);
    return 0;
}

std::int32_t OnStop() {
    Engine().StopSearch();
    return 0;
}

std::int32_t OnPonderHit() {
    Engine().PonderHit();
    return 0;
}

std::int32_t OnExcludeBestMove() {
    Engine().ExcludeBestMove();
    return 0;
}

std::int32_t OnProgress() {
    Engine().RequestProgress();
    return 0;
}

std::int32_t OnNewGame() {
    Engine().NewGame();
    return 0;
}

std::int32_t OnOptions(const OptionsMessage& message) {
    GetOptionRegistry().Apply(message.options);
    return 0;
}

bool EngineInitialised() {
    return Engine().engineInitialised.load() != 0;
}

}  // namespace zuva::host
