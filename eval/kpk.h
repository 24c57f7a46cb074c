// King and pawn against king: exact win/draw tables, built by retrograde analysis.
#pragma once

namespace zuva::eval {

// Builds both tables (pawn side to move, lone king to move) once; KpkWin calls it itself.
void BuildKpkTables();

// Squares are file * 8 + rank from the view of the side with the pawn, whose pawn moves up
// (towards rank 7). Returns whether that side wins. The position must be legal.
bool KpkWin(int strongKing, int pawn, int weakKing, bool strongToMove);

}  // namespace zuva::eval
