// What each term group contributed to one evaluation, per colour (for `zuva eval`).
#pragma once

#include <cstdint>

#include "eval/eval_frame.h"
#include "eval/evaluate.h"
#include "eval/pawn_hash.h"

namespace zuva::eval {

enum EvalGroup {
    kGroupPawns,  // the pawn stage (units of 8; counted only when the entry was computed)
    kGroupLevers,
    kGroupKnights,
    kGroupBishops,
    kGroupBishopPair,
    kGroupRooks,
    kGroupQueens,
    kGroupKings,
    kGroupHanging,
    kGroupBlockade,
    kGroupPassed,
    kGroupCount
};

const char* EvalGroupName(int group);

struct EvalTrace {
    int group[kGroupCount][2] = {};  // own view, units of 8 score points
    int phase = 0;
    // material weighted by the phase, with the endgame correction, before the colour scales
    // (mover's view)
    int phased_material = 0;
    int scale_start[2] = {};
    int scale_final[2] = {};
    int endgame_kind = 0;   // EndgameKind of the dispatch, 0 none
    int endgame_value = 0;  // white's view
    int piece_acc = 0;      // signed byte accumulator (white's view)
    int piece_files = 0;    // per-file counters' sum as a signed byte
    int passed_sum = 0;     // sum of the passed-pawn bytes
};

// Evaluate against an open window, with the trace filled in.
Evaluation EvaluateTraced(EvalFrame& frame, const EvalFrame& parent, PawnTable pawns,
                          EvalTrace& trace);

}  // namespace zuva::eval
