// A plain fixed-depth root loop over one thread, for tests and the benchmark.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/root.h"
#include "search/context.h"
#include "search/root_moves.h"

namespace zuva::search {

struct FixedDepthResult {
    board::Move bestMove = 0;  // 0 when the root has no legal move
    std::int32_t score = 0;    // side to move's view
    int depth = 0;             // last completed iteration
    std::uint64_t nodes = 0;
};

// Deepens from 1 to depth plies; each iteration searches every root move with the full
// window, the previous best first. Stops early when search control asks.
FixedDepthResult SearchFixedDepth(SearchContext& ctx, ThreadFrames& thread0, board::RootState& root,
                                  RootMoveList& list, int depth);

}  // namespace zuva::search
