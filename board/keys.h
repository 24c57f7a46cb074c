// Position keys (PositionKeys): one per piece code and square, one per value of state &
// KEYED_STATE.
#pragma once

#include <cstdint>

#include "board/hidden_tables.h"

namespace zuva::board {

ZUVA_BEGIN_HIDDEN_TABLES
extern const std::uint64_t PIECE_KEYS[14][64];  // codes 0 and 1 are zero rows
extern const std::uint64_t STATE_KEYS[32];
ZUVA_END_HIDDEN_TABLES

}  // namespace zuva::board
