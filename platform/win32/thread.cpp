// Threads from the run-time library's start with a stack size, and thread priority.
#include <process.h>
#include <windows.h>

#include <new>

#include "platform/platform.h"

namespace zuva::platform {

namespace {
struct Start {
    ThreadEntry entry;
    void* arg;
};

unsigned __stdcall Run(void* p) {
    Start start = *static_cast<Start*>(p);
    delete static_cast<Start*>(p);
    start.entry(start.arg);
    return 0;
}
}  // namespace

bool StartThread(ThreadEntry entry, void* arg, std::size_t stackBytes) {
    Start* start = new (std::nothrow) Start{entry, arg};
    if (!start) return false;
    uintptr_t handle =
        _beginthreadex(nullptr, static_cast<unsigned>(stackBytes), Run, start, 0, nullptr);
    if (handle == 0) {
        delete start;
        return false;
    }
    CloseHandle(reinterpret_cast<HANDLE>(handle));  // detached: the thread ends itself
    return true;
}

ThreadPriority CurrentThreadPriority() {
    return GetThreadPriority(GetCurrentThread()) < THREAD_PRIORITY_NORMAL
               ? ThreadPriority::BelowNormal
               : ThreadPriority::Normal;
}

void SetCurrentThreadPriority(ThreadPriority priority) {
    SetThreadPriority(GetCurrentThread(), priority == ThreadPriority::BelowNormal
                                              ? THREAD_PRIORITY_BELOW_NORMAL
                                              : THREAD_PRIORITY_NORMAL);
}

}  // namespace zuva::platform
