// Marks the search puts into a move word, beside what board/ encodes there.
#pragma once

#include "board/types.h"

namespace zuva::search {

// On a move handed to SearchMove: the caller folds the result into its node itself.
constexpr board::Move kMergeByCaller = 1u << 16;
// The whole flags byte of a null move.
constexpr board::Move kNullFlags = kMergeByCaller | board::kNullMark;
// On a frame's last move: the move is not counted towards the late-move rules below it. Every
// bit above the two squares and kMergeByCaller, so a real move never carries it whole.
constexpr board::Move kUncountedMark = ~(board::kFromToMask | kMergeByCaller);

}  // namespace zuva::search
