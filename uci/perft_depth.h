// The depths `perft` takes, on the command line and inside a UCI session.
#pragma once

#include <string>

namespace zuva::uci {

inline constexpr int PERFT_MAX_DEPTH = 20;

// A perft depth from 1 to PERFT_MAX_DEPTH, written as a plain number; false for anything else.
inline bool ParsePerftDepth(const std::string& text, int& depth) {
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    depth = std::stoi(text);
    return depth >= 1 && depth <= PERFT_MAX_DEPTH;
}

}  // namespace zuva::uci
