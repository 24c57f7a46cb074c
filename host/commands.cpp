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
using control::controller;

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

void waitForSearch(Controller& c) {
    while (c.searchBusy.load()) platform::sleepMs(COMMAND_POLL_MS);
}

// The engine is free again before the host hears that the command is done, so that a command
// sent on receipt of the signal is not dropped as arriving while this one runs.
void finishCommand(Controller& c, control::Signal s) {
    c.commandBusy.store(0);
    hostReports().signal(s);
}

// The caller holds the command flag, so no search can start: a search thread or a new game
// that takes the search flag meanwhile sees the command flag and gives the flag back at once.
// Waiting for that, instead of giving up, keeps a shut-down from leaving the tables allocated.
void uninitialiseEngine(Controller& c) {
    waitForSearch(c);
    if (!c.engineInitialised.load()) return;
    c.closeTablebases();
    c.uninitialise();
    c.engineInitialised.exchange(0);
}

void initThread(void* arg) {
    std::unique_ptr<InitJob> job(static_cast<InitJob*>(arg));
    Controller& c = controller();
    waitForSearch(c);
    // Here and not in the handler: the report lock may be held by a worker that is calling
    // the host, and the host may be initialising from inside its report function.
    reports().connect(job->reportFunction, job->reportContext, job->outboundKey);
    if (c.engineInitialised.load() || c.engineInitialised.exchange(1) == 1) {
        hostReports().status(control::StatusCode::AlreadyInitialised, control::StatusOrigin::None);
        finishCommand(c, control::Signal::InitialisationFinished);
        return;
    }
    try {
        c.setThreadSlots(static_cast<int>(
            std::min<unsigned>(platform::processorCount(), platform::MAX_THREADS)));
        c.sizeHash(job->hashKilobytes);
        c.setupEngine();
        if (!c.allocateHash()) {
            hostReports().status(control::StatusCode::NoHashMemory, control::StatusOrigin::None);
            uninitialiseEngine(c);
        } else {
            c.markTablesClean();
            c.newGameHandled.store(true);
            c.setInitialPosition();
            platform::showInitDialog();
            c.openTablebases(job->libraryFolder, job->dataFolder);
            platform::closeInitDialog();
            c.startReporter();
        }
    } catch (...) {
        hostReports().status(control::StatusCode::Exception, control::StatusOrigin::Command);
    }
    finishCommand(c, control::Signal::InitialisationFinished);
}

void exitThread(void*) {
    Controller& c = controller();
    waitForSearch(c);
    c.stopReporter();
    uninitialiseEngine(c);
    finishCommand(c, control::Signal::ShutdownFinished);
}

void memoryThread(void* arg) {
    std::unique_ptr<MemoryJob> job(static_cast<MemoryJob*>(arg));
    Controller& c = controller();
    waitForSearch(c);
    if (c.engineInitialised.load()) {
        try {
            c.sizeHash(job->hashKilobytes);
            if (c.allocateHash())
                c.markTablesClean();
            else
                hostReports().status(control::StatusCode::NoHashMemory,
                                     control::StatusOrigin::None);
        } catch (...) {
            hostReports().status(control::StatusCode::Exception, control::StatusOrigin::Command);
            c.engineInitialised.exchange(0);
        }
    }
    finishCommand(c, control::Signal::MemoryFinished);
}

void searchThread(void*) {
    controller().runSearchCommand();
}

// The handlers' view of search control, bound to this module's reports on first use.
Controller& engine() {
    static Controller& bound = []() -> Controller& {
        controller().setSink(&hostReports());
        return controller();
    }();
    return bound;
}

// An initialisation, shut-down or memory command that comes while one of them runs is dropped.
bool takeCommand() {
    return engine().commandBusy.exchange(1) == 0;
}

template <typename Job>
void startWorker(void (*worker)(void*), Job* job) {
    if (!platform::startThread(worker, job, COMMAND_STACK)) {
        delete job;
        engine().commandBusy.store(0);
    }
}

}  // namespace

std::int32_t onInit(const InitMessage& message) {
    if (!takeCommand()) return 0;
    // The inbound key at once: the host's next message is scrambled with it. The outbound
    // link goes to the worker, which takes it over before its first report.
    const HostLinkRecord& link = message.hostLink;
    engineChannel().inboundKey = ChannelKey::fromSeed(link.inboundSeed);
    outboundKey() = ChannelKey::fromSeed(link.outboundSeed);
    auto* job = new InitJob{reinterpret_cast<HostReportFunction>(link.reportFunction.address),
                            link.reportFunction.context,
                            outboundKey(),
                            message.memory.hashKilobytes,
                            link.libraryFolder.str(),
                            message.folder.dataFolder.str()};
    startWorker(initThread, job);
    return 0;
}

std::int32_t onExit() {
    if (takeCommand()) startWorker(exitThread, static_cast<MemoryJob*>(nullptr));
    return 0;
}

std::int32_t onMemory(const MemoryMessage& message) {
    if (takeCommand()) startWorker(memoryThread, new MemoryJob{message.memory.hashKilobytes});
    return 0;
}

std::int32_t onSearch(const SearchMessage& message) {
    engine().queueSearch(controlRequest(message.request));
    platform::startThread(searchThread, nullptr, SEARCH_STACK);
    return 0;
}

std::int32_t onStop() {
    engine().stopSearch();
    return 0;
}

std::int32_t onPonderHit() {
    engine().ponderHit();
    return 0;
}

std::int32_t onExcludeBestMove() {
    engine().excludeBestMove();
    return 0;
}

std::int32_t onProgress() {
    engine().requestProgress();
    return 0;
}

std::int32_t onNewGame() {
    engine().newGame();
    return 0;
}

std::int32_t onOptions(const OptionsMessage& message) {
    optionRegistry().apply(message.options);
    return 0;
}

bool engineInitialised() {
    return engine().engineInitialised.load() != 0;
}

}  // namespace zuva::host
