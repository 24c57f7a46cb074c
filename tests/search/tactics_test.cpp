#include <fstream>
#include <string>

#include "search_fixture.h"

namespace zuva::search {
namespace {

using Tactics = SearchFixture;

// Well-known combinations: the search must find the book's key move at a modest depth.
TEST_F(Tactics, WinAtChessKeyMoves) {
    std::ifstream in(std::string(ZUVA_TEST_DATA) + "/tactics/wac.epd");
    ASSERT_TRUE(in);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::string fen = line.substr(0, line.find(" bm ")) + " 0 1";
        const std::string key = line.substr(line.rfind(' ') + 1);
        Position(fen);
        const FixedDepthResult r = Engine().Search(8);
        EXPECT_EQ(board::MoveText(r.bestMove), key) << fen;
        ++count;
    }
    EXPECT_EQ(count, 9);
}

}  // namespace
}  // namespace zuva::search
