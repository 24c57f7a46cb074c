// Position keys (PositionKeys): one per piece code and square, one per value of state &
// KEYED_STATE.
#pragma once

#include <cstdint>

namespace zuva::board {

// Hidden like the tables of board/tables.h: reached directly, not through the offset table.
#if defined(__ELF__)
#pragma GCC visibility push(hidden)
#endif
extern const std::uint64_t PIECE_KEYS[14][64];  // codes 0 and 1 are zero rows
extern const std::uint64_t STATE_KEYS[32];
#if defined(__ELF__)
#pragma GCC visibility pop
#endif

}  // namespace zuva::board
