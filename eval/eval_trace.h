// What each term group contributed to one evaluation, per colour (for `zuva eval`).
#pragma once

#include <cstdint>

#include "eval/eval_frame.h"
#include "eval/evaluate.h"
#include "eval/pawn_hash.h"

namespace zuva::eval {

enum EvalGroup {
    GROUP_PAWNS,  // the pawn stage (units of 8; counted only when the entry was computed)
    GROUP_LEVERS,
    GROUP_KNIGHTS,
    GROUP_BISHOPS,
    GROUP_BISHOP_PAIR,
    GROUP_ROOKS,
    GROUP_QUEENS,
    GROUP_KINGS,
    GROUP_HANGING,
    GROUP_BLOCKADE,
    GROUP_PASSED,
    GROUP_COUNT
};

const char* EvalGroupName(int group);

struct EvalTrace {
    int group[GROUP_COUNT][2] = {};  // own view, units of 8 score points
    int phase = 0;
    // material weighted by the phase, with the endgame correction, before the colour scales
    // (mover's view)
    int phasedMaterial = 0;
    int scaleStart[2] = {};
    int scaleFinal[2] = {};
    int endgameKind = 0;   // EndgameKind of the dispatch, 0 none
    int endgameValue = 0;  // white's view
    int pieceAcc = 0;      // signed byte accumulator (white's view)
    int pieceFiles = 0;    // per-file counters' sum as a signed byte
    int passedSum = 0;     // sum of the passed-pawn bytes
};

// Evaluate against an open window, with the trace filled in.
Evaluation EvaluateTraced(EvalFrame& frame, const EvalFrame& parent, PawnTable pawns,
                          EvalTrace& trace);

}  // namespace zuva::eval
