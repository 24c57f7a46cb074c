// Material-specific endgame knowledge, chosen by the piece key sum of the signature.
#pragma once

#include <cstdint>

#include "board/frame.h"
#include "board/material.h"

namespace zuva::eval {

enum EndgameKind : std::uint8_t {
    kEndgameNone = 0,    // no evaluator or no configuration recognised
    kEndgameCorrection,  // value added to the material estimate; evaluation goes on
    kEndgameDeadDraw,    // ends with 0; depth -2 and the passed-pawn-push mark on the frame
    kEndgameDraw,        // ends with 0; depth halved when the material just changed
    kEndgameExact,       // ends with value
    kEndgameScaled,      // ends with the material estimate plus value, scaled
};

// The largest piece key sum the endgame dispatch lists configurations for.
constexpr int kEndgameKeySumLimit = 48;

struct EndgameOutcome {
    EndgameKind kind = kEndgameNone;
    std::int32_t value = 0;  // white's view
};

// May overwrite scale[colour]; may set the frame's node_flags (a pawn ending just arose).
// The frame's side effects of the ending exits are applied by the caller.
EndgameOutcome EndgameEvaluate(board::PlyFrame& frame, const board::PlyFrame& parent, int scale[2]);

}  // namespace zuva::eval
