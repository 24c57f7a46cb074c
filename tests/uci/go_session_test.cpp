// go's limits as the front end hands them to the engine, and the mate search it ends itself.
#include <gtest/gtest.h>

#include <thread>

#include "host/wire/move_text.h"
#include "session_rig.h"

namespace zuva::uci {
namespace {

using testing::Hm;

struct Rig : testing::SessionRig {
    bool Shows(const std::string& part, std::size_t mark = 0, int timeoutMs = 2000) {
        return buffer.WaitFor(part, timeoutMs, mark);
    }
    // A line the engine reports while it searches.
    void ReportScore(int value, int kind, int bound) {
        Report r = engine.ScriptedLine();
        r.line.scoreValue = value;
        r.line.scoreKind = kind;
        r.line.scoreBound = bound;
        engine.PushBatch({r});
    }
};

TEST(GoSession, NodeLimitAndSearchMovesTravelWithTheOrder) {
    Rig r;
    r.Send({"go depth 4 nodes 1500 searchmoves e2e4 g1f3 e7e5"});
    ASSERT_TRUE(r.Shows("bestmove"));
    ASSERT_EQ(r.engine.searches.size(), 1u);
    const SearchOrder& o = r.engine.searches[0];
    EXPECT_EQ(o.nodeLimit, 1500);
    ASSERT_EQ(o.searchMoves.size(), 2u);
    EXPECT_EQ(host::MoveText(o.searchMoves[0]), "e2e4");
    EXPECT_EQ(o.searchMoves[0].flags, host::MOVE_FLAG_DOUBLE_PUSH);
    EXPECT_EQ(host::MoveText(o.searchMoves[1]), "g1f3");
    EXPECT_TRUE(r.Shows("info string searchmoves: 'e7e5' not legal in this position; left out"));

    // go nodes 0 still asks for a limit (the wire's 0 means none); a plain go carries none.
    std::size_t mark = r.buffer.size();
    r.Send({"go nodes 0"});
    ASSERT_TRUE(r.Shows("bestmove", mark));
    mark = r.buffer.size();
    r.Send({"go depth 2"});
    ASSERT_TRUE(r.Shows("bestmove", mark));
    ASSERT_EQ(r.engine.searches.size(), 3u);
    EXPECT_EQ(r.engine.searches[1].nodeLimit, 1);
    EXPECT_EQ(r.engine.searches[2].nodeLimit, 0);
    EXPECT_TRUE(r.engine.searches[2].searchMoves.empty());
}

TEST(GoSession, UnknownWordIsNamedAndTheSearchRuns) {
    Rig r;
    r.Send({"go depth 3 turbo on"});
    EXPECT_TRUE(r.Shows("info string unknown go parameter 'turbo on' ignored"));
    EXPECT_TRUE(r.Shows("bestmove e2e4"));
    ASSERT_EQ(r.engine.searches.size(), 1u);
    EXPECT_EQ(r.engine.searches[0].fixedDepth, 3);
}

TEST(GoSession, MateSearchEndsOnceAMateSoShortIsProven) {
    Rig r;  // the fake engine analyses until it is stopped
    r.Send({"go mate 2"});
    r.ReportScore(3, host::SCORE_MATE, host::SCORE_EXACT);  // a mate, but a longer one
    r.ReportScore(2, host::SCORE_MATE,
                  host::SCORE_UPPER_BOUND);                  // at most a mate in two: not proven
    r.ReportScore(-2, host::SCORE_MATE, host::SCORE_EXACT);  // being mated
    r.ReportScore(250, host::SCORE_CENTIPAWNS, host::SCORE_EXACT);
    ASSERT_TRUE(r.Shows("score cp 250"));
    EXPECT_EQ(r.engine.Count("stop"), 0);
    EXPECT_EQ(r.buffer.Text().find("bestmove"), std::string::npos);
    r.ReportScore(2, host::SCORE_MATE, host::SCORE_LOWER_BOUND);  // at least a mate in two
    ASSERT_TRUE(r.Shows("bestmove e2e4"));
    EXPECT_EQ(r.engine.Count("stop"), 1);
    EXPECT_EQ(r.buffer.Text().find("not supported"), std::string::npos);

    // An engine that ends the search of its own accord is answered at once.
    std::size_t mark = r.buffer.size();
    r.Send({"go mate 4"});
    r.engine.FinishNow();
    EXPECT_TRUE(r.Shows("bestmove e2e4", mark));
}

}  // namespace
}  // namespace zuva::uci
