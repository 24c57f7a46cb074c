// Counting the leaves of the move tree.
#pragma once

#include <cstdint>

#include "board/history.h"
#include "board/position.h"

namespace zuva::board {

enum class PerftLeaves {
    Counted,  // the last ply is counted from the move list, no move made
    Made,     // every leaf is made and tested for legality: exercises MakeMove
};

// Legal move paths of the given length from line[0]; line[1..depth] hold the positions on the
// way (in the counted mode the last ply's leaves are never made into line[depth]).
std::uint64_t Perft(Position* line, int depth, const HistoryTable& history,
                    PerftLeaves leaves = PerftLeaves::Counted);
// The same from p, with a line of its own.
std::uint64_t Perft(const Position& p, int depth, const HistoryTable& history,
                    PerftLeaves leaves = PerftLeaves::Counted);

}  // namespace zuva::board
