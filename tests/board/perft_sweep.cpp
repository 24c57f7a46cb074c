// Perft counts of the suites at one depth, one test per position, in both leaf modes: counted
// from the move list, and made one by one (which checks MakeMove on every leaf).
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "board/epd.h"
#include "board/fen.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/root.h"

namespace zuva::board {
namespace {

struct SuiteCase {
    std::string file;
    PerftCase c;
};

// gtest finds this overload by argument-dependent lookup, so a failing parameter shows its FEN
// instead of a dump of bytes.
void PrintTo(const SuiteCase& c, std::ostream* os) {
    *os << c.c.fen;
}

// A file that can't be read is recorded as a failure and skipped, so the other file still supplies
// its cases.
std::vector<SuiteCase> LoadCases() {
    std::vector<SuiteCase> all;
    for (const char* file : {"perftsuite.epd", "standard6.epd"}) {
        std::vector<PerftCase> cases;
        std::string error;
        if (!ReadPerftFile(std::string(ZUVA_TEST_DATA) + "/perft/" + file, cases, error)) {
            ADD_FAILURE() << error;
            continue;
        }
        for (PerftCase& c : cases) all.push_back({file, std::move(c)});
    }
    return all;
}

class PerftSweep : public testing::TestWithParam<SuiteCase> {};

TEST_P(PerftSweep, MatchesReferenceCounts) {
    const PerftCase& c = GetParam().c;
    auto root = std::make_unique<RootState>();
    std::string error;
    ASSERT_TRUE(SetupFromFen(*root, c.fen, error)) << error;
    // One table serves all the cases run in a process; move ordering can't change a leaf count, so
    // leftovers from an earlier position do no harm.
    static HistoryTable history;
    for (auto [depth, expected] : c.counts) {
        if (depth < PERFT_MIN_DEPTH || depth > PERFT_MAX_DEPTH) continue;
        for (PerftLeaves mode : {PerftLeaves::Counted, PerftLeaves::Made})
            EXPECT_EQ(Perft(root->position, depth, history, mode), expected)
                << c.fen << " depth " << depth << (mode == PerftLeaves::Made ? " made" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(Suites, PerftSweep, testing::ValuesIn(LoadCases()),
                         [](const testing::TestParamInfo<SuiteCase>& info) {
                             // gtest allows only letters, digits and underscores here, so the name
                             // is cut at the dot. The index runs on across both files and keeps
                             // names unique: the third case loaded becomes perftsuite_2 if it came
                             // from perftsuite.epd.
                             std::string name =
                                 info.param.file.substr(0, info.param.file.find('.'));
                             return name + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace zuva::board
