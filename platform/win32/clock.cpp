// Tick count, sleeping and yielding.
#include <windows.h>

#include "platform/platform.h"

namespace zuva::platform {

std::uint32_t TickCount() {
    return GetTickCount();
}

void SleepMs(std::uint32_t ms) {
    Sleep(ms);
}

void YieldThread() {
    Sleep(0);
}

}  // namespace zuva::platform
