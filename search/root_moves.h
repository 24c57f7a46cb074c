// The root move list: generated once per search, each move scored by the static evaluation
// of the position after it, sorted best first; moves can be excluded on request.
#pragma once

#include <cstdint>

#include "board/history.h"
#include "board/position.h"
#include "board/root.h"
#include "eval/pawn_hash.h"
#include "search/frame.h"

namespace zuva::search {

constexpr int MAX_ROOT_MOVES = 256;

// The moves live at the start of thread 0's move buffer, without ordering keys.
struct RootMoveList {
    board::Move* moves = nullptr;
    std::int32_t scores[MAX_ROOT_MOVES]{};
    int count = 0;
};

// Thread 0's root frame takes over the game's root position and the keys before it, with an
// open window and no hash move.
void LoadRoot(ThreadFrames& thread0, const board::RootState& root);

// Refreshes the root and loads it, evaluates it (the root's evalTerms), and builds the legal root
// moves with their scores. Castling is never a root move while the root side is in check.
void PrepareRoot(ThreadFrames& thread0, board::RootState& root, RootMoveList& list,
                 eval::PawnTable pawns, const board::HistoryTable& history);
// Highest score first, each move with its score; stable: equal scores keep their order.
void SortRootMoves(board::Move* moves, std::int32_t* scores, int count);
// Removes every move whose from square, to square and flags byte equal an excluded move,
// with its score; the later ones move down. Returns the number of moves left.
int ExcludeRootMoves(board::Move* moves, std::int32_t* scores, int count,
                     const board::Move* excluded, int excludedCount);

}  // namespace zuva::search
