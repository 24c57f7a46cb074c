// Marks the search puts into a move word, beside what board/ encodes there.
#pragma once

#include "board/types.h"

namespace zuva::search {

// On a move handed to SearchMove: the caller folds the result into its node itself.
constexpr board::Move MERGE_BY_CALLER = 1u << 16;
// The whole flags byte of a null move.
constexpr board::Move NULL_FLAGS = MERGE_BY_CALLER | board::NULL_MARK;
// On a frame's last move: the move is not counted towards the late-move rules below it. Every
// bit above the two squares and MERGE_BY_CALLER, so a real move never carries it whole.
constexpr board::Move UNCOUNTED_MARK = ~(board::FROM_TO_MASK | MERGE_BY_CALLER);

}  // namespace zuva::search
