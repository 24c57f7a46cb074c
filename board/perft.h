// Counting the leaves of the move tree.
#pragma once

#include <cstdint>

#include "board/frame.h"
#include "board/history.h"

namespace zuva::board {

enum class PerftLeaves {
    Counted,  // the last ply is counted from the move list, no move made
    Made,     // every leaf is made and tested for legality: exercises MakeMove
};

// Legal move paths of the given length from f (f's hash move and killers must be clear).
std::uint64_t Perft(PlyFrame& f, int depth, const HistoryTable& history,
                    PerftLeaves leaves = PerftLeaves::Counted);

}  // namespace zuva::board
