// The depths `perft` takes, on the command line and inside a UCI session.
#pragma once

#include <string>

namespace zuva::uci {

inline constexpr int kPerftMaxDepth = 20;

// A perft depth from 1 to kPerftMaxDepth, written as a plain number; false for anything else.
inline bool parsePerftDepth(const std::string& text, int& depth) {
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    depth = std::stoi(text);
    return depth >= 1 && depth <= kPerftMaxDepth;
}

}  // namespace zuva::uci
