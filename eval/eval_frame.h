// The evaluation's part of a frame: what an evaluation leaves for the next ply's lazy exits.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace zuva::eval {

// The slots of a frame's evalTerms, each the evaluation's score so far from the view of the
// side that moved into the frame: what a child's lazy exits lean on.
enum EvalTerm : int {
    MATERIAL_TERM,  // material with the endgame knowledge, scaled
    PAWN_TERM,      // plus the pawn structure, scaled
    ESTIMATE_TERM,  // the whole evaluation, or its estimate when a lazy exit stopped it
    RESULT_TERM,    // what Evaluate returned: the estimate, or the bound of a lazy exit
    EVAL_TERM_COUNT,
};

// A position with the terms of its evaluation. The search's frames are EvalFrames, and so are
// the two frames a static evaluation works in.
struct EvalFrame : board::Position {
    std::int32_t evalTerms[EVAL_TERM_COUNT];
};

}  // namespace zuva::eval
