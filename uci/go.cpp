/*
 * Turns the words after `go` into optional values, then those values into a plan: the wire fields
 * of the time control plus the limits the front end watches itself. ParseGo checks form and range
 * and collects messages instead of stopping at the first error; PlanGo relies on those checks and
 * chooses one mode by a fixed precedence. The searchmoves stay plain text until RootMoves tests
 * them against a game, because parsing knows no position.
 */
#include "uci/go.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

namespace zuva::uci {

namespace {

// The whole text must be a number that fits 64 bits: "12x", "" and "+5" all fail. After a failure
// out may still have been written, as with the 12 of "12x", so callers must not use it.
bool ParseNumber(const std::string& t, std::int64_t& out) {
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && ptr == t.data() + t.size();
}

}  // namespace

// One index walks the words, and each branch moves it past the values it uses up. A field given
// twice keeps its later valid value.
GoParams ParseGo(const std::string& args) {
    GoParams go;
    std::istringstream in(args);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    struct Field {
        const char* name;
        std::optional<std::int64_t> GoParams::*member;
        bool allowNegative;
    };
    // Clocks may run below zero in some GUIs; depths and counts may not.
    static const Field FIELDS[] = {
        {"wtime", &GoParams::wtime, true},
        {"btime", &GoParams::btime, true},
        {"winc", &GoParams::winc, true},
        {"binc", &GoParams::binc, true},
        {"movestogo", &GoParams::movestogo, false},
        {"depth", &GoParams::depth, false},
        {"movetime", &GoParams::movetime, false},
        {"nodes", &GoParams::nodes, false},
        {"mate", &GoParams::mate, false},
    };
    // Tells where a run of values ends, so that neither searchmoves nor an unknown word swallows
    // the next parameter.
    auto isKeyword = [&](const std::string& m) {
        if (m == "infinite" || m == "ponder" || m == "searchmoves") return true;
        for (const Field& f : FIELDS)
            if (m == f.name) return true;
        return false;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "infinite") {
            go.infinite = true;
            continue;
        }
        if (w == "ponder") {
            go.ponder = true;
            continue;
        }
        if (w == "searchmoves") {
            while (i + 1 < words.size() && !isKeyword(words[i + 1]))
                go.searchMoves.push_back(words[++i]);
            continue;
        }
        const Field* field = nullptr;
        for (const Field& f : FIELDS)
            if (w == f.name) field = &f;
        if (!field) {
            // The words up to the next known one are taken for the unknown word's values.
            std::string text = w;
            while (i + 1 < words.size() && !isKeyword(words[i + 1])) text += ' ' + words[++i];
            go.unknown.push_back("unknown go parameter '" + text + "'");
            continue;
        }
        std::int64_t v = 0;
        // A keyword standing where the value belongs is not skipped: in "wtime winc 100" wtime is
        // reported, and winc still receives its 100.
        if (i + 1 >= words.size() || !ParseNumber(words[i + 1], v)) {
            go.problems.push_back(std::string("go ") + field->name + " needs a number");
            if (i + 1 < words.size() && !isKeyword(words[i + 1])) ++i;  // the bad value
            continue;
        }
        // The step over the value comes before the range checks; otherwise a refused "-5" would be
        // read again as an unknown word.
        ++i;
        if (v < 0 && !field->allowNegative) {
            go.problems.push_back(std::string("go ") + field->name + " must not be negative");
            continue;
        }
        // mateIn 0 in the plan stands for no mate search, so a requested 0 could not be told from
        // none.
        if (v == 0 && field->member == &GoParams::mate) {
            go.problems.push_back("go mate needs a number of moves above 0");
            continue;
        }
        go.*(field->member) = v;
    }
    return go;
}

std::vector<host::WireMove> RootMoves(const GoParams& go, const Game& game,
                                      std::vector<std::string>& notes) {
    std::vector<host::WireMove> moves;
    for (const std::string& text : go.searchMoves) {
        host::WireMove m;
        std::string error;
        if (game.WireMove(text, m, error))
            moves.push_back(m);
        else
            notes.push_back("searchmoves: '" + text + "' " + error + "; left out");
    }
    // An empty result makes the search take all root moves, the opposite of a narrow request,
    // hence the extra note.
    if (moves.empty() && !go.searchMoves.empty())
        notes.push_back("searchmoves: no legal move given; searching every move");
    return moves;
}

// Rounds down, so 19 ms gives 1 and 9 ms gives 0. The cap is applied in 64 bits, before the cast
// could cut the value.
int ToCentiseconds(std::int64_t ms) {
    if (ms <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>(ms / 10, std::numeric_limits<int>::max()));
}

// The first match wins: infinite, depth, movetime, clock, then a bare go. Node and mate limits are
// set beforehand and hold in whichever mode follows.
GoPlan PlanGo(const GoParams& go, bool whiteToMove, int overheadMs) {
    GoPlan plan;
    if (go.nodes) plan.stopAfterNodes = *go.nodes;
    if (go.mate) plan.mateIn = static_cast<int>(std::min<std::int64_t>(*go.mate, 1000));

    const auto& clock = whiteToMove ? go.wtime : go.btime;
    const auto& inc = whiteToMove ? go.winc : go.binc;
    plan.ponder = go.ponder ? 1 : 0;
    if (go.infinite) {
        plan.mode = host::MODE_INFINITE;
    } else if (go.depth) {
        plan.mode = host::MODE_DEPTH;
        // Brings depth 0, which the parser lets through, up to 1, and 500 down to 127. A movetime
        // given as well stays in force as a second limit.
        plan.fixedDepth = static_cast<int>(std::clamp<std::int64_t>(*go.depth, 1, DEPTH_MAX));
        if (go.movetime) plan.stopAfterMs = *go.movetime;
    } else if (go.movetime) {
        // A movetime runs as an unlimited search that stopAfterMs ends, and the clocks are
        // ignored.
        plan.mode = host::MODE_INFINITE;
        plan.stopAfterMs = *go.movetime;
    } else if (clock) {
        // The overhead comes off in milliseconds before rounding: a clock of 1000 with an overhead
        // of 30 leaves 97 centiseconds. A negative overhead counts as 0.
        plan.mode = host::MODE_CLOCK;
        // A clock already below zero still gets the least budget rather than none at all.
        plan.remaining = std::max(1, ToCentiseconds(*clock - std::max(overheadMs, 0)));
        plan.increment = inc ? ToCentiseconds(*inc) : 0;
        // A movestogo of 0 is treated like a missing one and keeps the default.
        if (go.movestogo && *go.movestogo > 0)
            plan.movesToGo =
                static_cast<int>(std::min<std::int64_t>(*go.movestogo, host::MOVES_TO_GO_NONE));
    } else {
        // A bare `go` analyses until told to stop; a node limit or a mate search alone analyses
        // until the count is reached or the mate is found.
        plan.mode = host::MODE_INFINITE;
        plan.holdBestMove = !go.nodes && !go.mate;
    }
    // Stands after the mode choice because ponder combines with any mode: "go ponder wtime 60000"
    // on White's turn keeps the clock mode and still holds its best move.
    if (go.infinite || go.ponder) plan.holdBestMove = true;
    return plan;
}

}  // namespace zuva::uci
