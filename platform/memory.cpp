#include <atomic>
#include <cstdlib>

#ifndef _WIN32
#include <sys/mman.h>
#endif

#include "platform/platform.h"

namespace zuva::platform {

namespace {
std::atomic<AllocationHook> CurrentAllocationHook{nullptr};
}

void* AllocateMemory(std::size_t bytes) {
    AllocationHook hook = CurrentAllocationHook.load();
    if (hook && !hook(bytes)) return nullptr;
#ifndef _WIN32
    // The hash tables are probed at random: on 2 MB pages most probes miss the cache but not
    // the address translation. free() releases this block like any other.
    constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;
    if (bytes >= HUGE_PAGE) {
        void* p = nullptr;
        if (posix_memalign(&p, HUGE_PAGE, bytes) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
        madvise(p, bytes, MADV_HUGEPAGE);
#endif
        return p;
    }
#endif
    return std::malloc(bytes);
}

void FreeMemory(void* p) {
    std::free(p);
}

void SetAllocationHook(AllocationHook hook) {
    CurrentAllocationHook.store(hook);
}

}  // namespace zuva::platform
