// The search's make step: the board's move into the next frame, and the node's side of it
// (depth and extensions, ply, the reduction it cancels, the links and the key history).
#pragma once

#include <cstdint>

#include "board/make_move.h"
#include "search/frame.h"
#include "search/node_flags.h"

namespace zuva::search {

// Plays m from frame into the next frame and returns it. The child's depth is the frame's less
// one, unless the frame asked to extend this move: its node_flags extend a recapture on the
// square of its last move (EXTEND_RECAPTURE) or any other move (EXTEND_OTHERS). An equal trade
// arms the child's recapture extension; a promotion or a check cancels the frame's reduction of
// this child. Legality is the caller's: LeftKingInCheck(child).
inline PlyFrame& MakeMove(PlyFrame& frame, board::Move m) {
    PlyFrame& c = *(&frame + 1);
    const std::uint8_t extend_if =
        board::ToOf(m) == board::ToOf(frame.last_move) ? EXTEND_RECAPTURE : EXTEND_OTHERS;
    const board::MoveFacts facts = board::MakeMove(frame, c, m);
    c.depth = std::int8_t(frame.depth - ((ReadShared(frame.node_flags) & extend_if) ? 0 : 1));
    c.saved_depth = frame.saved_depth;
    c.ply = std::uint8_t(frame.ply + 1);
    // The halfmove clock of the root until a capture or a pawn move sets the clock back.
    c.clock_at_root = c.halfmove_clock == 0 ? 0 : frame.clock_at_root;
    c.node_flags = facts.equal_trade ? EXTEND_RECAPTURE : 0;
    c.child_reduction = 0;
    if (facts.promotion || c.InCheck()) frame.child_reduction = 0;
    c.move_list_end = frame.move_list_end;
    c.split_block = frame.split_block;
    c.thread_block = frame.thread_block;
    *OwnerOf(frame).KeyAtPly(c.ply) = c.key;
    return c;
}

// The null move from frame into the next frame, which gets the given depth. On thread 0 it
// leaves 0 in the current line at frame's ply.
PlyFrame& MakeNullMove(PlyFrame& frame, std::int8_t depth);

// Thread 0's current line: m at frame's ply and the end marker after it. The search writes
// every move it searches; other moves made (root preparation, the principal variation) leave it
// alone.
void WriteCurrentLine(PlyFrame& frame, board::Move m);

}  // namespace zuva::search
