// The engine's one lock word: 0 free, 1 held, taken by atomic exchange. Its waiting forms
// differ by how long the holder keeps it: a split point's lock is held for a few
// instructions by a thread on another processor, the host interface's locks across a copy or
// a call of the host.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace zuva::platform {

// A spinning waiter's step: the pause hint, and every 64th time the processor given away, so
// that on a machine with more threads than processors the thread it waits for can run.
struct Backoff {
    std::uint32_t spins = 0;
    void operator()() {
        if (++spins % 64 == 0)
            std::this_thread::yield();
        else
            __builtin_ia32_pause();
    }
};

class SpinLock {
  public:
    SpinLock() = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    // Waiters spin with the pause hint on plain reads, so they do not fight over the cache line.
    void Lock() {
        Backoff backoff;
        while (word_.exchange(1, std::memory_order_acquire) != 0)
            while (word_.load(std::memory_order_relaxed) != 0) backoff();
    }
    // Waiters give up the time slice between plain reads.
    void LockYielding() {
        while (word_.exchange(1, std::memory_order_acquire) != 0)
            while (word_.load(std::memory_order_relaxed) != 0) std::this_thread::yield();
    }
    // The short form for locks held only a moment: retry the exchange after a yield.
    void LockShort() {
        while (word_.exchange(1, std::memory_order_acquire) != 0) std::this_thread::yield();
    }
    bool TryLock() { return word_.exchange(1, std::memory_order_acquire) == 0; }
    // Takes the lock unless giveUp() turns true first (asked before each try and while the
    // lock is held by another); then returns false without it.
    template <class GiveUp>
    bool LockUnless(GiveUp giveUp) {
        Backoff backoff;
        for (;;) {
            if (giveUp()) return false;
            if (word_.exchange(1, std::memory_order_acquire) == 0) return true;
            while (word_.load(std::memory_order_relaxed) != 0) {
                if (giveUp()) return false;
                backoff();
            }
        }
    }
    void Unlock() { word_.store(0, std::memory_order_release); }

  private:
    std::atomic<std::uint32_t> word_{0};
};

// Scope guard for the host interface's two forms.
class SpinGuard {
  public:
    explicit SpinGuard(SpinLock& lock, bool shortForm = false) : lock_(lock) {
        if (shortForm)
            lock_.LockShort();
        else
            lock_.LockYielding();
    }
    ~SpinGuard() { lock_.Unlock(); }
    SpinGuard(const SpinGuard&) = delete;
    SpinGuard& operator=(const SpinGuard&) = delete;

  private:
    SpinLock& lock_;
};

}  // namespace zuva::platform
