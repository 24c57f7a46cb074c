/*
 * Writes a report's numbers as UCI text, with PvInfo joining the smaller helpers into one `info`
 * line and dropping fields that have nothing to say.
 */
#include "uci/info.h"

#include <sstream>

namespace zuva::uci {

// The empty string for other kinds tells PvInfo to leave out the score together with its bound.
std::string UciScore(int value, int kind) {
    switch (host::ScoreKindOf(kind)) {
        case host::SCORE_CENTIPAWNS:
            return "cp " + std::to_string(value);
        case host::SCORE_MATE:
            return "mate " + std::to_string(value);
        default:
            return "";
    }
}

// Multiplying first keeps small counts: 5 nodes in 10 ms give 500, where dividing first would give
// 0.
std::int64_t NodesPerSecond(std::int64_t nodes, std::int64_t milliseconds) {
    return milliseconds > 0 ? nodes * 1000 / milliseconds : 0;
}

std::string PvInfo(const ReportLine& line, int multiPv, const std::vector<std::string>& pv) {
    std::ostringstream s;
    s << "info depth " << line.depth;
    if (line.selectiveDepth > 0) s << " seldepth " << line.selectiveDepth;
    if (multiPv > 0) s << " multipv " << multiPv;
    std::string score = UciScore(line.scoreValue, line.scoreKind);
    if (!score.empty()) {
        s << " score " << score;
        // An exact score gets no suffix, so these words mark a value as just a limit.
        if (line.scoreBound == host::SCORE_LOWER_BOUND) s << " lowerbound";
        if (line.scoreBound == host::SCORE_UPPER_BOUND) s << " upperbound";
    }
    s << " nodes " << line.nodes << " nps " << NodesPerSecond(line.nodes, line.milliseconds)
      << " tbhits " << line.tablebaseHits << " time " << line.milliseconds;
    if (!pv.empty()) {
        s << " pv";
        for (const std::string& m : pv) s << ' ' << m;
    }
    return s.str();
}

}  // namespace zuva::uci
