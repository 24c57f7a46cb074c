/*
 * Checks command-line analysis from its arguments to the text it prints. Arguments either fill an
 * AnalysisSettings or are refused with a message that names the problem. Scores and node counts
 * are checked on their own as short text, then again inside a whole run. That run drives a
 * FakeEngine, whose scripted reports come back as printed lines in a string stream.
 */
#include "uci/analysis.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fake_engine.h"

namespace zuva::uci {
namespace {

using testing::FakeEngine;
using testing::Hm;

TEST(Analysis, ParsesItsCommandLine) {
    AnalysisSettings s;
    std::string error;
    // The six FEN fields come as separate arguments and are joined with spaces; the moves run on
    // until the next option.
    ASSERT_TRUE(ParseAnalysisArguments(
        {"8/P6k/8/8/8/8/6K1/8", "w", "-", "-", "0", "1", "--moves", "a7a8q", "h7g6", "--depth", "9",
         "--threads", "2", "--hash", "32", "--multipv", "3"},
        s, error))
        << error;
    EXPECT_EQ(s.fen, "8/P6k/8/8/8/8/6K1/8 w - - 0 1");
    EXPECT_EQ(s.moves, (std::vector<std::string>{"a7a8q", "h7g6"}));
    EXPECT_EQ(s.depth, 9);
    EXPECT_EQ(s.threads, 2);
    EXPECT_EQ(s.hashMb, 32);
    EXPECT_EQ(s.multiPv, 3);

    // Refused arguments, with a part of the message each must give. Some are just past a limit,
    // such as 17 threads where 16 is the most.
    struct Bad {
        std::vector<std::string> args;
        const char* says;
    } bad[] = {
        {{"--time"}, "needs a value"},
        {{"--time", "0"}, "seconds from 0.001 to 1000000, not '0'"},
        {{"--time", "soon"}, "seconds from 0.001 to 1000000"},
        {{"--time", "99999999999"}, "seconds from 0.001 to 1000000"},
        {{"--time", ""}, "seconds from 0.001 to 1000000"},
        {{"--depth", "0"}, "--depth needs a depth from 1 to 127"},
        {{"--threads", "17"}, "--threads needs a number from 1 to 16"},
        {{"--hash", "4096"}, "--hash needs megabytes from 1 to 2047"},
        {{"--multipv", "300"}, "--multipv needs a number from 1 to 256"},
        {{"--time", "2", "--depth", "5"}, "not both"},
        {{"--colour", "white"}, "unknown option"},
    };
    for (const Bad& b : bad) {
        AnalysisSettings t;
        // Cleared so that the message of the case before cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(ParseAnalysisArguments(b.args, t, error)) << b.says;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

TEST(Analysis, WritesScoresAndCountsForPeople) {
    // Kind 1 is in hundredths of a pawn, and zero takes a plus sign. Kind 2 counts towards mate,
    // where a negative number means being mated.
    EXPECT_EQ(PawnScore(35, 1), "+0.35");
    EXPECT_EQ(PawnScore(-120, 1), "-1.20");
    EXPECT_EQ(PawnScore(0, 1), "+0.00");
    EXPECT_EQ(PawnScore(3, 2), "mate 3");
    EXPECT_EQ(PawnScore(-2, 2), "mated 2");
    EXPECT_EQ(ShortCount(950), "950");
    EXPECT_EQ(ShortCount(12345), "12.3k");
    // Thousands keep one decimal and millions two: 999900 is still 999.9k, while 6956000 rounds
    // from 6.956 to 6.96M.
    EXPECT_EQ(ShortCount(999900), "999.9k");
    EXPECT_EQ(ShortCount(6956000), "6.96M");
    EXPECT_EQ(ShortCount(45600000), "45.60M");
}

TEST(Analysis, PrintsEachLineInAlgebraicNotationAndTheBestMoveLast) {
    FakeEngine engine;
    engine.pv = {Hm("g1f3"), Hm("g8f6"), Hm("c2c4")};
    AnalysisSettings s;
    s.depth = 3;
    std::ostringstream out, err;
    EXPECT_EQ(RunAnalysis(engine, s, out, err), 0) << err.str();
    std::string text = out.str();
    // The figures come from the engine's scripted line: 2000 nodes in 4 ms make 500000 a second,
    // and 4 ms shows as 0.00 s.
    EXPECT_NE(text.find("depth  1/3      +0.31     2000 nodes   500.0k n/s    0.00 s  "
                        "1. Nf3 Nf6 2. c4\n"),
              std::string::npos)
        << text;
    // Comparing everything from the last "best move" to the end also proves that nothing is
    // printed after it.
    EXPECT_EQ(text.substr(text.rfind("best move")), "best move: g1f3 (1. Nf3), score +0.31\n");
    EXPECT_EQ(engine.searches.at(0).mode, host::MODE_DEPTH);
    EXPECT_EQ(engine.Count("shutdown"), 1);
}

}  // namespace
}  // namespace zuva::uci
