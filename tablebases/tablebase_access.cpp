#include "tablebases/tablebase_access.h"

#include <atomic>

#include "platform/platform.h"
#include "tablebases/access_library.h"
#include "tablebases/internal_prober.h"

namespace zuva::tablebases {

namespace {

constexpr std::uint32_t kReadyPollMs = 10;

// Written by the command workers while no search runs; read by every search thread.
struct Access {
    std::atomic<ProbeFunction> probe{&internalProbe};
    std::atomic<int> maxMen{0};
    std::atomic<bool> libraryActive{false};
    bool initialised = false;
    AccessLibrary library;
};

Access& access() {
    static Access a;
    return a;
}

void releaseLibrary(Access& a) {
    a.libraryActive = false;
    a.library.release();
    a.probe.store(&internalProbe);
}

}  // namespace

void setupTablebases(const std::string& libraryFolder, const std::string& dataFolder) {
    Access& a = access();
    a.maxMen.store(0);
    a.initialised = true;
    a.probe.store(&internalProbe);
    if (a.library.load(libraryFolder)) {
        a.library.init();
        while (!a.library.isReady()) platform::sleepMs(kReadyPollMs);
        a.probe.store(a.library.probeList);
        a.libraryActive = true;
        a.maxMen.store(a.library.maxPiece());
        return;
    }
    releaseLibrary(a);
    a.maxMen.store(initInternalProber(dataFolder));
}

void refreshTablebaseLimit() {
    Access& a = access();
    if (a.libraryActive && a.library.maxPiece) a.maxMen.store(a.library.maxPiece());
}

void tablebaseNewGame() {
    Access& a = access();
    if (a.libraryActive)
        a.library.newGame();
    else
        internalProberNewGame();
}

void shutdownTablebases() {
    Access& a = access();
    if (!a.initialised) return;
    a.initialised = false;
    if (a.libraryActive)
        releaseLibrary(a);
    else
        shutdownInternalProber();
    a.maxMen.store(0);
}

int tablebaseMaxMen() {
    return access().maxMen.load(std::memory_order_relaxed);
}

bool accessLibraryActive() {
    return access().libraryActive;
}

ProbeFunction activeProbe() {
    return access().probe.load(std::memory_order_relaxed);
}

}  // namespace zuva::tablebases
