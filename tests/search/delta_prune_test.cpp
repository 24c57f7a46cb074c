#include "eval/eval_tables.h"
#include "search/node_internal.h"
#include "search_fixture.h"

namespace zuva::search {
namespace {

using DeltaPruning = SearchFixture;

constexpr board::Square Sq(const char* name) {
    return (name[0] - 'a') * 8 + (name[1] - '1');
}

TEST_F(DeltaPruning, HopelessCapturesArePrunedUnlessTheyCheckOrTheBoardIsBare) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        std::int32_t alpha;
        bool pruned;
    } cases[] = {
        // Nxe5 wins a pawn: 144 + 224 cannot reach alpha 1000, but can reach 300.
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1", "f3", "e5", 1000,
         true},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1", "f3", "e5", 300,
         false},
        // Bxf7+ checks directly.
        {"rnbqkbnr/pppp1ppp/8/4p3/2B1P3/8/PPPP1PPP/RNBQK1NR w KQkq - 0 1", "c4", "f7", 1000, false},
        // Nxf4 uncovers the rook on e1 against the king on e8.
        {"3qk3/8/8/8/5p2/8/4N3/3QR1K1 w - - 0 1", "e2", "f4", 1000, false},
        // The same capture with the rook off the e-file is pruned.
        {"3qk3/8/8/8/5p2/8/4N3/3Q1RK1 w - - 0 1", "e2", "f4", 1000, true},
        // Fewer than 20 phase units: never pruned.
        {"4k3/8/8/8/5p2/8/4N3/5RK1 w - - 0 1", "e2", "f4", 1000, false},
    };
    for (const Case& c : cases) {
        Position(c.fen);
        board::PlyFrame& f = Engine().Frames().Root();
        f.eval_terms[board::kEstimateTerm] = 0;
        f.margin_index = 0;
        f.alpha = c.alpha;
        f.best = -500;
        const board::Move m = board::EncodeMove(Sq(c.from), Sq(c.to));
        EXPECT_EQ(detail::DeltaPrune(f, m), c.pruned) << c.fen << " " << c.from << c.to;
        // A pruned capture still raises best to what it could have reached.
        EXPECT_EQ(f.best, c.pruned ? 144 + 224 : -500) << c.fen;
    }
}

// The search's margin looks one capture ahead: the evaluation's margin of the next index. It
// rises with the index up to the table's last entry and is held there.
TEST(SearchMargin, TheNextIndexOfTheEvaluationsMarginHeldAtTheLast) {
    board::PlyFrame f{};
    const int last = int(board::eval::LazyMargin.size()) - 1;
    std::int32_t previous = 0;
    for (int index = 0; index <= 255; ++index) {
        f.margin_index = std::uint8_t(index);
        const std::int32_t margin = detail::SearchMargin(f);
        EXPECT_EQ(margin, board::eval::LazyMargin[std::min(index + 1, last)]) << index;
        if (index + 1 <= last)
            EXPECT_GT(margin, previous) << index;
        else
            EXPECT_EQ(margin, previous) << index;
        previous = margin;
    }
}

}  // namespace
}  // namespace zuva::search
