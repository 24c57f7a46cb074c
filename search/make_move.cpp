/*
 * Gives the inline make step an ordinary callable form and adds the null move, which fills the
 * next frame with the same board and the other side to move.
 */
#include "search/make_move.h"

#include "search/make_move_for.h"
#include "search/move_marks.h"
#include "search/node_flags.h"

namespace zuva::search {

PlyFrame& MakeMove(PlyFrame& frame, board::Move m) {
    return make_detail::MakeMoveInline(frame, m);
}

PlyFrame& MakeNullMove(PlyFrame& p, std::int8_t depth) {
    PlyFrame& n = *(&p + 1);
    if (p.threadIndex == 0) WriteCurrentLine(p, 0);
    static_cast<board::Position&>(n) = p;  // the key too: the side to move enters at probe time
    // The right to capture en passant lapses once the turn is passed.
    n.state = p.state & ~board::EN_PASSANT_POSSIBLE;
    n.side = p.side ^ 1;
    n.checker = board::NO_CHECKER;
    n.halfmoveClock = p.halfmoveClock + 1;
    const board::Square k = p.kingSquare[p.side];
    // From and to are both the passing side's king square; NULL_FLAGS is what QuietFollowUp and
    // IsNullLastMove recognise.
    n.lastMove = board::EncodeMove(k, k) | NULL_FLAGS;
    // Scores change sign with the side to move: 120 becomes -120.
    n.materialScore = -p.materialScore;
    for (int i = 0; i < eval::EVAL_TERM_COUNT; ++i) n.evalTerms[i] = -p.evalTerms[i];
    n.moveListEnd = p.moveListEnd;
    n.splitBlock = p.splitBlock;
    n.clockAtRoot = p.clockAtRoot;
    n.savedDepth = p.savedDepth;
    n.ply = p.ply + 1;
    *OwnerOf(n).KeyAtPly(n.ply) = *OwnerOf(p).KeyAtPly(p.ply);
    n.nodeFlags = 0;
    n.depth = depth;
    n.childReduction = 0;
    return n;
}

}  // namespace zuva::search
