#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>

#include "platform/platform.h"

namespace zuva::platform {
namespace {

struct Probe {
    std::size_t stackSize = 0;
    ThreadPriority before = ThreadPriority::BelowNormal;
    ThreadPriority lowered = ThreadPriority::Normal;
    unsigned char checksum = 0;
    Event done;
};

// Touches most of the requested stack, as a deep search would.
unsigned char UseStack(std::size_t bytes) {
    volatile unsigned char block[1024];
    std::memset(const_cast<unsigned char*>(block), static_cast<int>(bytes & 0xff), sizeof block);
    return bytes <= sizeof block
               ? block[0]
               : static_cast<unsigned char>(block[7] + UseStack(bytes - sizeof block));
}

void RunProbe(void* p) {
    auto* probe = static_cast<Probe*>(p);
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &probe->stackSize);
        pthread_attr_destroy(&attr);
    }
    probe->checksum = UseStack(0xc000);
    probe->before = CurrentThreadPriority();
    SetCurrentThreadPriority(ThreadPriority::BelowNormal);
    probe->lowered = CurrentThreadPriority();
    probe->done.Set();
}

TEST(Thread, GetsAtLeastTheStackItAskedFor) {
    // The stack sizes the engine's threads use, and one above the minimum reservation.
    for (std::size_t bytes : {std::size_t{0x2000}, std::size_t{0x10000}, std::size_t{0x300000}}) {
        Probe p;
        ASSERT_TRUE(StartThread(RunProbe, &p, bytes));
        ASSERT_TRUE(p.done.Wait(10000)) << bytes;
        EXPECT_GE(p.stackSize, bytes);
        EXPECT_GE(p.stackSize, std::size_t{0x10000}) << "room for 64-bit frames";
    }
}

TEST(Thread, PriorityIsPerThread) {
    Probe p;
    ASSERT_TRUE(StartThread(RunProbe, &p, 0x10000));
    ASSERT_TRUE(p.done.Wait(10000));
    EXPECT_EQ(p.before, ThreadPriority::Normal);
    EXPECT_EQ(p.lowered, ThreadPriority::BelowNormal);
    EXPECT_EQ(CurrentThreadPriority(), ThreadPriority::Normal) << "the caller is untouched";
}

}  // namespace
}  // namespace zuva::platform
