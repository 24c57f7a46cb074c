// The node's side of the transposition table: probing with the draw-by-rule tests first,
// applying a hit to the window, and storing the node's result.
#pragma once

#include <cstdint>

#include "search/frame.h"
#include "search/transposition.h"

namespace zuva::search {

struct HashProbe {
    bool hit = false;
    std::int32_t score = 0;
    std::int8_t depth = 0;
    std::uint8_t flags = 0;
    board::ShortMove move = 0;
    std::uint8_t kindBits = 0;
};

// Draws by rule answer as an exact hit of depth 127 with score 0 and no move. A hit ORs the
// stored SINGULAR, MATE_THREAT and NULL_UNSAFE bits into the frame's nodeFlags.
HashProbe ProbeHash(PlyFrame& f, const TranspositionTable& table);
// In check, the fifty-move rule is no hit: instead the window opens fully and depth becomes
// -2, so that every evasion is searched and only a mate beats the draw.
HashProbe ProbeHashInCheck(PlyFrame& f, const TranspositionTable& table);

// Applies a hit to the frame's window; true when the node ends with the stored score.
// Mate and tablebase scores never end a node or narrow a window.
bool HashBoundTest(PlyFrame& f, std::int32_t score, std::uint8_t flags);

// Stores the frame's result with its depth and ply; the move is bestMove when flags carry
// HAS_BEST_MOVE, else the frame's hash move.
void StoreHash(const PlyFrame& f, TranspositionTable& table, std::int32_t score,
               std::uint8_t flags);

}  // namespace zuva::search
