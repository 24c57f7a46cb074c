// Colour symmetry: a position and its twin with the board flipped top to bottom and the
// colours exchanged evaluate the same from the side to move's view.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/epd.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "tests/eval/eval_fixture.h"

namespace {

using namespace zuva::board;
using namespace zuva::eval;

PositionRecord Mirrored(const Position& f) {
    PositionRecord r{};
    for (int s = 0; s < 64; ++s) r.board[s ^ 7] = f.board[s] ? PieceCode(f.board[s] ^ 1) : 0;
    r.side = std::uint8_t(f.side ^ 1);
    const int c = f.state & CASTLING_RIGHTS;
    r.castling = std::uint8_t((c & 5) << 1 | (c & 10) >> 1);
    if (f.state & EN_PASSANT_POSSIBLE) {
        // The square the double push passed over, seen from the other side.
        const int skipped = (FromOf(f.lastMove) + ToOf(f.lastMove)) / 2;
        r.enPassant = std::uint8_t(skipped ^ 7);
    }
    return r;
}

PositionRecord Record(const Position& f) {
    PositionRecord r{};
    for (int s = 0; s < 64; ++s) r.board[s] = f.board[s];
    r.side = f.side;
    r.castling = f.state & CASTLING_RIGHTS;
    if (f.state & EN_PASSANT_POSSIBLE)
        r.enPassant = std::uint8_t((FromOf(f.lastMove) + ToOf(f.lastMove)) / 2);
    return r;
}

// The square-order choice of "the first queen" differs between a position and its twin only
// when one colour has two queens on one file: that rule is asymmetric on purpose.
bool TwoQueensOnAFile(const Position& f) {
    for (int c = 0; c < 2; ++c)
        for (int file = 0; file < 8; ++file)
            if (PopCount(f.bitboards[QUEEN | c] & (Bitboard{0xFF} << (8 * file))) > 1) return true;
    return false;
}

std::vector<std::string> Fens(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        out.push_back(line.substr(0, line.find(';')));
    }
    return out;
}

struct Walker {
    zuva::test::EvalBoard board;
    HistoryTable history;
    std::unique_ptr<RootState> twin = std::make_unique<RootState>();
    EvalFrame work[2];
    unsigned long long rng = 0x9E3779B97F4A7C15ull;
    int checked = 0, skipped = 0;

    int StaticOf(const PositionRecord& r) {
        SetupRoot(*twin, r);
        return EvaluateStatic(twin->position, work, {});
    }

    void Check(const Position& f, const std::string& origin) {
        if (TwoQueensOnAFile(f)) {
            ++skipped;
            return;
        }
        const int here = StaticOf(Record(f));
        const int there = StaticOf(Mirrored(f));
        ASSERT_EQ(here, there) << origin << " at " << ToFen(f);
        ++checked;
    }

    // Plays up to `plies` pseudo-random legal moves from the FEN, checking every position, and
    // checks that Evaluate of the child agrees with the static evaluation of its position.
    void Walk(const std::string& fen, int plies) {
        board.Set(fen);
        EvalFrame* f = &board.line[0];
        Check(*f, fen);
        if (testing::Test::HasFatalFailure()) return;
        for (int ply = 0; ply < plies; ++ply) {
            Move buffer[MAX_MOVES];
            MoveList list = f->InCheck() ? GenerateEvasions(*f, buffer, history)
                                         : GenerateAll(*f, buffer, history);
            std::vector<Move> moves(list.begin, list.end);
            EvalFrame* next = nullptr;
            while (!moves.empty()) {
                rng = rng * 6364136223846793005ull + 1442695040888963407ull;
                size_t i = (rng >> 33) % moves.size();
                EvalFrame& child = *(f + 1);
                MakeMove(*f, child, moves[i]);
                if (!LeftKingInCheck(child)) {
                    next = &child;
                    break;
                }
                moves.erase(moves.begin() + long(i));
            }
            if (!next) return;
            const int incremental = Evaluate(*next, *f, {}, {}).value;
            const int fresh = StaticOf(Record(*next));
            // A promoted queen counts 12 in the incremental phase, 13 from scratch.
            if (twin->position.signature == next->signature) {
                ASSERT_EQ(incremental, -fresh)
                    << "after " << MoveText(next->lastMove) << " from " << ToFen(*f);
            }
            f = next;
            Check(*f, fen);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
};

TEST(EvaluationSymmetry, PerftSuiteAndOpeningWalks) {
    Walker w;
    std::vector<std::string> fens = Fens(ZUVA_TEST_DATA "/perft/perftsuite.epd");
    const size_t perft = fens.size();
    for (const std::string& fen : Fens(ZUVA_TEST_DATA "/openings-sample.epd")) fens.push_back(fen);
    ASSERT_GT(perft, 100u);
    ASSERT_GT(fens.size(), 400u);
    for (const std::string& fen : fens) {
        w.Walk(fen, 16);
        if (testing::Test::HasFatalFailure()) return;
    }
    std::printf("checked %d positions and their twins, skipped %d\n", w.checked, w.skipped);
    EXPECT_GT(w.checked, 5000);
    EXPECT_LT(w.skipped, w.checked / 100);
}

}  // namespace
