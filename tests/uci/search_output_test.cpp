// What a GUI sees of a running search beyond its lines: the ponder move of every bestmove that
// has a reply, and a node count at least once a second.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "session_rig.h"

namespace zuva::uci {
namespace {

using testing::Hm;

Report PvReport(std::vector<host::WireMove> moves) {
    Report r;
    r.kind = Report::Kind::Pv;
    r.line.moves = std::move(moves);
    r.line.scoreKind = host::SCORE_CENTIPAWNS;
    r.line.depth = 2;
    return r;
}

Report CurrentLineReport(std::vector<host::WireMove> moves, std::int64_t nodes) {
    Report r;
    r.kind = Report::Kind::CurrentLine;
    r.line.moves = std::move(moves);
    r.line.nodes = nodes;
    return r;
}

// The last line has one move, as when a search is stopped while it re-searches a new best
// move, or the position after it is a draw or a table hit.
TEST(SearchOutput, EveryBestMoveWithAReplyCarriesAPonderMove) {
    struct Case {
        const char* what;
        const char* position;
        std::vector<Report> before;  // reported before the final one-move line
        std::vector<host::WireMove> last;
        const char* bestmove;
    };
    const Case cases[] = {
        {"the reply of an earlier line",
         "position startpos",
         {PvReport({Hm("e2e4"), Hm("c7c5")}), PvReport({Hm("d2d4"), Hm("d7d5")})},
         {Hm("e2e4")},
         "bestmove e2e4 ponder c7c5\n"},
        {"the newest reply, from the current line",
         "position startpos",
         {PvReport({Hm("e2e4"), Hm("c7c5")}), CurrentLineReport({Hm("e2e4"), Hm("e7e6")}, 10)},
         {Hm("e2e4")},
         "bestmove e2e4 ponder e7e6\n"},
        {"no line began with it: a legal reply",
         "position startpos",
         {PvReport({Hm("d2d4"), Hm("d7d5")}), PvReport({Hm("e2e4"), Hm("e2e4")})},
         {Hm("e2e4")},
         "bestmove e2e4 ponder a7a5\n"},
        {"mate: no reply, no ponder",
         "position startpos moves f2f3 e7e5 g2g4",
         {},
         {Hm("d8h4")},
         "bestmove d8h4\n"},
    };
    for (const Case& c : cases) {
        testing::SessionRig r;
        r.engine.pv = c.last;
        r.Send({c.position, "go infinite"});
        for (const Report& report : c.before) r.engine.PushBatch({report});
        r.engine.PushBatch({PvReport(c.last)});
        r.Send({"stop"});
        EXPECT_TRUE(r.buffer.WaitFor("bestmove")) << c.what;
        EXPECT_TRUE(r.buffer.WaitFor(c.bestmove)) << c.what << "\n" << r.buffer.Text();
    }
}

TEST(SearchOutput, ACountAtLeastOnceASecondWhileSearching) {
    testing::SessionRig r;
    r.Send({"position startpos", "go infinite"});
    // The module's current line carries its count: said together.
    r.engine.PushBatch({CurrentLineReport({Hm("e2e4"), Hm("e7e5")}, 777)});
    ASSERT_TRUE(r.buffer.WaitFor("info nodes 777 nps "));
    const std::string text = r.buffer.Text();
    const std::string line = text.substr(text.find("info nodes 777 "));
    EXPECT_EQ(line.substr(line.find(" tbhits 0 time "), 15), " tbhits 0 time ") << line;
    EXPECT_NE(line.find(" currline e2e4 e7e5\n"), std::string::npos) << line;
    // Nothing else comes from the engine: zuva asks for a count, and says it.
    EXPECT_TRUE(r.buffer.WaitFor("info nodes 1000 nps ", 1000));
    EXPECT_TRUE(r.buffer.WaitFor("info nodes 2000 nps ", 1000));
    r.Send({"stop"});
    ASSERT_TRUE(r.buffer.WaitFor("bestmove"));
    const int asked = r.engine.Count("progress");
    // A count that comes after the search's end is not said after its bestmove.
    Report late;
    late.kind = Report::Kind::Count;
    late.nodes = 999999;
    r.engine.PushBatch({late});
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_EQ(r.engine.Count("progress"), asked);  // not between searches
    EXPECT_EQ(r.buffer.Text().find("999999"), std::string::npos) << r.buffer.Text();
}

}  // namespace
}  // namespace zuva::uci
