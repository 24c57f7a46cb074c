// Pseudo-legal move generation with ordering keys, move validation and the exchange test.
#pragma once

#include <cstdint>

#include "board/frame.h"
#include "board/history.h"

namespace zuva::board {

struct MoveList {
    Move* begin;
    Move* end;
    int size() const { return int(end - begin); }
};

// Each generator writes the side to move's moves from ListStart(f) on, sets f.move_list_end
// to the end, and skips the frame's hash move (except where a key rule says otherwise).
MoveList GenerateAll(PlyFrame& f, const HistoryTable& history);  // not in check (but the root)
MoveList GenerateCaptures(PlyFrame& f, const HistoryTable& history);
MoveList GenerateEvasions(PlyFrame& f, const HistoryTable& history);  // in check
MoveList GenerateQuietChecks(PlyFrame& f, const HistoryTable& history);
MoveList GeneratePawnPushesToSeventh(PlyFrame& f, const HistoryTable& history);

// The full move (kind added for double pushes, en passant and castling; no key) if the
// from and to squares of m make a pseudo-legal move here, else 0.
Move ValidateMove(const Position& f, ShortMove m);

// The static exchange test: true when the move loses material (evaluated before the move).
bool SeeLoses(const Position& f, Move m);

// Exchange values by piece code: empty 0, pawn 1, knight 3, bishop 3, rook 5, queen 9, king 20.
extern const std::uint8_t SeeValue[14];

}  // namespace zuva::board
