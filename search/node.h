// The recursive search node: a fail-soft negamax alpha-beta over the thread's frames.
#pragma once

#include <cstdint>

#include "search/frame.h"
#include "search/move_marks.h"

namespace zuva::search {

// Plays move from frame into the next frame and searches it. Returns the score from the view
// of frame's side to move; NO_SCORE for an illegal move; ABORT_VALUE once stopped. Without
// MERGE_BY_CALLER in move the result is folded into frame first (MergeResult), and a cutoff
// there sets FAIL_HIGH in frame, which ends frame's move loops.
std::int32_t SearchMove(PlyFrame& frame, board::Move move);

// Folds a child's score into node c; true on a cutoff (FAIL_HIGH set).
bool MergeResult(PlyFrame& c, std::int32_t score, board::Move move);

}  // namespace zuva::search
