// The evaluation's faster lookups give what the lookups they replaced gave, over the perft
// suite's and the opening sample's positions and every position one legal move away.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/eval_internal.h"
#include "tests/eval/eval_fixture.h"

namespace {

using namespace zuva::board;
using namespace zuva::eval;

void ReadFens(const std::string& path, std::vector<std::string>& out) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line.substr(0, line.find(';')));
}

// The sets a file count is taken of: a position's men, their attacks and their differences.
void CheckFileCount(Bitboard b) {
    ASSERT_EQ(FileCount(b), __builtin_popcount(FilesOf(b))) << std::hex << b;
}

void CheckPosition(const Position& f) {
    for (int s = 0; s < 64; ++s) {
        // A rook's attacks split into its file's and its rank's by the file's mask.
        const Bitboard rook = RookAttacks(f, s);
        ASSERT_EQ(rook & FileMask(s >> 3), FileAttacks(f.occupied, s)) << ToFen(f) << " " << s;
        ASSERT_EQ(rook & ~FileMask(s >> 3), RankAttacks(f.occupied_ranks, s))
            << ToFen(f) << " " << s;
        CheckFileCount(rook);
        CheckFileCount(QueenAttacks(f, s) & ~f.occupied);
        CheckFileCount(KnightTargets[s] & f.bitboards[f.side]);
    }
    for (int i = 0; i < 16; ++i) CheckFileCount(f.bitboards[i]);
}

TEST(EvaluationLookups, SameAsTheLookupsTheyReplaced) {
    zuva::test::EvalBoard board;
    HistoryTable history;
    std::vector<std::string> fens;
    ReadFens(ZUVA_TEST_DATA "/perft/perftsuite.epd", fens);
    ReadFens(ZUVA_TEST_DATA "/openings-sample.epd", fens);
    ASSERT_GT(fens.size(), 400u);
    int positions = 0;
    for (const std::string& fen : fens) {
        board.Set(fen);
        EvalFrame& f = board.line[0];
        CheckPosition(f);
        if (HasFatalFailure()) return;
        Move buffer[kMaxMoves];
        MoveList list =
            f.InCheck() ? GenerateEvasions(f, buffer, history) : GenerateAll(f, buffer, history);
        for (const Move* m = list.begin; m != list.end; ++m) {
            MakeMove(f, board.line[1], *m);
            if (LeftKingInCheck(board.line[1])) continue;
            CheckPosition(board.line[1]);
            if (HasFatalFailure()) return;
            ++positions;
        }
    }
    EXPECT_GT(positions, 8000);
    // Every byte pattern: each byte empty, one bit, its high bit alone, or full.
    for (unsigned pattern = 0; pattern < 65536; ++pattern) {
        Bitboard b = 0;
        for (int byte = 0; byte < 8; ++byte) {
            static constexpr Bitboard kByte[4] = {0x00, 0x01, 0x80, 0xFF};
            b |= kByte[(pattern >> (2 * byte)) & 3] << (8 * byte);
        }
        CheckFileCount(b);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
