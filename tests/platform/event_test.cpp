#include <gtest/gtest.h>

#include <atomic>

#include "platform/platform.h"

namespace zuva::platform {
namespace {

TEST(Event, TimedWaitExpiresWhenNotSet) {
    Event event;
    std::uint32_t start = TickCount();
    EXPECT_FALSE(event.Wait(60));
    std::uint32_t elapsed = TickCount() - start;
    EXPECT_GE(elapsed, 59u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(Event, SetBeforeWaitIsKeptOnceThenReset) {
    Event event;
    event.Set();
    event.Set();  // auto-reset: a second set before the wait is not counted twice
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(Event, SetFromAnotherThreadWakesTheWaiter) {
    struct Shared {
        Event go, done;
    } shared;
    ASSERT_TRUE(StartThread(
        [](void* p) {
            auto* s = static_cast<Shared*>(p);
            if (s->go.Wait(5000)) s->done.Set();
        },
        &shared, 0x4000));
    SleepMs(20);
    std::uint32_t start = TickCount();
    shared.go.Set();
    EXPECT_TRUE(shared.done.Wait(5000));
    EXPECT_LT(TickCount() - start, 2000u);
}

}  // namespace
}  // namespace zuva::platform
