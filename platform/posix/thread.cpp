// Detached threads with an explicit stack size, and thread priority.
#include <limits.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/platform.h"

namespace zuva::platform {

namespace {

struct Start {
    ThreadEntry entry;
    void* arg;
};

void* Run(void* p) {
    Start start = *static_cast<Start*>(p);
    delete static_cast<Start*>(p);
    start.entry(start.arg);
    return nullptr;
}

// On Windows the size given to a thread start is its initial commit; the reservation is never
// below the program's default (1 MB). Reserve the same here, so the 64-bit build, whose frames
// are larger, has at least the room the 32-bit module had.
constexpr std::size_t MIN_RESERVE = std::size_t{1} << 20;

std::size_t StackReserve(std::size_t requested) {
    std::size_t bytes = requested < MIN_RESERVE ? MIN_RESERVE : requested;
    long page = sysconf(_SC_PAGESIZE);
    std::size_t p = page > 0 ? static_cast<std::size_t>(page) : 4096;
    return (bytes + p - 1) / p * p;
}

// Linux gives each thread its own nice value; the main thread's stands for the process.
int NiceOf(pid_t id) {
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(id));
    return nice == -1 && errno != 0 ? 0 : nice;
}

pid_t CurrentTid() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

}  // namespace

bool StartThread(ThreadEntry entry, void* arg, std::size_t stackBytes) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    bool ok = pthread_attr_setstacksize(&attr, StackReserve(stackBytes)) == 0 &&
              pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0;
    Start* start = ok ? new (std::nothrow) Start{entry, arg} : nullptr;
    pthread_t thread;
    ok = start && pthread_create(&thread, &attr, Run, start) == 0;
    if (!ok) delete start;
    pthread_attr_destroy(&attr);
    return ok;
}

ThreadPriority CurrentThreadPriority() {
    return NiceOf(CurrentTid()) > NiceOf(getpid()) ? ThreadPriority::BelowNormal
                                                   : ThreadPriority::Normal;
}

// Below normal is one step nicer than the process. Returning to normal may be refused to
// unprivileged users; the thread then stays one step nicer, which is harmless.
void SetCurrentThreadPriority(ThreadPriority priority) {
    int base = NiceOf(getpid());
    int nice = priority == ThreadPriority::BelowNormal ? base + 1 : base;
    setpriority(PRIO_PROCESS, static_cast<id_t>(CurrentTid()), nice);
}

}  // namespace zuva::platform
