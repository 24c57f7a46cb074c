// Playing a move into the next frame, the null move, and game moves at the root.
#pragma once

#include "board/frame.h"
#include "board/position.h"

namespace zuva::board {

// Fills the next frame of the array from f and a pseudo-legal move (kind bits set; a pawn
// move to the last rank with kind 0 becomes a queen promotion) and returns it. Legality is
// the caller's: LeftKingInCheck(child).
PlyFrame& MakeMove(PlyFrame& f, Move m);

// The null move from f into the next frame, which gets the given depth. On thread 0 it leaves 0
// in the current line at f's ply.
PlyFrame& MakeNullMove(PlyFrame& f, std::int8_t depth);

// Thread 0's current line: m at f's ply and the end marker after it. The search writes every
// move it searches; other moves made (root preparation, the principal variation) leave it alone.
void WriteCurrentLine(PlyFrame& f, Move m);

// Plays a game move permanently on thread 0's root. False (root unchanged) if the move is
// not valid there or leaves the mover's king attacked.
bool ApplyGameMove(ThreadBoard& thread0, RootState& root, Move m);

// Recomputes a frame from its board and aborts with a report if an incremental field
// disagrees. Run after every MakeMove when ZUVA_CHECKS is defined.
void CheckFrameConsistency(const PlyFrame& parent, const PlyFrame& child, Move m);

}  // namespace zuva::board
