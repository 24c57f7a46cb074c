// Playing a move from a position into a child position.
#pragma once

#include "board/position.h"

namespace zuva::board {

// What a move was, beyond the position it leaves.
struct MoveFacts {
    bool equalTrade = false;  // a capture by a man of the victim's exchange class
    bool promotion = false;
};

// Fills child from parent and a pseudo-legal move (kind bits set; a pawn move to the last rank
// with kind 0 becomes a queen promotion). Legality is the caller's: LeftKingInCheck(child).
MoveFacts MakeMove(const Position& parent, Position& child, Move m);

// Recomputes a position from its board and aborts with a report if an incremental field
// disagrees. Run after every MakeMove when ZUVA_CHECKS is defined.
void CheckPositionConsistency(const Position& parent, const Position& child, Move m);

}  // namespace zuva::board
