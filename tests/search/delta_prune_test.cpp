#include <fstream>
#include <random>
#include <vector>

#include "board/attacks.h"
#include "board/material.h"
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
        PlyFrame& f = Engine().Frames().Root();
        f.evalTerms[eval::ESTIMATE_TERM] = 0;
        f.marginIndex = 0;
        f.alpha = c.alpha;
        f.best = -500;
        const board::Move m = board::EncodeMove(Sq(c.from), Sq(c.to));
        EXPECT_EQ(detail::DeltaPrune(f, m), c.pruned) << c.fen << " " << c.from << c.to;
        // A pruned capture still raises best to what it could have reached.
        EXPECT_EQ(f.best, c.pruned ? 144 + 224 : -500) << c.fen;
    }
}

// The check test judged on the board before the move, against the board after it: in random
// games from the perft suite's and the openings' positions, no capture that checks is pruned.
TEST_F(DeltaPruning, NoCheckingCaptureIsPrunedInRandomGamesFromSuitePositions) {
    std::vector<std::string> fens;
    for (const char* file : {"/perft/perftsuite.epd", "/openings-sample.epd"}) {
        std::ifstream in(std::string(ZUVA_TEST_DATA) + file);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') fens.push_back(line.substr(0, line.find(';')));
    }
    ASSERT_GT(fens.size(), 400u);
    std::mt19937 rng(15);
    board::HistoryTable history;
    history.Clear();
    int checkingCaptures = 0;
    const auto scanRoot = [&] {
        PlyFrame& r = Engine().Frames().Root();
        if (board::PhaseOf(r.signature) < 20 || r.InCheck()) return;
        board::Move buffer[board::MAX_MOVES];
        const board::MoveList list = board::GenerateCaptures(r, buffer, history);
        const std::vector<board::Move> moves(list.begin, list.end);
        for (board::Move m : moves) {
            m &= board::NO_KEY_MASK;
            const int rank = board::RankOf(board::ToOf(m));
            if (board::KindOf(m) >= board::EN_PASSANT || (rank == 0 || rank == 7)) continue;
            PlyFrame after = MakeMove(r, m);
            if (board::LeftKingInCheck(after)) continue;
            board::ComputeCheckInfo(after);
            if (!after.InCheck()) continue;
            ++checkingCaptures;
            r.evalTerms[eval::ESTIMATE_TERM] = 0;
            r.marginIndex = 0;
            r.alpha = 100000;  // hopeless: only the check can keep it
            EXPECT_FALSE(detail::DeltaPrune(r, m)) << board::ToFen(r) << " " << board::MoveText(m);
        }
    };
    for (int walk = 0; walk < 4 * int(fens.size()); ++walk) {
        Position(fens[walk % fens.size()]);
        for (int ply = 0; ply < 30; ++ply) {
            scanRoot();
            PlyFrame& r = Engine().Frames().Root();
            board::Move buffer[board::MAX_MOVES];
            const board::MoveList all = board::GenerateAll(r, buffer, history);
            std::vector<std::string> legal;
            for (board::Move* p = all.begin; p < all.end; ++p) {
                const board::Move m = *p & board::NO_KEY_MASK;
                if (r.InCheck() && board::KindOf(m) == board::CASTLING) continue;
                if (!board::LeftKingInCheck(MakeMove(r, m))) legal.push_back(board::MoveText(m));
            }
            if (legal.empty()) break;
            const std::string pick = legal[rng() % legal.size()];
            ASSERT_TRUE(Engine().PlayMove(pick)) << board::ToFen(r) << " " << pick;
        }
    }
    EXPECT_GT(checkingCaptures, 5000);
}

// The allowance a capture gets over the node's estimate and its victim's value: the lowest
// alpha that prunes it, less one, less the victim. A capture whose estimate and victim alone reach
// alpha is never pruned; the staler the estimate (the higher the margin index), the more the
// allowance, never less than the evaluation's own lazy margin for that staleness and never more
// than its widest, so that even a stale estimate prunes hopeless captures.
TEST_F(DeltaPruning, AllowanceGrowsWithTheEstimatesAgeWithinTheEvaluationsMargins) {
    Position("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1");
    PlyFrame& f = Engine().Frames().Root();
    const board::Move m = board::EncodeMove(Sq("f3"), Sq("e5"));  // Nxe5
    const std::int32_t victim = board::PIECE_VALUE[f.board[Sq("e5")]];
    const std::int32_t hopeless = 30000;
    const auto pruned = [&](int index, std::int32_t alpha) {
        f.evalTerms[eval::ESTIMATE_TERM] = 0;
        f.marginIndex = std::uint8_t(index);
        f.alpha = alpha;
        f.best = -hopeless;
        return detail::DeltaPrune(f, m);
    };
    const auto& margins = eval::LAZY_MARGIN;
    std::int32_t previous = 0;
    for (int index = 0; index <= 255; ++index) {
        EXPECT_FALSE(pruned(index, victim)) << index;
        ASSERT_TRUE(pruned(index, hopeless)) << index;
        std::int32_t kept = victim, cut = hopeless;
        while (cut - kept > 1) {
            const std::int32_t mid = kept + (cut - kept) / 2;
            (pruned(index, mid) ? cut : kept) = mid;
        }
        const std::int32_t allowance = cut - 1 - victim;
        EXPECT_GE(allowance, margins[std::min<int>(index, margins.size() - 1)]) << index;
        EXPECT_LE(allowance, margins.back()) << index;
        EXPECT_GE(allowance, previous) << index << ": a staler estimate prunes more";
        previous = allowance;
    }
}

}  // namespace
}  // namespace zuva::search
