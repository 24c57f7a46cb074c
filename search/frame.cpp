#include "search/frame.h"

#include <cstring>

namespace zuva::search {

void ThreadFrames::Init(std::uint8_t thread_index, ThreadSlot* slot) {
    std::memset(static_cast<void*>(frames), 0, sizeof frames);
    for (int k = 0; k < kFrameCount; ++k) {
        frames[k].thread_index = thread_index;
        frames[k].frame_index = std::uint8_t(k);
        frames[k].checker = board::kNoChecker;
    }
    frames[0].thread_block = slot;
    frames[0].move_list_end = moves;
    std::memset(key_history, 0, sizeof key_history);
    for (auto& entry : current_line) entry.store(0, std::memory_order_relaxed);
    current_line[0].store(kLineEndMarker, std::memory_order_relaxed);
}

}  // namespace zuva::search
