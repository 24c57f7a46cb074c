// `go` as UCI gives it, and its translation into the time control of a search order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uci/engine_link.h"

namespace zuva::uci {

struct GoParams {
    std::optional<std::int64_t> wtime, btime, winc, binc, movestogo, depth, movetime, nodes, mate;
    bool infinite = false;
    bool ponder = false;
    std::vector<std::string> searchMoves;
    std::vector<std::string> problems;  // malformed or unknown parts, reported, then ignored
};

GoParams parseGo(const std::string& args);

// How `zuva` runs one search: the wire fields plus what it does itself.
struct GoPlan {
    int mode = kModeInfinite;
    int remaining = 0;  // centiseconds
    int increment = 0;
    int movesToGo = 32767;
    int fixedDepth = 0;
    int ponder = 0;
    bool holdBestMove = false;      // infinite and ponder: bestmove waits for stop or ponderhit
    std::int64_t stopAfterMs = -1;  // movetime: zuva stops the search itself
    // nodes: zuva stops the search at the first report that counts this many; the engine
    // reports at each new depth and line and every two seconds, so the count is overshot.
    std::int64_t stopAfterNodes = -1;
    std::vector<std::string> notes;  // unsupported parameters, for info string lines
};

// overheadMs is taken off the side to move's clock: the time the GUI and the pipe lose per move.
GoPlan planGo(const GoParams& go, bool whiteToMove, int overheadMs = 0);

// Centiseconds from milliseconds, clamped to the wire's 32-bit range and never negative.
int toCentiseconds(std::int64_t ms);

}  // namespace zuva::uci
