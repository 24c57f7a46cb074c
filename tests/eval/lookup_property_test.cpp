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
#include "eval/diagonal_walk.h"
#include "eval/eval_internal.h"
#include "tests/eval/eval_fixture.h"

namespace {

using namespace zuva::board;
using namespace zuva::eval;

// Appends to out, so several files can be gathered in one list. A line without a semicolon is kept
// whole, and a file that cannot be opened adds nothing and raises no error.
void ReadFens(const std::string& path, std::vector<std::string>& out) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line.substr(0, line.find(';')));
}

// The sets a file count or fill is taken of: a position's men, their attacks and differences.
void CheckFileCount(Bitboard b) {
    // Squares 0, 4 and 17 lie on files 0, 0 and 2, so their count is 2 and their fill is those two
    // files whole.
    ASSERT_EQ(FileCount(b), __builtin_popcount(FilesOf(b))) << std::hex << b;
    ASSERT_EQ(FileFill(b), FilesToSquares(FilesOf(b))) << std::hex << b;
}

// The walk as it was written first, square by square.
template <int Us>
int WalkSquareBySquare(const Position& f, const Scratch& sc, int s, int df, int start, int& acc) {
    constexpr int THEM = Us ^ 1;
    const Bitboard ownPawns = sc.pawns[Us], enemyPawns = sc.pawns[THEM];
    int v = start, w = BISHOP_DIAGONAL_STEP;
    int file = (s >> 3) + df, rr = RelRank<Us>(s) + 1;
    for (; file >= 0 && file < 8 && rr < 8; file += df, ++rr) {
        // Ranks are counted from the side of Us and turned back for colour 1: there, file 3 with
        // rr 2 is square 3 * 8 + 5 = 29.
        const int q = file * 8 + (Us ? 7 - rr : rr);
        v += w;
        if (Has(enemyPawns, q)) {
            // An enemy pawn we already attack does not slow the walk. Any other halves the step,
            // and one defended by a pawn also takes the halved step back and ends the walk: a step
            // of 8 adds 8, then loses 4.
            if (Has(sc.pawnAttacks[Us], q)) continue;
            w >>= 1;
            if (!w) break;
            if (Has(sc.pawnAttacks[THEM], q)) {
                v -= w;
                break;
            }
        } else if (Has(ownPawns, q)) {
            const int front = q + ForwardStep<Us>();
            // This comes before the test for a blocked square, so an enemy man in front still lets
            // acc grow. The rr < 7 test keeps front from running past the end of the file.
            if (rr < 7 && Has(sc.pawnAttacks[Us], front) && !Has(f.bitboards[Us], front)) acc += w;
            if (rr < 7 && Has(f.occupied, front)) break;
            if (Has(sc.pawnAttacks[THEM], q)) continue;
            if (Has(sc.pawn.weak, q)) break;
            w >>= 1;
            if (!w) break;
        }
    }
    return v;
}

template <int Us>
void CheckWalks(const Position& f, const Scratch& sc) {
    for (int s = 0; s < 64; ++s)
        for (int df : {-1, 1}) {
            int acc = 0, referenceAcc = 0;
            const int v = DiagonalWalk<Us>(MakeWalkSets<Us>(f, sc), s, df, 5, acc);
            ASSERT_EQ(v, WalkSquareBySquare<Us>(f, sc, s, df, 5, referenceAcc))
                << ToFen(f) << " colour " << Us << " square " << s << " towards " << df;
            ASSERT_EQ(acc, referenceAcc) << ToFen(f) << " colour " << Us << " square " << s;
        }
}

void CheckPosition(const Position& f) {
    Scratch sc{};
    // The walks read the pawn attacks and the weak pawns out of sc, so both calls must come before
    // them.
    FillPawnAttackSets(f, sc);
    PawnStage(f, sc.pawn, nullptr);
    CheckWalks<0>(f, sc);
    CheckWalks<1>(f, sc);
    // A failed ASSERT leaves only the function it stands in, so the caller has to ask before going
    // on.
    if (testing::Test::HasFatalFailure()) return;
    for (int s = 0; s < 64; ++s) {
        // A rook's attacks split into its file's and its rank's by the file's mask.
        const Bitboard rook = RookAttacks(f, s);
        ASSERT_EQ(rook & FileMask(s >> 3), FileAttacks(f.occupied, s)) << ToFen(f) << " " << s;
        ASSERT_EQ(rook & ~FileMask(s >> 3), RankAttacks(f.occupiedRanks, s))
            << ToFen(f) << " " << s;
        CheckFileCount(rook);
        CheckFileCount(QueenAttacks(f, s) & ~f.occupied);
        CheckFileCount(KnightTargets[s] & f.bitboards[f.side]);
    }
    for (const Bitboard b : f.bitboards) CheckFileCount(b);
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
        Move buffer[MAX_MOVES];
        MoveList list =
            f.InCheck() ? GenerateEvasions(f, buffer, history) : GenerateAll(f, buffer, history);
        for (const Move* m = list.begin; m != list.end; ++m) {
            // The child is written to the second frame and f stays as it was, so the next move
            // needs no undoing. Moves that leave the mover's king in check are dropped and not
            // counted.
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
            // Two bits of pattern choose each byte, hence 4^8 = 65536 patterns. Pattern 6 puts
            // 0x80 in byte 0 and 0x01 in byte 1, so b is 0x0180: touching bits on different files,
            // where a spill between bytes would show.
            static constexpr Bitboard BYTE[4] = {0x00, 0x01, 0x80, 0xFF};
            b |= BYTE[(pattern >> (2 * byte)) & 3] << (8 * byte);
        }
        CheckFileCount(b);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
