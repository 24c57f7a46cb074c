// Setting up, refreshing and exporting the root position.
#pragma once

#include <cstdint>

#include "board/frame.h"

namespace zuva::board {

constexpr int kMaxGameMoves = 1024;

// The game as the board keeps it between searches: the root position the search starts from,
// the keys a repetition can reach back to, and the record and moves of the game.
struct RootState {
    Position position{};  // the current position, updated by ApplyGameMove
    // keys[kGameKeyCount] is the root's key; the entries before it hold the keys of the game
    // positions before the root, newest last (0 where the game is shorter).
    std::uint64_t keys[kGameKeyCount + 1]{};
    PositionRecord record{};    // the current position, as the record search control exchanges
    std::int32_t material = 0;  // root material value, read by time management
    std::uint32_t game_move_count = 0;
    Move game_moves[kMaxGameMoves]{};  // the moves applied since SetupRoot (first kMaxGameMoves)
};

// Sets the root up from a record, with no game before it; builds the static tables if need be.
void SetupRoot(RootState& root, const PositionRecord& record);
// Recomputes every derived field of the root position from its board, side and state.
void RefreshRoot(RootState& root);
// Writes the root position back into root.record.
void ExportRoot(RootState& root);

// Derives bitboards, occupancy, kings, checker, keys, pawn_king_key, material_score and
// signature of a frame from its board, side and state alone.
void DeriveFromBoard(Position& f);

// nullptr if the record is one the board can work with, else why not.
const char* CheckRecord(const PositionRecord& record);

}  // namespace zuva::board
