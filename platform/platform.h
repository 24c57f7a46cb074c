// Operating-system services the engine needs, and nothing more.
// One interface; platform/posix and platform/win32 implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zuva::platform {

// Full path of the module (shared library or DLL) that contains this code.
std::string ModulePath();
// Full path of the loaded library (or program) that holds address, found as ModulePath() finds
// its own, so a host derives what the module derives; "" when no loaded image holds it.
std::string LibraryPathOf(const void* address);
// True when both addresses lie in one loaded library (or program).
bool SameLibrary(const void* a, const void* b);

// Milliseconds of a monotonic tick count (wraps like a 32-bit tick count).
std::uint32_t TickCount();

void SleepMs(std::uint32_t ms);
void YieldThread();

// Starts a detached thread running entry(arg) with the given stack size in bytes (on Windows the
// initial commit; POSIX reserves at least 1 MB, as Windows does, since 64-bit frames are larger).
// Returns false if the thread could not be started.
using ThreadEntry = void (*)(void* arg);
bool StartThread(ThreadEntry entry, void* arg, std::size_t stackBytes);

enum class ThreadPriority { BelowNormal, Normal };
ThreadPriority CurrentThreadPriority();
void SetCurrentThreadPriority(ThreadPriority priority);

// Auto-reset event: set() wakes one waiter, or the next wait if none is waiting.
class Event {
  public:
    Event();
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    void Set();
    // True if the event was set within timeoutMs; the event is reset by a successful wait.
    bool Wait(std::uint32_t timeoutMs);

  private:
    void* impl_;
};

// Shared libraries: nullptr on failure, with the system's reason in *why when given.
void* OpenLibrary(const std::string& path, std::string* why = nullptr);
void* FindSymbol(void* library, const char* name);
void CloseLibrary(void* library);

// Reads key of section from an INI-style settings file (section and key case-insensitive,
// value trimmed, at most 510 characters). Returns fallback when absent.
std::string ReadSetting(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& fallback);
// Full path of the host's settings file "Halvorix.ini".
std::string SettingsFilePath();

unsigned ProcessorCount();
// The most threads the engine searches with; more processors than this are left unused.
inline constexpr int MAX_THREADS = 16;

// The module's string resource id in the user's language ("" if absent): German, English,
// French, Hungarian or Spanish, else the language-neutral (Dutch) entry. Windows: ANSI code page;
// POSIX: UTF-8, the language from LC_ALL, LC_MESSAGES or LANG, English when none is set or the
// locale is the portable one ("C", "POSIX").
std::string ResourceString(unsigned id);

// The modeless initialisation window (dialog 101); not shown on POSIX.
void ShowInitDialog();
void CloseInitDialog();

// Large allocations (hash memory, frames). Tests may install a hook that makes them fail.
// On POSIX a block of 2 MB or more starts on a 2 MB boundary and asks for 2 MB pages.
void* AllocateMemory(std::size_t bytes);
void FreeMemory(void* p);
using AllocationHook = bool (*)(std::size_t bytes);  // return false to refuse
void SetAllocationHook(AllocationHook hook);
// The first 64-byte boundary at or above p: tables start on a cache line (allocate 63 more).
inline void* AlignUp64(void* p) {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<void*>((a + 63) & ~std::uintptr_t(63));
}

}  // namespace zuva::platform
