// FEN text in and out, for tools and tests (the engine itself takes position records).
#pragma once

#include <string>
#include <string_view>

#include "board/position.h"
#include "board/root.h"

namespace zuva::board {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct FenPosition {
    PositionRecord record{};
    int halfmoveClock = 0;
    int fullmoveNumber = 1;
};

// Parses a FEN; the halfmove clock and move number may be missing. On failure returns false
// and sets error to a message that names the offending field.
bool ParseFen(std::string_view fen, FenPosition& out, std::string& error);

struct RootState;
// Sets the root up from a FEN (the record, then the FEN's halfmove clock).
bool SetupFromFen(RootState& root, std::string_view fen, std::string& error);

// The FEN of a position; the en passant square is written only when a capture there is possible.
std::string ToFen(const Position& f, int fullmoveNumber = 1);

// Square names ("e4") and moves in coordinate notation ("e7e8q").
std::string SquareName(Square s);
std::string MoveText(Move m);

}  // namespace zuva::board
