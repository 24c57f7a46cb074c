#include <atomic>
#include <cstdlib>

#ifndef _WIN32
#include <sys/mman.h>
#endif

#include "platform/platform.h"

namespace zuva::platform {

namespace {
std::atomic<AllocationHook> allocationHook{nullptr};
}

void* allocateMemory(std::size_t bytes) {
    AllocationHook hook = allocationHook.load();
    if (hook && !hook(bytes)) return nullptr;
#ifndef _WIN32
    // The hash tables are probed at random: on 2 MB pages most probes miss the cache but not
    // the address translation. free() releases this block like any other.
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (bytes >= kHugePage) {
        void* p = nullptr;
        if (posix_memalign(&p, kHugePage, bytes) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
        madvise(p, bytes, MADV_HUGEPAGE);
#endif
        return p;
    }
#endif
    return std::malloc(bytes);
}

void freeMemory(void* p) {
    std::free(p);
}

void setAllocationHook(AllocationHook hook) {
    allocationHook.store(hook);
}

}  // namespace zuva::platform
