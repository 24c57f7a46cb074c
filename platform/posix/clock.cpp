// Tick count, sleeping and yielding.
#include <sched.h>
#include <time.h>

#include <cerrno>

#include "platform/platform.h"

namespace zuva::platform {

std::uint32_t TickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                       static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
    // Unsigned differences survive the wrap: from 4294967290 to 5 is 11 ms.
    return static_cast<std::uint32_t>(ms);
}

void SleepMs(std::uint32_t ms) {
    // 1500 ms becomes 1 s and 500000000 ns.
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted sleep leaves the remaining time in ts, so the retry sleeps only that.
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
    }
}

void YieldThread() {
    sched_yield();
}

}  // namespace zuva::platform
