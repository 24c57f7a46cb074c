// The module's own path, its processor count and its libraries.
#include <dlfcn.h>
#include <sched.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/platform.h"

namespace zuva::platform {

std::string LibraryPathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) && info.dli_fname && info.dli_fname[0]) {
        char resolved[PATH_MAX];
        if (realpath(info.dli_fname, resolved)) return resolved;
    }
    return {};
}

bool SameLibrary(const void* a, const void* b) {
    Dl_info infoA{}, infoB{};
    return dladdr(a, &infoA) && dladdr(b, &infoB) && infoA.dli_fbase &&
           infoA.dli_fbase == infoB.dli_fbase;
}

std::string ModulePath() {
    // The address of this function lies in whatever object the platform layer was linked into.
    std::string path = LibraryPathOf(reinterpret_cast<const void*>(&ModulePath));
    if (!path.empty()) return path;
    // The main program may be reported by its bare name: ask the kernel instead.
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

unsigned ProcessorCount() {
    // The processors this process may run on, as the Windows count is for its process.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1u;
}

void* OpenLibrary(const std::string& path, std::string* why) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library && why) {
        const char* reason = dlerror();
        *why = reason ? reason : "unknown reason";
        // The caller names the path already.
        if (why->rfind(path + ": ", 0) == 0) why->erase(0, path.size() + 2);
    }
    return library;
}

void* FindSymbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

void CloseLibrary(void* library) {
    if (library) dlclose(library);
}

}  // namespace zuva::platform
