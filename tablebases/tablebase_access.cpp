/*
 * Holds the active back end as a probe pointer, a men limit and a flag, which set-up and shut-down
 * change and search threads read through the accessors. SetupTablebases tries the outside library
 * first and otherwise starts the internal prober. The later calls branch on libraryActive to reach
 * the one it chose.
 */
#include "tablebases/tablebase_access.h"

#include <atomic>

#include "platform/platform.h"
#include "tablebases/access_library.h"
#include "tablebases/internal_prober.h"

namespace zuva::tablebases {

namespace {

constexpr std::uint32_t READY_POLL_MS = 10;

// Written by the command workers while no search runs; read by every search thread.
struct Access {
    std::atomic<ProbeFunction> probe{&InternalProbe};
    std::atomic<int> maxMen{0};
    std::atomic<bool> libraryActive{false};
    bool initialised = false;
    AccessLibrary library;
};

Access& GetAccess() {
    static Access a;
    return a;
}

void ReleaseLibrary(Access& a) {
    a.libraryActive = false;
    a.library.Release();
    a.probe.store(&InternalProbe);
}

}  // namespace

void SetupTablebases(const std::string& libraryFolder, const std::string& dataFolder) {
    Access& a = GetAccess();
    a.maxMen.store(0);
    a.initialised = true;
    a.probe.store(&InternalProbe);
    if (a.library.Load(libraryFolder)) {
        // The wait has no time limit: set-up blocks until the library reports ready, and only then
        // publishes its probe function and men limit.
        a.library.init();
        while (!a.library.isReady()) platform::SleepMs(READY_POLL_MS);
        a.probe.store(a.library.probeList);
        a.libraryActive = true;
        a.maxMen.store(a.library.maxPiece());
        return;
    }
    ReleaseLibrary(a);
    a.maxMen.store(InitInternalProber(dataFolder));
}

void RefreshTablebaseLimit() {
    Access& a = GetAccess();
    // The internal prober's limit is settled when it is set up, so there is nothing to refresh for
    // it.
    if (a.libraryActive && a.library.maxPiece) a.maxMen.store(a.library.maxPiece());
}

void TablebaseNewGame() {
    Access& a = GetAccess();
    if (a.libraryActive)
        a.library.newGame();
    else
        InternalProberNewGame();
}

void ShutdownTablebases() {
    Access& a = GetAccess();
    if (!a.initialised) return;
    // Clearing the flag makes a second call return early, so the internal prober's reference is
    // given back only once.
    a.initialised = false;
    if (a.libraryActive)
        ReleaseLibrary(a);
    else
        ShutdownInternalProber();
    a.maxMen.store(0);
}

int TablebaseMaxMen() {
    return GetAccess().maxMen.load(std::memory_order_relaxed);
}

bool AccessLibraryActive() {
    return GetAccess().libraryActive;
}

ProbeFunction ActiveProbe() {
    return GetAccess().probe.load(std::memory_order_relaxed);
}

}  // namespace zuva::tablebases
