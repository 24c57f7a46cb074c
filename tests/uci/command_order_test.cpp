// Commands take effect in the order sent, whatever the engine is still finishing: a stopped
// search that has not ended yet, a memory command whose signal is still to come.
#include <gtest/gtest.h>

#include <ostream>
#include <thread>

#include "session_rig.h"
#include "uci/session.h"

namespace zuva::uci {
namespace {

using testing::FakeEngine;
using testing::SharedOutput;

struct Rig : testing::SessionRig {
    int Count(const std::string& part) {
        std::string text = buffer.Text();
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1))
            ++n;
        return n;
    }
    // Index of the first call named `call` in the engine's log, or -1.
    int CallIndex(const std::string& call, int from = 0) {
        std::vector<std::string> log = engine.CallLog();
        for (int i = from; i < static_cast<int>(log.size()); ++i)
            if (log[i] == call) return i;
        return -1;
    }
};

// A search that ends only some time after its stop, as a real one does.
void EndLater(FakeEngine& engine, int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    engine.SetIgnoreStop(false);
    engine.FinishNow();
}

TEST(CommandOrder, CommandsAfterStopWaitForTheStoppedSearchToEnd) {
    struct Case {
        const char* command;
        const char* call;  // what the engine must receive after the first search's end
    } cases[] = {
        {"go movetime 50", "search"},
        {"ucinewgame", "newgame"},
        {"setoption name Hash value 8", "memory"},
        {"setoption name Clear Hash", "newgame"},
        {"bench 1", ""},  // the tool runs after the search's end, not refused
    };
    for (const Case& c : cases) {
        Rig r;
        r.Send({"isready", "position startpos", "go infinite"});
        r.engine.SetIgnoreStop(true);
        r.Send({"stop", "position startpos moves e2e4"});
        std::thread ender(EndLater, std::ref(r.engine), 100);
        r.session.Handle(c.command);
        ender.join();
        EXPECT_TRUE(r.buffer.WaitFor("bestmove")) << c.command;
        std::string text = r.buffer.Text();
        EXPECT_EQ(text.find("ignored"), std::string::npos) << c.command << ": " << text;
        EXPECT_EQ(text.find("cannot change"), std::string::npos) << c.command << ": " << text;
        // The first search had ended (its bestmove given) before the command went out.
        int stop = r.CallIndex("stop");
        if (*c.call) {
            EXPECT_GT(r.CallIndex(c.call, stop + 1), stop) << c.command;
        } else {
            // The rig has no tools: it says so, after the stopped search's bestmove.
            ASSERT_NE(text.find("bench is not available"), std::string::npos) << text;
            EXPECT_GT(text.find("bench is not available"), text.find("bestmove")) << text;
        }
        if (std::string(c.call) == "search") {
            ASSERT_TRUE(r.buffer.WaitFor("bestmove", 2000, text.find("bestmove") + 1));
            EXPECT_EQ(r.Count("bestmove"), 2);
            ASSERT_EQ(r.engine.searches.size(), 2u);
            EXPECT_EQ(r.engine.searches[1].gameMoves.size(), 1u);
        }
    }
}

TEST(CommandOrder, GoStillRefusedWhileASearchRunsUnstopped) {
    Rig r;
    r.Send({"isready", "go infinite", "go depth 3"});
    EXPECT_TRUE(r.buffer.WaitFor("go ignored: a search is already running"));
    r.Send({"stop"});
    EXPECT_TRUE(r.buffer.WaitFor("bestmove"));
    EXPECT_EQ(r.engine.Count("search"), 1);
}

TEST(CommandOrder, NothingFollowsAMemoryCommandBeforeItsSignal) {
    // fastchess before every game: Hash, ucinewgame, isready.
    Rig r;
    r.Send({"isready"});
    ASSERT_TRUE(r.buffer.WaitFor("readyok"));
    r.engine.holdMemory = true;
    std::thread gui([&] {
        r.Send({"setoption name Hash value 16", "ucinewgame", "setoption name Threads value 1",
                "isready", "go depth 1"});
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(r.engine.CallLog().back(), "memory");
    r.engine.AnswerMemory();
    gui.join();
    EXPECT_TRUE(r.buffer.WaitFor("bestmove"));
    std::vector<std::string> log = r.engine.CallLog();
    std::vector<std::string> expected = {"init", "memory", "newgame", "options", "search"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(r.Count("readyok"), 2);
}

TEST(CommandOrder, AFailedResizeIsNamedAndFallsBackToSixteenMegabytes) {
    Rig r;
    r.Send({"isready"});
    r.engine.failMemory = true;
    r.Send({"setoption name Hash value 2000"});
    EXPECT_TRUE(r.buffer.WaitFor("2000 MB of hash could not be allocated"));
    EXPECT_EQ(r.engine.hashSizes, (std::vector<std::int64_t>{64 * 1024, 2000 * 1024, 16 * 1024}));
}

TEST(CommandOrder, AStopBeforeAnyLineStillPlaysTheEnginesChoice) {
    Rig r;
    r.engine.silentSearches = true;
    r.engine.pv = {testing::Hm("d2d4")};
    r.Send({"isready", "position startpos", "go infinite", "stop"});
    EXPECT_TRUE(r.buffer.WaitFor("bestmove d2d4"));
    EXPECT_EQ(r.buffer.Text().find("first legal move"), std::string::npos);
    ASSERT_EQ(r.engine.searches.size(), 2u);
    EXPECT_EQ(r.engine.searches[1].mode, host::MODE_DEPTH);
    EXPECT_EQ(r.engine.searches[1].fixedDepth, 1);
}

}  // namespace
}  // namespace zuva::uci
