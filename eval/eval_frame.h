// The evaluation's part of a frame: what an evaluation leaves for the next ply's lazy exits.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace zuva::eval {

// The slots of a frame's eval_terms, each the evaluation's score so far from the view of the
// side that moved into the frame: what a child's lazy exits lean on.
enum EvalTerm : int {
    kMaterialTerm,  // material with the endgame knowledge, scaled
    kPawnTerm,      // plus the pawn structure, scaled
    kEstimateTerm,  // the whole evaluation, or its estimate when a lazy exit stopped it
    kResultTerm,    // what Evaluate returned: the estimate, or the bound of a lazy exit
    kEvalTermCount,
};

// A position with the terms of its evaluation. The search's frames are EvalFrames, and so are
// the two frames a static evaluation works in.
struct EvalFrame : board::Position {
    std::int32_t eval_terms[kEvalTermCount];
};

}  // namespace zuva::eval
