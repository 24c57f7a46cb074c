// Coordinate text of the wire's squares, pieces and moves, as hosts write and read it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/wire/vocabulary.h"

namespace zuva::host {

// The square a two-letter name gives ("e4": file * 8 + rank); -1 for any other text.
int ParseSquare(std::string_view name);
// The piece code of a FEN letter (upper case White, lower case Black); 0 for any other letter.
std::uint8_t PieceOfLetter(char letter);
// The coordinate letter of a promotion piece (its colour bit ignored); 0 for a piece that is none.
char PromotionLetter(std::uint8_t hostPiece);
// "e2e4", "e7e8q"; "0000" for a null move; a promotion flag without a piece ends in '?'.
std::string MoveText(const WireMove& move);

}  // namespace zuva::host
