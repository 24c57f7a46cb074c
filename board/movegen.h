// Pseudo-legal move generation with ordering keys, move validation and the exchange test.
#pragma once

#include <cstdint>

#include "board/hidden_tables.h"
#include "board/history.h"
#include "board/position.h"

namespace zuva::board {

// Room for the pseudo-legal moves of any one position, with some to spare.
constexpr int MAX_MOVES = 256;

struct MoveList {
    Move* begin;
    Move* end;
    int size() const { return int(end - begin); }
};

// Each generator writes the side to move's pseudo-legal moves with their ordering keys from
// out on and returns them. Quiet moves are keyed by the history table and by what the caller
// knows of the moves here: `tried` it has searched already, and the generators leave it out
// (except where a key rule says otherwise); `killer1` and `killer2` refuted other moves at this
// distance from the root, and are keyed just below the winning captures.
MoveList GenerateAll(const Position& p, Move* out, const HistoryTable& history, ShortMove tried = 0,
                     ShortMove killer1 = 0,
                     ShortMove killer2 = 0);  // not in check (but the root)
MoveList GenerateCaptures(const Position& p, Move* out, const HistoryTable& history,
                          ShortMove tried = 0, ShortMove killer1 = 0, ShortMove killer2 = 0);
MoveList GenerateEvasions(const Position& p, Move* out, const HistoryTable& history,
                          ShortMove tried = 0, ShortMove killer1 = 0,
                          ShortMove killer2 = 0);  // in check
MoveList GenerateQuietChecks(const Position& p, Move* out, const HistoryTable& history,
                             ShortMove tried = 0, ShortMove killer1 = 0, ShortMove killer2 = 0);
MoveList GeneratePawnPushesToSeventh(const Position& p, Move* out, const HistoryTable& history,
                                     ShortMove tried = 0, ShortMove killer1 = 0,
                                     ShortMove killer2 = 0);

// The full move (kind added for double pushes, en passant and castling; no key) if the
// from and to squares of m make a pseudo-legal move here, else 0.
Move ValidateMove(const Position& f, ShortMove m);

// The static exchange test: true when the move loses material (evaluated before the move).
bool SeeLoses(const Position& f, Move m);

// Exchange values by piece code: empty 0, pawn 1, knight 3, bishop 3, rook 5, queen 9, king 20.
ZUVA_BEGIN_HIDDEN_TABLES
extern const std::uint8_t SEE_VALUE[14];
ZUVA_END_HIDDEN_TABLES

}  // namespace zuva::board
