// Material-specific endgame knowledge, chosen by the piece key sum of the signature.
#pragma once

#include <cstdint>

#include "board/material.h"
#include "board/position.h"

namespace zuva::eval {

enum EndgameKind : std::uint8_t {
    ENDGAME_NONE = 0,    // no evaluator or no configuration recognised
    ENDGAME_CORRECTION,  // value added to the material estimate; evaluation goes on
    ENDGAME_DEAD_DRAW,   // ends with 0: no side can win whatever is played
    ENDGAME_DRAW,        // ends with 0
    ENDGAME_EXACT,       // ends with value
    ENDGAME_SCALED,      // ends with the material estimate plus value, scaled
};

// The largest piece key sum the endgame dispatch lists configurations for.
constexpr int ENDGAME_KEY_SUM_LIMIT = 48;

struct EndgameOutcome {
    EndgameKind kind = ENDGAME_NONE;
    std::int32_t value = 0;          // white's view
    bool pawnEndingReached = false;  // only kings and pawns are left, and the parent had more
};

// May overwrite scale[colour].
EndgameOutcome EndgameEvaluate(const board::Position& position, const board::Position& parent,
                               int scale[2]);

}  // namespace zuva::eval
