// Auto-reset event.
#include <windows.h>

#include "platform/platform.h"

namespace zuva::platform {

Event::Event() : impl_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

Event::~Event() {
    if (impl_) CloseHandle(static_cast<HANDLE>(impl_));
}

void Event::Set() {
    if (impl_) SetEvent(static_cast<HANDLE>(impl_));
}

bool Event::Wait(std::uint32_t timeoutMs) {
    return impl_ && WaitForSingleObject(static_cast<HANDLE>(impl_), timeoutMs) == WAIT_OBJECT_0;
}

}  // namespace zuva::platform
