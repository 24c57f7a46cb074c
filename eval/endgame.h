// Material-specific endgame knowledge, chosen by the piece key sum of the signature.
#pragma once

#include <cstdint>

#include "board/material.h"
#include "board/position.h"

namespace zuva::eval {

enum EndgameKind : std::uint8_t {
    kEndgameNone = 0,    // no evaluator or no configuration recognised
    kEndgameCorrection,  // value added to the material estimate; evaluation goes on
    kEndgameDeadDraw,    // ends with 0: no side can win whatever is played
    kEndgameDraw,        // ends with 0
    kEndgameExact,       // ends with value
    kEndgameScaled,      // ends with the material estimate plus value, scaled
};

// The largest piece key sum the endgame dispatch lists configurations for.
constexpr int kEndgameKeySumLimit = 48;

struct EndgameOutcome {
    EndgameKind kind = kEndgameNone;
    std::int32_t value = 0;            // white's view
    bool pawn_ending_reached = false;  // only kings and pawns are left, and the parent had more
};

// May overwrite scale[colour].
EndgameOutcome EndgameEvaluate(const board::Position& position, const board::Position& parent,
                               int scale[2]);

}  // namespace zuva::eval
