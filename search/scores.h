// The score scale of the search: 1/256 pawn, from the side to move's view.
#pragma once

#include <cstdint>

#include "board/types.h"

namespace zuva::search {

// The ends of the scale are the board's: a fresh frame's window is (NO_SCORE, MATE_VALUE).
using board::MATE_VALUE;
using board::NO_SCORE;
constexpr std::int32_t MATED_LIMIT = -28680;  // at or below: being mated, one step per level
using board::MATE_STEP;
constexpr std::int32_t MATE_SCORE_LIMIT = 24576;  // beyond it: mate or tablebase scores
constexpr std::int32_t ABORT_VALUE = INT32_MIN;
constexpr std::int32_t DRAW_SCORE = 0;
constexpr int MAX_PLY = 95;

// Mate in n moves for the side to move, and mated after n more moves of the opponent.
constexpr std::int32_t MateIn(int n) {
    return MATE_VALUE - MATE_STEP * n;
}
constexpr std::int32_t MatedIn(int n) {
    return -MATE_VALUE + MATE_STEP * (n + 1);
}
constexpr bool IsMateScore(std::int32_t s) {
    return s > MATE_SCORE_LIMIT || s < -MATE_SCORE_LIMIT;
}

// The exit step of every node: being-mated scores move one step towards zero, and a node
// that found no legal move at all (still at NO_SCORE or -MATE_VALUE) ends as draw or mate.
constexpr std::int32_t MateDistanceStep(std::int32_t best) {
    if (best <= MATED_LIMIT) {
        best += MATE_STEP;
        if (best <= -MATE_VALUE) best = DRAW_SCORE;
    }
    return best;
}

}  // namespace zuva::search
