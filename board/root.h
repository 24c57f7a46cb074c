// The game's root between searches: its position, the keys before it, its record and moves.
#pragma once

#include <cstdint>

#include "board/position.h"

namespace zuva::board {

constexpr int GAME_KEY_COUNT = 200;  // keys of game positions kept before the root

// The game as the board keeps it between searches: the root position the search starts from,
// the keys a repetition can reach back to, and the record of the position.
struct RootState {
    Position position{};  // the current position, updated by ApplyGameMove
    // keys[GAME_KEY_COUNT] is the root's key; the entries before it hold the keys of the game
    // positions before the root, newest last (0 where the game is shorter).
    std::uint64_t keys[GAME_KEY_COUNT + 1]{};
    PositionRecord record{};    // the current position, as the record search control exchanges
    std::int32_t material = 0;  // root material value, read by time management
    std::uint32_t gameMoveCount = 0;  // applied since SetupRoot; the hash generation
};

// Sets the root up from a record, with no game before it; builds the static tables if need be.
void SetupRoot(RootState& root, const PositionRecord& record);
// Recomputes every derived field of the root position from its board, side and state.
void RefreshRoot(RootState& root);
// Writes the root position back into root.record.
void ExportRoot(RootState& root);
// Plays a game move permanently on the root. False (root unchanged) if the move is not valid
// there or leaves the mover's king attacked.
bool ApplyGameMove(RootState& root, Move m);

}  // namespace zuva::board
