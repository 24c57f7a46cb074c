// The four request slots between the host's search command and the search command threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "control/search_request.h"

namespace zuva::control {

// A request as its search command thread takes it out of the ring.
struct TakenRequest {
    int slot = 0;
    std::uint64_t number = 0;   // 1 for the first request ever queued
    bool newGameFirst = false;  // a new game came between this request and the one before
};

class RequestRing {
  public:
    static constexpr int SIZE = 4;

    // Copies the request into the next slot and clears its cancel bit. A slot is reused four
    // requests later, also when its request has not started yet.
    int Push(const SearchRequest& request) {
        std::lock_guard<std::mutex> guard(lock_);
        writeIndex_ = (writeIndex_ + 1) % SIZE;
        slots_[writeIndex_] = request;
        newGameFirst_[writeIndex_] = newGamePending_;
        newGamePending_ = false;
        cancelMask_.fetch_and(~(1u << writeIndex_));
        pushed_.fetch_add(1);
        return writeIndex_;
    }

    // The next slot in ring order, copied into out: the host may refill the slot while the
    // search runs.
    TakenRequest Take(SearchRequest& out) {
        std::lock_guard<std::mutex> guard(lock_);
        readIndex_ = (readIndex_ + 1) % SIZE;
        out = slots_[readIndex_];
        TakenRequest t{readIndex_, taken_.fetch_add(1) + 1, newGameFirst_[readIndex_]};
        newGameFirst_[readIndex_] = false;
        return t;
    }

    // A new game to be carried out before the next request that is queued.
    void NewGameBeforeNext() {
        std::lock_guard<std::mutex> guard(lock_);
        newGamePending_ = true;
    }

    // Requests queued and not yet taken by their thread.
    std::uint64_t Waiting() const {
        const std::uint64_t taken = taken_.load();  // first: never more than pushed
        return pushed_.load() - taken;
    }
    std::uint64_t Pushed() const { return pushed_.load(); }

    bool Cancelled(int slot) const { return cancelMask_.load() & (1u << slot); }
    void CancelAll() { cancelMask_.store(~0u); }

  private:
    std::mutex lock_;
    SearchRequest slots_[SIZE];
    bool newGameFirst_[SIZE] = {};
    bool newGamePending_ = false;
    int writeIndex_ = 0;
    int readIndex_ = 0;
    std::atomic<std::uint32_t> cancelMask_{0};
    std::atomic<std::uint64_t> pushed_{0};
    std::atomic<std::uint64_t> taken_{0};
};

}  // namespace zuva::control
