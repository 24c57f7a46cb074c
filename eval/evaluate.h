// Static evaluation: material, pawn structure and piece terms, with lazy exits against the
// parent's window.
#pragma once

#include <cstdint>

#include "board/frame.h"
#include "eval/pawn_hash.h"

namespace zuva::eval {

// Scores the frame right after the move that led to it, from the view of the side that made
// that move (the parent's side to move). The parent's window (alpha, beta) and its eval_terms
// drive the lazy exits; the first frame of an array (frame index 0) is evaluated as if its
// parent had an open window. Writes the frame's eval_terms and
// margin_index, and an endgame evaluator may change its depth, node_flags and last_move marks.
std::int32_t Evaluate(board::PlyFrame& frame, PawnTable pawns);

// The evaluation of a position from its side to move's view, for the root and for tools:
// work[1] gets a copy of the position and work[0] a parent with an open window, whose side to
// move is the other side (so that the child's material_score is from the parent mover's view).
// work[1].eval_terms then hold what a root's own eval_terms should, for its children's lazy exits.
std::int32_t EvaluateStatic(const board::PlyFrame& position, board::PlyFrame work[2],
                            PawnTable pawns);
// The frames EvaluateStatic evaluates in: then Evaluate(work[1]) is minus its result.
void PrepareStatic(const board::PlyFrame& position, board::PlyFrame work[2]);

}  // namespace zuva::eval
