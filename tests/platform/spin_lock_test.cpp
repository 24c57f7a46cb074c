#include "platform/spin_lock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zuva::platform {
namespace {

// Every waiting form keeps the others out: four threads' increments of a plain counter under
// the lock all land, and a held lock refuses TryLock until it is released.
TEST(SpinLock, EachWaitingFormExcludesTheOthers) {
    using Form = void (*)(SpinLock&);
    const struct {
        const char* name;
        Form lock;
    } forms[] = {
        {"pause", [](SpinLock& l) { l.Lock(); }},
        {"yielding", [](SpinLock& l) { l.LockYielding(); }},
        {"short", [](SpinLock& l) { l.LockShort(); }},
        {"unless", [](SpinLock& l) { EXPECT_TRUE(l.LockUnless([] { return false; })); }},
    };
    constexpr int THREADS = 4, ROUNDS = 20000;
    for (const auto& form : forms) {
        SpinLock lock;
        long counter = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < ROUNDS; ++i) {
                    form.lock(lock);
                    ++counter;
                    lock.Unlock();
                }
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(counter, long{THREADS} * ROUNDS) << form.name;

        form.lock(lock);
        EXPECT_FALSE(lock.TryLock()) << form.name;
        lock.Unlock();
        EXPECT_TRUE(lock.TryLock()) << form.name;
        lock.Unlock();
    }
}

// The joiner's form gives up only when told, while the lock is busy or before it tries, and
// then does not hold it.
TEST(SpinLock, LockUnlessGivesUpWithoutTakingTheLock) {
    SpinLock lock;
    EXPECT_FALSE(lock.LockUnless([] { return true; }));
    EXPECT_TRUE(lock.TryLock()) << "a refusal leaves the lock free";
    int asked = 0;
    EXPECT_FALSE(lock.LockUnless([&asked] { return ++asked == 100; }))
        << "a held lock is waited for until the caller gives up";
    EXPECT_EQ(asked, 100);
    lock.Unlock();
    EXPECT_TRUE(lock.LockUnless([] { return false; }));
    EXPECT_FALSE(lock.TryLock());
    lock.Unlock();
}

}  // namespace
}  // namespace zuva::platform
