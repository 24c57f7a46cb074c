#include "platform/spin_lock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zuva::platform {
namespace {

// Every waiting form keeps the others out: four threads' increments of a plain counter under
// the lock all land, and a held lock refuses TryLock until it is released.
TEST(SpinLock, EachWaitingFormExcludesTheOthers) {
    using Form = void (SpinLock::*)();
    const struct {
        const char* name;
        Form lock;
    } forms[] = {
        {"pause", &SpinLock::Lock},
        {"yielding", &SpinLock::LockYielding},
        {"short", &SpinLock::LockShort},
    };
    constexpr int THREADS = 4, ROUNDS = 20000;
    for (const auto& form : forms) {
        SpinLock lock;
        long counter = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < ROUNDS; ++i) {
                    (lock.*form.lock)();
                    ++counter;
                    lock.Unlock();
                }
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(counter, long{THREADS} * ROUNDS) << form.name;

        (lock.*form.lock)();
        EXPECT_FALSE(lock.TryLock()) << form.name;
        lock.Unlock();
        EXPECT_TRUE(lock.TryLock()) << form.name;
        lock.Unlock();
    }
}

}  // namespace
}  // namespace zuva::platform
