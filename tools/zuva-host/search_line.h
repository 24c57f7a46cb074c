// A script's search line: the words after "search" read into a search request.
#pragma once

#include <string>
#include <vector>

#include "host/wire/search_request.h"

namespace zuva::tools {

// Fills request from "search [startpos | fen=FEN...] [moves=..] [depth=N] ..." (words[0] is
// "search"); returns "" or the error.
std::string ParseSearch(const std::vector<std::string>& words, host::SearchRequest& request);

}  // namespace zuva::tools
