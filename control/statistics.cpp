#include "control/statistics.h"

#include <algorithm>

namespace zuva::control {

std::uint64_t NormaliseStatistics(const std::uint32_t* counters, std::uint16_t* table) {
    std::uint64_t total = 0;
    for (int i = 0; i < STATISTICS_ENTRIES; ++i) total += counters[i];
    if (total == 0) return 0;
    // Engine order pawn, knight, bishop, rook, queen, king; the host's is king, queen, knight,
    // bishop, rook, pawn.
    static constexpr int HOST_PIECE[6] = {5, 2, 3, 4, 1, 0};
    for (int i = 0; i < STATISTICS_ENTRIES; ++i) {
        const std::uint64_t c = counters[i];
        const std::uint64_t v =
            c == 0 ? 0 : std::min<std::uint64_t>((c * 100000 + total / 2) / total, 65535);
        const int code = i / 4096, type = code / 2, colour = code % 2;
        table[(HOST_PIECE[type] + 6 * colour) * 4096 + i % 4096] = static_cast<std::uint16_t>(v);
    }
    return total;
}

}  // namespace zuva::control
