// Sessions with helper threads at work: results stay sound (legal lines, exact mate scores)
// and every command that ends or changes a search still does so promptly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "tests/e2e/session_runner.h"

namespace zuva::e2e {
namespace {

// Empty when every move of the line after " pv " is legal in turn from fen; else the first
// move that is not.
std::string IllegalMoveOf(const std::string& fen, const ReportLine& line) {
    static board::RootState* root = new board::RootState();
    static board::HistoryTable* history = new board::HistoryTable();
    board::BuildStaticTables();
    std::string error;
    if (!board::SetupFromFen(*root, fen, error)) return "bad fen " + fen;
    const std::size_t at = line.text.find(" pv ");
    if (at == std::string::npos) return "";
    std::istringstream in(line.text.substr(at + 4));
    board::Position f = root->position;
    for (std::string text; in >> text;) {
        board::Move moves[board::MAX_MOVES];
        const board::MoveList all = board::GenerateAll(f, moves, *history);
        bool legal = false;
        for (board::Move* p = all.begin; p < all.end && !legal; ++p) {
            const board::Move m = *p & board::NO_KEY_MASK;
            if (board::MoveText(m) != text) continue;
            board::Position child;
            board::MakeMove(f, child, m);
            if (board::LeftKingInCheck(child)) continue;
            f = child;
            legal = true;
        }
        if (!legal) return text;
    }
    return "";
}

std::string ScoreOf(const ReportLine& pv) {
    const std::size_t at = pv.text.find("score=");
    const std::size_t end = pv.text.find(" time=");
    return at == std::string::npos ? "" : pv.text.substr(at + 6, end - at - 6);
}

// Mate problems from public collections (distances confirmed by another engine): at two and
// at four threads the last line of each search mates in the problem's number of moves, and
// every line reported is legal.
TEST(Threads, MateProblemsKeepExactScoresAndLegalLines) {
    struct Problem {
        std::string fen;
        int moves;
    };
    std::vector<Problem> problems;
    for (const auto& [file, moves] : {std::pair{"mate2.epd", 2}, std::pair{"mate3.epd", 3}}) {
        std::ifstream in(std::string(ZUVA_TEST_DATA) + "/mates/" + file);
        ASSERT_TRUE(in) << file;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#')
                problems.push_back({line.substr(0, line.find(" ;")), moves});
    }
    ASSERT_GE(problems.size(), 24u);
    for (const int n : {2, 4}) {
        std::string body = Threads(n);
        for (const Problem& p : problems)
            body += "newgame\nsearch fen=" + p.fen + " depth=9\nwait finished timeout=60000\n";
        const Session s = RunCommands(body);
        std::size_t k = 0;
        const ReportLine* last = nullptr;
        for (const ReportLine& r : s.reports) {
            if (r.kind == "pv") {
                ASSERT_LT(k, problems.size()) << s.output;
                EXPECT_EQ(IllegalMoveOf(problems[k].fen, r), "") << r.text;
                last = &r;
            } else if (r.kind == "finished") {
                ASSERT_NE(last, nullptr) << problems[k].fen;
                EXPECT_EQ(ScoreOf(*last), "mate " + std::to_string(problems[k].moves))
                    << n << " threads, " << problems[k].fen << ": " << last->text;
                ++k;
                last = nullptr;
            }
        }
        EXPECT_EQ(k, problems.size()) << s.output;
    }
}

// A host that never sends the options searches with the module's default of one thread a
// processor: its search differs from the one-thread search, which repeats itself exactly.
TEST(Threads, HostThatKeepsTheDefaultsSearchesWithEveryProcessor) {
    const std::string init = "init hash=16384\nwait init-done timeout=30000\n";
    const std::string twice =
        "search fen=r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8 "
        "depth=9\nwait finished timeout=60000\nnewgame\n"
        "search fen=r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8 "
        "depth=9\nwait finished timeout=60000\n";
    const Session defaults = RunSession(init + twice + EXIT);
    ASSERT_EQ(defaults.exitCode, 0) << defaults.output;
    const std::size_t at = defaults.output.find(" processors=");
    ASSERT_NE(at, std::string::npos) << defaults.output;
    if (std::atoi(defaults.output.c_str() + at + 12) < 2) GTEST_SKIP() << "one processor";
    const Session one = RunCommands(twice);
    const std::vector<long long> oneNodes = one.SearchNodes(), nodes = defaults.SearchNodes();
    ASSERT_EQ(oneNodes.size(), 2u) << one.output;
    ASSERT_EQ(nodes.size(), 2u) << defaults.output;
    ASSERT_EQ(oneNodes[0], oneNodes[1]) << one.output;
    EXPECT_NE(nodes[0], oneNodes[0]) << "the same nodes as one thread";
    EXPECT_NE(nodes[1], oneNodes[1]) << "the same nodes as one thread";
}

// Eight threads deep in a middlegame; the stop reaches every helper at its next node, so the
// search ends as quickly as with one thread.
TEST(Threads, StopEndsTheSearchPromptly) {
    const Session s =
        RunCommands(Threads(8) +
                    "search fen=r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w "
                    "KQ - 0 8 infinite\nsleep 2500\nstop\nwait finished timeout=5000\n");
    const int f = s.Find("finished");
    ASSERT_GE(f, 0) << s.output;
    EXPECT_GE(s.reports[f].ms, 2500) << s.output;
    EXPECT_LE(s.reports[f].ms, 2500 + 500) << s.output;
}

// Ponder hit, exclude best move, new game and shut-down, each while four threads search;
// the shut-down waits for the search, which the stop then ends.
TEST(Threads, CommandsWhileHelpersWork) {
    const std::string fen = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    const Session s =
        RunSession(INIT + Threads(4) + "search fen=" + fen +
                   " ponder time=500\nsleep 1000\nponderhit\n"
                   "wait finished timeout=5000\n"
                   "search fen=" +
                   fen +
                   " infinite\nsleep 1000\nexclude\nsleep 1000\nnewgame\n"
                   "sleep 300\nexit\nsleep 500\nstop\nwait exit-done timeout=10000\n");
    EXPECT_EQ(s.exitCode, 0) << s.output;
    const int hit = s.Find("finished");
    ASSERT_GE(hit, 0) << s.output;
    EXPECT_LE(s.reports[hit].ms, 1000 + 500) << "the spent budget ends the search at the hit";
    const int second = s.Find("finished", hit + 1), exit = s.Find("exit-done");
    ASSERT_GE(second, 0) << s.output;
    EXPECT_GT(exit, second) << s.output;
    // The pass after the exclusion starts over at iteration 1 with another first move.
    std::string before, after;
    bool restarted = false;
    for (int i = hit + 1; i < second; ++i) {
        const ReportLine& r = s.reports[i];
        if (r.kind == "depth" && r.text.rfind("1 ", 0) == 0 && r.ms > 900) restarted = true;
        if (r.kind != "pv") continue;
        EXPECT_EQ(IllegalMoveOf(fen, r), "") << r.text;
        if (!restarted)
            before = r.FirstMove();
        else if (after.empty())
            after = r.FirstMove();
    }
    ASSERT_TRUE(restarted) << s.output;
    ASSERT_FALSE(before.empty()) << s.output;
    ASSERT_FALSE(after.empty()) << s.output;
    EXPECT_NE(before, after) << s.output;
}

}  // namespace
}  // namespace zuva::e2e
