// The search's make step: the board's move into the next frame, and the node's side of it
// (depth and extensions, ply, the reduction it cancels, the links and the key history).
#pragma once

#include <cstdint>

#include "search/frame.h"

namespace zuva::search {

// Plays m from frame into the next frame and returns it. The child's depth is the frame's less
// one, unless the frame asked to extend this move: its nodeFlags extend a recapture on the
// square of its last move (EXTEND_RECAPTURE) or any other move (EXTEND_OTHERS). An equal trade
// arms the child's recapture extension; a promotion or a check cancels the frame's reduction of
// this child. Legality is the caller's: LeftKingInCheck(child).
PlyFrame& MakeMove(PlyFrame& frame, board::Move m);

// The null move from frame into the next frame, which gets the given depth. On thread 0 it
// leaves 0 in the current line at frame's ply.
PlyFrame& MakeNullMove(PlyFrame& frame, std::int8_t depth);

// Thread 0's current line: m at frame's ply and the end marker after it. The search writes
// every move it searches; other moves made (root preparation, the principal variation) leave it
// alone.
inline void WriteCurrentLine(PlyFrame& frame, board::Move m) {
    ThreadFrames& owner = OwnerOf(frame);
    owner.currentLine[frame.ply].store(m, std::memory_order_relaxed);
    owner.currentLine[frame.ply + 1].store(LINE_END_MARKER, std::memory_order_relaxed);
}

}  // namespace zuva::search
