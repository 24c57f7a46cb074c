/*
 * Checks how PvInfo writes the score of a search line: centipawns or mate, the word for a bound,
 * and no score at all.
 */
#include "uci/info.h"

#include <gtest/gtest.h>

namespace zuva::uci {
namespace {

TEST(PvInfo, ScoresWithTheirBounds) {
    struct Case {
        int value, kind, bound;
        const char* shows;
    } cases[] = {
        {31, host::SCORE_CENTIPAWNS, host::SCORE_EXACT, " score cp 31 nodes"},
        {31, host::SCORE_CENTIPAWNS, host::SCORE_LOWER_BOUND, " score cp 31 lowerbound nodes"},
        {-40, host::SCORE_CENTIPAWNS, host::SCORE_UPPER_BOUND, " score cp -40 upperbound nodes"},
        {3, host::SCORE_MATE, host::SCORE_LOWER_BOUND, " score mate 3 lowerbound nodes"},
        {0, 0, 0, "seldepth 3 nodes"},  // no score: the line of a search stopped at once
    };
    for (const Case& c : cases) {
        ReportLine line;
        line.scoreValue = c.value;
        line.scoreKind = c.kind;
        line.scoreBound = c.bound;
        line.depth = 5;
        line.selectiveDepth = 3;
        std::string text = PvInfo(line, 0, {"e2e4"});
        // The expected parts run on to "nodes", so a stray bound word after an exact score would
        // break the match. In the last case "nodes" must follow the selective depth directly,
        // which shows that the score field is left out and not written as 0.
        EXPECT_NE(text.find(c.shows), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace zuva::uci
