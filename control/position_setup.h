// Turns the position of a request into the root position: the base position with its castling
// and en passant checks, then the game moves replayed on it.
#pragma once

#include <array>
#include <cstdint>

#include "board/position.h"
#include "board/root.h"
#include "control/search_request.h"

namespace zuva::control {

// The last base position given explicitly: set-up tables are kept while it stays the same.
struct BasePosition {
    bool valid = false;
    int side = board::WHITE;
    std::uint8_t castling = 0;
    std::int32_t epSquare = 0;
    std::array<board::PieceCode, 64> board{};
};

// The root record of a given base position, with unusable castling rights and en passant
// squares dropped.
board::PositionRecord RecordFromPosition(const RequestPosition& position);

struct SetupResult {
    bool tablesNeedClearing = false;  // the base position changed and the tables are not clean
    bool usable = true;               // false when the base position cannot be searched
    int replayed = 0;                 // game moves applied, null moves included
};

// Sets up the root and replays the game moves. tablesClean tells whether the tables are
// already in their cleared state.
SetupResult SetupPosition(const RequestPosition& position, BasePosition& last, bool tablesClean,
                          board::RootState& root);

// The side to move passes: same board, other side, en passant lapses.
void ReplayNullMove(board::RootState& root);

}  // namespace zuva::control
