// Host commands in every order and at every moment: while a worker runs, right behind the
// search they belong to, and all in one message. Each one zuva-host run.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/e2e/session_runner.h"

namespace zuva::e2e {
namespace {

std::string Repeat(const std::string& text, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += text;
    return s;
}

// Every search that started also finished, and each one of them reported a line.
void ExpectEverySearchAnswered(const Session& s, int searches) {
    EXPECT_EQ(s.Count("started"), searches) << s.output;
    EXPECT_EQ(s.Count("finished"), searches) << s.output;
    for (int i = s.Find("started"); i >= 0; i = s.Find("started", i + 1)) {
        const int end = s.Find("finished", i);
        ASSERT_GE(end, 0) << s.output;
        EXPECT_GE(s.Find("pv", i), 0) << s.output;
        EXPECT_LT(s.Find("pv", i), end) << "search at report " << i << " has no line\n" << s.output;
    }
}

// A match tool's sequence before each game: the hash size, a new game and a search, sent
// without waiting for the memory command to end. The new game clears the tables while the
// memory worker reallocates them.
TEST(Order, NewGameAndSearchWhileTheMemoryWorkerReallocates) {
    const std::string game =
        "memory 65536\nnewgame\nsearch depth=3\nwait finished timeout=60000\n"
        "memory 32768\nnewgame\nnewgame\nsearch depth=3\nwait finished timeout=60000\n";
    const Session s = RunCommands(Repeat(game, 4));
    EXPECT_EQ(s.Count("status"), 0) << s.output;
    ExpectEverySearchAnswered(s, 8);
}

// Everything a host may send while the initialisation still runs.
TEST(Order, CommandsDuringInitialisation) {
    const Session s = RunSession(
        "init hash=65536\nnewgame\noptions Threads=1\nstop\nponderhit\nexclude\nmemory 16384\n"
        "search depth=3\nnewgame\nwait init-done timeout=30000\nwait finished timeout=60000\n" +
        EXIT);
    EXPECT_EQ(s.exitCode, 0) << s.output;
    // The stop cancelled nothing: it came before the search was queued.
    ExpectEverySearchAnswered(s, 1);
}

// A new game sent while a search runs acts before the next search, not under the running one.
TEST(Order, NewGameDuringASearchActsBeforeTheNextOne) {
    const std::string search = "search depth=5\nwait finished timeout=60000\n";
    const Session s = RunCommands(search + "search infinite\nsleep 300\nnewgame\nsleep 200\n" +
                                  "stop\nwait finished timeout=5000\n" + search);
    const std::vector<long long> nodes = s.SearchNodes();
    ASSERT_EQ(nodes.size(), 3u) << s.output;
    EXPECT_EQ(nodes[2], nodes[0]) << "the last search starts from clean tables\n" << s.output;
}

// A ponder hit that arrives before the search thread has started, and one right behind it.
TEST(Order, PonderHitRightAfterPonderIsNeverLost) {
    // 30 s on the clock: target 1.2 s, maximum 2.4 s.
    for (const std::string& send :
         {std::string("message\nsearch ponder time=3000\nponderhit\nend\n"),
          std::string("search ponder time=3000\nponderhit\n")}) {
        const Session s = RunCommands(send + "wait finished timeout=8000\n");
        const int f = s.Find("finished");
        ASSERT_GE(f, 0) << s.output;
        EXPECT_LE(s.reports[f].ms, 2400 + 1000) << s.output;
        EXPECT_GE(s.Find("pv"), 0) << s.output;
    }
}

// The previous ponder search ran out of its budget; a ponder hit for the next one must not
// act on that search's spent budget and cancel the new one.
TEST(Order, PonderHitActsOnTheSearchItFollows) {
    const Session s = RunCommands(
        "search ponder time=500\nsleep 800\nponderhit\nwait finished timeout=5000\n"
        "message\nsearch ponder time=3000\nponderhit\nend\nwait finished timeout=8000\n");
    ExpectEverySearchAnswered(s, 2);
}

// A search the engine cannot set up still ends with a count, the first one too.
TEST(Order, RejectedSearchSendsItsCount) {
    const std::string rejected =
        "search fen=8/8/8/8/8/8/8/8 w - - 0 1 depth=3\nwait finished\n"
        "search fen=4k2R/8/8/8/8/8/8/4K3 w - - 0 1 depth=3\nwait finished\n";
    const Session s = RunCommands(rejected);
    ASSERT_EQ(s.Count("finished"), 2) << s.output;
    for (int i = s.Find("started"); i >= 0; i = s.Find("started", i + 1)) {
        const int count = s.Find("count", i);
        EXPECT_GE(count, 0) << s.output;
        EXPECT_LT(count, s.Find("finished", i)) << s.output;
    }
}

// A search after the shut-down has no tables: it answers with its count alone.
TEST(Order, SearchAfterShutDownAnswersWithItsCount) {
    const Session s = RunSession(INIT + EXIT + "search depth=4\nwait finished timeout=30000\n");
    EXPECT_EQ(s.exitCode, 0) << s.output;
    EXPECT_EQ(s.Kinds(),
              (std::vector<std::string>{"init-done", "exit-done", "started", "count", "finished"}))
        << s.output;
}

// The memory command leaves its new tables clean: a search on them repeats the count of a
// search on freshly cleared tables.
TEST(Order, MemoryLeavesCleanTables) {
    const std::string search = "search depth=5\nwait finished timeout=60000\n";
    const Session s =
        RunCommands(search + "memory 32768\nwait memory-done timeout=30000\n" + search);
    const std::vector<long long> nodes = s.SearchNodes();
    ASSERT_EQ(nodes.size(), 2u) << s.output;
    EXPECT_EQ(nodes[1], nodes[0]) << s.output;
}

// Commands of every kind in a random order, at random moments, without waiting for any of
// them: every search still starts and finishes, and the engine shuts down at the end.
TEST(Order, RandomCommandStorm) {
    const char* commands[] = {"newgame",
                              "stop",
                              "ponderhit",
                              "exclude",
                              "options Threads=1; Contempt value=10",
                              "memory 32768",
                              "memory 16384",
                              "search depth=3",
                              "search depth=1 lines=3",
                              "search infinite",
                              "search ponder time=300",
                              "search time=200 inc=1",
                              "search time=100 movestogo=3",
                              "search fen=8/8/8/8/8/8/8/8 w - - 0 1 depth=2",
                              "init hash=16384",
                              "exit"};
    std::mt19937 random(20261222);
    for (int round = 0; round < 3; ++round) {
        std::string script;
        int searches = 0;
        for (int i = 0; i < 120; ++i) {
            const std::string command = commands[random() % std::size(commands)];
            searches += command.rfind("search", 0) == 0;
            script += command + "\n";
            if (random() % 3 == 0) script += "sleep " + std::to_string(random() % 30) + "\n";
        }
        // Stop whatever still runs, give the workers time to end, then shut down.
        script += "stop\nsleep 300\nstop\nsleep 1500\nexit\nwait exit-done timeout=30000\n";
        const Session s = RunSession(INIT + script);
        EXPECT_EQ(s.exitCode, 0) << s.output;
        EXPECT_EQ(s.Count("started"), searches) << s.output;
        EXPECT_EQ(s.Count("finished"), searches) << s.output;
    }
}

}  // namespace
}  // namespace zuva::e2e
