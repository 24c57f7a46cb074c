#include "search/frame.h"

#include <cstring>

namespace zuva::search {

void ThreadFrames::Init(std::uint8_t threadIndex, ThreadSlot* slot) {
    std::memset(static_cast<void*>(frames), 0, sizeof frames);
    for (int k = 0; k < FRAME_COUNT; ++k) {
        frames[k].threadIndex = threadIndex;
        frames[k].frameIndex = std::uint8_t(k);
        frames[k].threadBlock = slot;  // the thread's own: no move needs to copy it
        frames[k].checker = board::NO_CHECKER;
    }
    frames[0].moveListEnd = moves;
    std::memset(keyHistory, 0, sizeof keyHistory);
    for (auto& entry : currentLine) entry.store(0, std::memory_order_relaxed);
    currentLine[0].store(LINE_END_MARKER, std::memory_order_relaxed);
}

}  // namespace zuva::search
