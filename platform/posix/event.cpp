// Auto-reset event with a timed wait.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/platform.h"

namespace zuva::platform {

namespace {
struct EventState {
    std::mutex mutex;
    std::condition_variable signal;
    bool set = false;
};
EventState& State(void* impl) {
    return *static_cast<EventState*>(impl);
}
}  // namespace

Event::Event() : impl_(new EventState) {}

Event::~Event() {
    delete &State(impl_);
}

void Event::Set() {
    EventState& s = State(impl_);
    // Notify under the lock: a woken waiter may destroy the event as soon as it has the lock.
    std::lock_guard<std::mutex> lock(s.mutex);
    s.set = true;
    s.signal.notify_one();
}

bool Event::Wait(std::uint32_t timeoutMs) {
    EventState& s = State(impl_);
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.signal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return s.set; }))
        return false;
    s.set = false;
    return true;
}

}  // namespace zuva::platform
