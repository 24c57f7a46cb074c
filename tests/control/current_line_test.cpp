#include "control/current_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/types.h"
#include "control/report_sink.h"
#include "search/frame.h"

namespace zuva::control {
namespace {

// The moves the reporting thread takes from a current line (entries as the search writes them).
std::vector<int> Taken(const std::vector<std::uint32_t>& entries) {
    std::atomic<std::uint32_t> line[search::FRAME_COUNT + 1];
    for (auto& e : line) e.store(0xFFFFFFFFu);
    for (std::size_t i = 0; i < entries.size(); ++i) line[i].store(entries[i]);
    board::Move moves[MAX_LINE_MOVES];
    const int n = TakeCurrentLine(line, MAX_LINE_MOVES, moves);
    std::vector<int> squares;
    for (int i = 0; i < n; ++i)
        squares.push_back(board::FromOf(moves[i]) * 100 + board::ToOf(moves[i]));
    return squares;
}

TEST(CurrentLine, EndsAtTheFirstEmptyEntry) {
    const std::uint32_t e2e4 = board::EncodeMove(33, 35), e7e5 = board::EncodeMove(38, 36);
    const std::uint32_t g1f3 = board::EncodeMove(48, 42);
    EXPECT_EQ(Taken({e2e4, e7e5, search::LINE_END_MARKER}),
              (std::vector<int>{3335, 3836}));                       // the search's end marker
    EXPECT_EQ(Taken({e2e4, e7e5}), (std::vector<int>{3335, 3836}));  // the iteration's fill
    // A null move leaves 0 at its ply: the line ends there, not with "0000".
    EXPECT_EQ(Taken({e2e4, 0, g1f3, search::LINE_END_MARKER}), (std::vector<int>{3335}));
    EXPECT_TRUE(Taken({0, e7e5}).empty());
    std::vector<std::uint32_t> longLine(40, e2e4);
    EXPECT_EQ(Taken(longLine).size(), std::size_t(MAX_LINE_MOVES));
}

}  // namespace
}  // namespace zuva::control
