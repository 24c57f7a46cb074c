// `go` as UCI gives it, and its translation into the time control of a search order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uci/engine_link.h"
#include "uci/game.h"

namespace zuva::uci {

struct GoParams {
    std::optional<std::int64_t> wtime, btime, winc, binc, movestogo, depth, movetime, nodes, mate;
    bool infinite = false;
    bool ponder = false;
    std::vector<std::string> searchMoves;
    std::vector<std::string> problems;  // malformed values: the go is reported and not run
    std::vector<std::string> unknown;   // unknown words (with the values after them): ignored
};

GoParams ParseGo(const std::string& args);

// The deepest search `go depth` and `zuva analyse --depth` ask for.
constexpr int DEPTH_MAX = 127;

// How `zuva` runs one search: the wire fields plus what it does itself.
struct GoPlan {
    int mode = host::MODE_INFINITE;
    int remaining = 0;  // centiseconds
    int increment = 0;
    int movesToGo = host::MOVES_TO_GO_NONE;
    int fixedDepth = 0;
    int ponder = 0;
    bool holdBestMove = false;      // infinite and ponder: bestmove waits for stop or ponderhit
    std::int64_t stopAfterMs = -1;  // movetime: zuva stops the search itself
    // nodes: the engine stops its search a few nodes past the limit; zuva also stops it at the
    // first report that counts this many, should the engine not know the limit.
    std::int64_t stopAfterNodes = -1;
    // mate: zuva stops the search once a line proves a mate in this many moves or fewer (the
    // engine also ends a search of its own accord once a mate is its best line).
    int mateIn = 0;
};

// overheadMs is taken off the side to move's clock: the time the GUI and the pipe lose per move.
GoPlan PlanGo(const GoParams& go, bool whiteToMove, int overheadMs = 0);

// The wire form of the searchmoves that are legal in game; each one that is not is named in
// notes. Empty when none is given or none is legal (then every move is searched).
std::vector<host::WireMove> RootMoves(const GoParams& go, const Game& game,
                                      std::vector<std::string>& notes);

// Centiseconds from milliseconds, clamped to the wire's 32-bit range and never negative.
int ToCentiseconds(std::int64_t ms);

}  // namespace zuva::uci
