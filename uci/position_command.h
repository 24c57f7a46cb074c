// The UCI position command: "position startpos | fen <FEN> [moves <m1> <m2> ...]".
#pragma once

#include <string>

#include "uci/game.h"

namespace zuva::uci {

// Sets game up from the text after "position"; false, saying what was wrong, on bad input.
bool ParsePosition(const std::string& args, Game& game, std::string& error);

}  // namespace zuva::uci
