#include "tools/zuva-host/search_line.h"

#include <sstream>

#include "hostlink/host_position.h"
#include "tools/zuva-host/script_words.h"

namespace zuva::tools {

namespace {

// A search line while its words are read: the time control fills as they come; the position
// and the moves are settled once all are in.
struct SearchLine {
    explicit SearchLine(host::TimeControlBlock& timeControl) : tc(timeControl) {}

    host::TimeControlBlock& tc;
    host::PositionBlock base;  // bit 0 clear: the starting position
    std::vector<std::string> moves, searchMoves;
    bool depthMode = false, clockMode = false, infinite = false, modeGiven = false;
};

constexpr std::int32_t Narrow(std::int64_t n) {
    return static_cast<std::int32_t>(n);
}

// Words without a value.
struct SearchFlag {
    const char* name;
    void (*apply)(SearchLine&);
};
constexpr SearchFlag SEARCH_FLAGS[] = {
    {"startpos", [](SearchLine& s) { s.base = host::PositionBlock(); }},
    {"infinite", [](SearchLine& s) { s.infinite = true; }},
    {"ponder", [](SearchLine& s) { s.tc.ponder = 1; }},
    {"rootmoves", [](SearchLine& s) { s.tc.options |= host::OPTION_ROOT_MOVE_REPORTS; }},
    {"stats", [](SearchLine& s) { s.tc.options |= host::OPTION_STATISTICS; }},
    {"bounds", [](SearchLine& s) { s.tc.reportFlags |= host::REPORT_SCORE_BOUNDS; }},
};

// KEY=N words.
struct SearchNumber {
    const char* name;
    void (*apply)(SearchLine&, std::int64_t);
};
constexpr SearchNumber SEARCH_NUMBERS[] = {
    {"depth",
     [](SearchLine& s, std::int64_t n) {
         s.depthMode = true;
         s.tc.fixedDepth = Narrow(n);
     }},
    {"time",
     [](SearchLine& s, std::int64_t n) {
         s.clockMode = true;
         s.tc.primaryClock.remaining = Narrow(n);
     }},
    {"inc", [](SearchLine& s, std::int64_t n) { s.tc.primaryClock.increment = Narrow(n); }},
    {"movestogo", [](SearchLine& s, std::int64_t n) { s.tc.primaryClock.movesToGo = Narrow(n); }},
    {"lines", [](SearchLine& s, std::int64_t n) { s.tc.lines = Narrow(n); }},
    {"mode",
     [](SearchLine& s, std::int64_t n) {
         s.modeGiven = true;
         s.tc.mode = Narrow(n);
     }},
    {"options", [](SearchLine& s, std::int64_t n) { s.tc.options = Narrow(n); }},
    {"nodes", [](SearchLine& s, std::int64_t n) { s.tc.nodeLimit = n; }},
};

// fen=FIELD: the FEN's other fields follow as words of their own, up to the next KEY=VALUE or
// flag; i is left on the last of them.
std::string TakeFen(const std::vector<std::string>& words, std::size_t& i, std::string fen,
                    SearchLine& s) {
    while (i + 1 < words.size() && words[i + 1].find('=') == std::string::npos &&
           !Named(SEARCH_FLAGS, words[i + 1]))
        fen += " " + words[++i];
    std::string error;
    if (!hostlink::PositionFromFen(fen, s.base, &error)) return error;
    return "";
}

void AddMoves(const std::string& list, std::vector<std::string>& moves) {
    std::istringstream in(list);
    for (std::string m; std::getline(in, m, ',');)
        if (!m.empty()) moves.push_back(m);
}

// One word, or a FEN's words from i on.
std::string TakeWord(const std::vector<std::string>& words, std::size_t& i, SearchLine& s) {
    const std::string& word = words[i];
    if (const SearchFlag* flag = Named(SEARCH_FLAGS, word)) {
        flag->apply(s);
        return "";
    }
    std::string key, value;
    if (!KeyValue(word, key, value)) return "bad search word '" + word + "'";
    if (key == "fen") return TakeFen(words, i, value, s);
    if (key == "moves" || key == "searchmoves") {
        AddMoves(value, key == "moves" ? s.moves : s.searchMoves);
        return "";
    }
    std::int64_t n = 0;
    if (!ParseInt(value, n)) return "bad number in '" + word + "'";
    const SearchNumber* number = Named(SEARCH_NUMBERS, key);
    if (!number) return "unknown search key '" + key + "'";
    number->apply(s, n);
    return "";
}

// A time selects the clock, a depth (unless infinite) depth mode; infinite analysis otherwise.
void SettleMode(SearchLine& s) {
    if (!s.modeGiven) {
        s.tc.mode = s.clockMode                  ? host::MODE_CLOCK
                    : s.depthMode && !s.infinite ? host::MODE_DEPTH
                                                 : host::MODE_INFINITE;
    }
    if (s.clockMode && s.tc.primaryClock.movesToGo == 0)
        s.tc.primaryClock.movesToGo = host::MOVES_TO_GO_NONE;
}

// The game moves from the base position, then the root moves to search after them.
std::string PlayMoves(SearchLine& s) {
    hostlink::HostGame game(s.base);
    for (const std::string& m : s.moves) {
        auto move = game.Play(m);
        if (!move) return "bad move '" + m + "'";
        s.base.gameMoves.push_back(*move);
    }
    for (const std::string& m : s.searchMoves) {
        hostlink::HostGame root = game;
        auto move = root.Play(m);
        if (!move) return "bad search move '" + m + "'";
        s.tc.searchMoves.push_back(*move);
    }
    return "";
}

}  // namespace

std::string ParseSearch(const std::vector<std::string>& words, host::SearchRequest& request) {
    SearchLine s(request.timeControl);
    for (std::size_t i = 1; i < words.size(); ++i)
        if (std::string error = TakeWord(words, i, s); !error.empty()) return error;
    SettleMode(s);
    if (std::string error = PlayMoves(s); !error.empty()) return error;
    request.position = s.base;
    return "";
}

}  // namespace zuva::tools
