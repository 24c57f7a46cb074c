#include "platform/spin_lock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zuva::platform {
namespace {

// Every waiting form keeps the others out: four threads' increments of a plain counter under
// the lock all land, and a held lock refuses tryLock until it is released.
TEST(SpinLock, EachWaitingFormExcludesTheOthers) {
    using Form = void (SpinLock::*)();
    const struct {
        const char* name;
        Form lock;
    } forms[] = {
        {"pause", &SpinLock::lock},
        {"yielding", &SpinLock::lockYielding},
        {"short", &SpinLock::lockShort},
    };
    constexpr int kThreads = 4, kRounds = 20000;
    for (const auto& form : forms) {
        SpinLock lock;
        long counter = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < kRounds; ++i) {
                    (lock.*form.lock)();
                    ++counter;
                    lock.unlock();
                }
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(counter, long{kThreads} * kRounds) << form.name;

        (lock.*form.lock)();
        EXPECT_FALSE(lock.tryLock()) << form.name;
        lock.unlock();
        EXPECT_TRUE(lock.tryLock()) << form.name;
        lock.unlock();
    }
}

}  // namespace
}  // namespace zuva::platform
