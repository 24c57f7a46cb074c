#include "control/current_line.h"

namespace zuva::control {

namespace {

bool emptyEntry(std::uint32_t entry) {
    return entry == 0 || (entry & 0xC0) != 0 || (entry & 0xC000) != 0;
}

}  // namespace

int takeCurrentLine(const std::atomic<std::uint32_t>* line, int capacity, board::Move* out) {
    int n = 0;
    while (n < capacity) {
        const std::uint32_t entry = line[n].load(std::memory_order_relaxed);
        if (emptyEntry(entry)) break;
        out[n++] = entry;
    }
    return n;
}

}  // namespace zuva::control
