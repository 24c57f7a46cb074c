/*
 * Copies entries with separate relaxed loads, so a line that changes meanwhile can come out as a
 * mix of old and new moves.
 */
#include "control/current_line.h"

#include "search/frame.h"

namespace zuva::control {

int TakeCurrentLine(const std::atomic<std::uint32_t>* line, int capacity, board::Move* out) {
    int n = 0;
    while (n < capacity) {
        const std::uint32_t entry = line[n].load(std::memory_order_relaxed);
        if (entry == 0 || search::IsLineEnd(entry)) break;  // 0: a null move, not shown
        out[n++] = entry;
    }
    return n;
}

}  // namespace zuva::control
