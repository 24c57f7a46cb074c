// Preparing the search state before every search.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/root.h"
#include "search/context.h"
#include "search/root_moves.h"

namespace zuva::search {

// Binds a thread's frames to its slot: frame 0 gets the slot and, for thread 0, split block 0.
void AttachThread(SearchContext& ctx, int index, ThreadFrames& frames);

// Prepares the root moves, fixes the null-move setting for the search, caps the root's halfmove
// clock at 100, clears node counts, split points, best and hash moves and killers. Returns the
// root's starting best score: its static evaluation from the side to move's view.
std::int32_t BeginSearch(SearchContext& ctx, ThreadFrames& thread0, board::RootState& root,
                         RootMoveList& list);

}  // namespace zuva::search
