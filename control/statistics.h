// The move statistics as the host sees them: each counter's share of all, in units of 1/100000.
#pragma once

#include <cstdint>

namespace zuva::control {

inline constexpr int STATISTICS_PIECES = 12;
inline constexpr int STATISTICS_ENTRIES = STATISTICS_PIECES * 64 * 64;

// counters are indexed by (engine piece code - 2, from, to); table by (host piece index +
// 6 for black, from, to). Returns the sum of the counters; the table is written only when it
// is not zero.
std::uint64_t NormaliseStatistics(const std::uint32_t* counters, std::uint16_t* table);

}  // namespace zuva::control
