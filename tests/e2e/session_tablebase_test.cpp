// Tablebases through the host interface: the internal prober with several search threads, and
// the outside library told of initialisation, new games and shut-down.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/e2e/session_runner.h"
#include "tests/tablebases/tablebase_fixture.h"

namespace zuva::e2e {
namespace {

using tablebases::PrivateSettings;

TEST(Tablebases, ExactMateWithFourThreads) {
    PrivateSettings settings("Path=" + std::string(ZUVA_TEST_DATA) + "/gaviota\n");
    setenv("LC_ALL", "en_US.UTF-8", 1);  // the option goes by the descriptor's English name
    const Session s = RunCommands(
        "options Number of Processors=4\n"
        "search depth=12 fen=8/8/8/3k4/8/8/2r5/KQ6 w - - 0 1\nwait finished timeout=60000\n"
        "newgame\n"
        "search depth=12 fen=8/8/8/8/3k4/8/8/KBN5 b - - 0 1\nwait finished timeout=60000\n");
    unsetenv("LC_ALL");
    // The last line of each search: the Gaviota library's own distances (gaviota-dtm).
    const int first = s.Find("finished");
    const int second = s.Find("finished", first + 1);
    ASSERT_GT(first, 0) << s.output;
    ASSERT_GT(second, first) << s.output;
    const ReportLine& a = s.reports[std::size_t(first - 1)];
    const ReportLine& b = s.reports[std::size_t(second - 1)];
    EXPECT_NE(a.text.find("score=mate 10 "), std::string::npos) << s.output;
    EXPECT_NE(b.text.find("score=mate -30 "), std::string::npos) << s.output;
    EXPECT_GT(a.Value("tbhits"), 0) << s.output;
    EXPECT_GT(b.Value("tbhits"), 0) << s.output;
}

TEST(Tablebases, OutsideLibraryHearsOfNewGamesAndExitsBeforeUnloading) {
    tablebases::TempFolder folder;
    const std::string log = folder.Path() + "/calls.log";
    setenv("ZUVA_FAKE_TB_LOG", log.c_str(), 1);
    const Session s =
        RunSession("init hash=16384 library=" + std::string(FAKE_LIBRARY_FOLDER) +
                   "/full\nwait init-done timeout=30000\n"
                   "newgame\n"  // right after initialisation: nothing to tell
                   "search depth=6 fen=8/8/8/8/8/2k5/8/KQ6 w - - 0 1\nwait finished timeout=30000\n"
                   "newgame\nnewgame\n"  // once per game
                   "exit\nwait exit-done timeout=30000\n");
    unsetenv("ZUVA_FAKE_TB_LOG");
    EXPECT_EQ(s.exitCode, 0) << s.output;
    std::ifstream in(log);
    std::stringstream calls;
    calls << in.rdbuf();
    EXPECT_EQ(calls.str(), "init\nready?\nready?\nready?\nnewgame\nexit\nunload\n") << s.output;
    // The search took the library's answers.
    const int finished = s.Find("finished");
    ASSERT_GT(finished, 0) << s.output;
    EXPECT_GT(s.reports[std::size_t(finished - 1)].Value("tbhits"), 0) << s.output;
}

}  // namespace
}  // namespace zuva::e2e
