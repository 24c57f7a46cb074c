// The line thread 0 is searching, as the reporting thread sends it.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/types.h"

namespace zuva::control {

// Takes the moves of `line` from ply 0, at most `capacity`. The line ends at its
// first empty entry: the end marker and the fill of a new iteration (a top bit of the from or to
// byte set), or the zero a null move leaves at its ply. Returns the number of moves taken.
int TakeCurrentLine(const std::atomic<std::uint32_t>* line, int capacity, board::Move* out);

}  // namespace zuva::control
