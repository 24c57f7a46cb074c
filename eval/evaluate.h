// Static evaluation: material, pawn structure and piece terms, with lazy exits against the
// parent's window.
#pragma once

#include <cstdint>

#include "eval/eval_frame.h"
#include "eval/pawn_hash.h"
#include "eval/piece_cache.h"

namespace zuva::eval {

// What the lazy exits measure against: the parent's window, from the view of the side that made
// the move, and how far the frame is from the horizon and from the root (margins narrow only
// near the leaves of a deep tree). The default is an open window, as for a position on its own.
struct LazyBounds {
    std::int32_t alpha = board::NO_SCORE;
    std::int32_t beta = board::MATE_VALUE;
    int depth = 0;
    int ply = 0;
};

// What the evaluation found out beyond the score, for its caller to act on.
enum class Outcome : std::uint8_t {
    Plain,
    // The move left kings and pawns only, in an ending not settled at once: every reply
    // deserves a closer look.
    PawnEndingReached,
    DeadDraw,     // neither side can win whatever is played
    DrawReached,  // a drawn ending that the last capture or promotion just reached
};

struct Evaluation {
    std::int32_t value;  // the view of the side that made the move
    Outcome outcome;
};

// Scores the frame right after the move that led to it from the parent, from the view of the
// side that made that move (the parent's side to move). The parent's evalTerms and the bounds
// drive the lazy exits. Writes the frame's evalTerms and marginIndex. The piece cache changes
// only the speed, never the result.
Evaluation Evaluate(EvalFrame& frame, const EvalFrame& parent, const LazyBounds& bounds,
                    const PawnTable& pawns, PieceCache pieces = {});

// The evaluation of a position from its side to move's view, for the root and for tools:
// work[1] gets a copy of the position and work[0] a parent with no terms to lean on, whose side
// to move is the other side (so that the child's materialScore is from the parent mover's
// view). work[1].eval_terms then hold what a root's own evalTerms should, for its children's
// lazy exits.
std::int32_t EvaluateStatic(const board::Position& position, EvalFrame work[2], PawnTable pawns);
// The frames EvaluateStatic evaluates in: then Evaluate(work[1], work[0], {}) is minus its
// result.
void PrepareStatic(const board::Position& position, EvalFrame work[2]);

}  // namespace zuva::eval
