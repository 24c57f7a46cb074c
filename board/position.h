// Setting up, refreshing and exporting the root frame.
#pragma once

#include <cstdint>

#include "board/frame.h"

namespace zuva::board {

constexpr int kMaxGameMoves = 1024;

// Engine-wide root bookkeeping kept beside thread 0's frames; search control owns it.
struct RootState {
    PositionRecord record{};    // the current position, updated by ApplyGameMove
    std::int32_t material = 0;  // root material value, read by time management
    std::uint32_t game_move_count = 0;
    Move game_moves[kMaxGameMoves]{};  // the moves applied since SetupRoot (first kMaxGameMoves)
};

// Fills thread 0's root frame from a record; builds the static tables if need be.
void SetupRoot(ThreadBoard& thread0, RootState& root, const PositionRecord& record);
// Recomputes every derived field of the root frame from its board, side and state.
void RefreshRoot(ThreadBoard& thread0, RootState& root);
// Writes the root back into root.record.
void ExportRoot(const ThreadBoard& thread0, RootState& root);

// Derives bitboards, occupancy, kings, checker, keys, pawn_king_key, material_score and
// signature of a frame from its board, side and state alone.
void DeriveFromBoard(Position& f);

// nullptr if the record is one the board can work with, else why not.
const char* CheckRecord(const PositionRecord& record);

}  // namespace zuva::board
