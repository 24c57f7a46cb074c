// What the subcommands build from their arguments: a board from a FEN, a link to the module.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/root.h"
#include "uci/engine_link.h"

namespace zuva::app {

// The FEN that words make, joined by spaces. A word that begins with "--" is an option the
// command does not know: false after telling stderr, as "zuva <command>: unknown option", and
// the usage line.
bool FenFromWords(const char* command, const std::vector<std::string>& words, const char* usage,
                  std::string& fen);

// A root set up from fen (the start position when empty), with the FEN's move number in
// *fullmove when given; nullptr after telling stderr why, as "zuva <command>: <error>".
std::unique_ptr<board::RootState> BoardFromFen(const char* command, const std::string& fen,
                                               int* fullmove = nullptr);

// The module found from explicitPath (or the usual places), loaded; nullptr after telling
// stderr why.
std::unique_ptr<uci::EngineLink> OpenModule(const std::string& explicitPath);

}  // namespace zuva::app
