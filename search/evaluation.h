// The search's side of the static evaluation: the parent's window handed over, and what the
// search makes of the evaluation's outcome.
#pragma once

#include <cstdint>

#include "eval/evaluate.h"
#include "search/frame.h"
#include "search/node_flags.h"

namespace zuva::search {

// What the search makes of an evaluation's outcome for the child c it just made.
inline void ActOnOutcome(PlyFrame& c, eval::Outcome outcome) {
    switch (outcome) {
        case eval::Outcome::Plain:
            break;
        case eval::Outcome::PawnEndingReached:
            c.nodeFlags |= EXTEND_BOTH;  // every reply is searched a ply deeper
            break;
        case eval::Outcome::DeadDraw:
            // Straight to the quiescence search; the mark keeps the null move and ProbCut away.
            c.depth = -2;
            c.lastMove |= board::PASSED_PAWN_PUSH;
            break;
        case eval::Outcome::DrawReached:
            c.depth = std::int8_t(c.depth >> 1);
            break;
    }
}

// Evaluates child c, just made from frame, from the view of frame's side to move.
inline std::int32_t EvaluateChild(PlyFrame& frame, PlyFrame& c, const eval::PawnTable& pawns,
                                  eval::PieceCache pieces = {}) {
    // The parent's alpha may rise under us while helpers share the parent's moves.
    const eval::LazyBounds bounds{ReadShared(frame.alpha), frame.beta, c.depth, c.ply};
    const eval::Evaluation e = eval::Evaluate(c, frame, bounds, pawns, pieces);
    if (e.outcome != eval::Outcome::Plain) [[unlikely]]
        ActOnOutcome(c, e.outcome);
    return e.value;
}

}  // namespace zuva::search
