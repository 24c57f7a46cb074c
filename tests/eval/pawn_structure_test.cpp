// The pawn sets of the pawn stage on small structures whose answer is plain chess.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/eval_internal.h"
#include "tests/eval/eval_fixture.h"

namespace {

using namespace zuva::board;
using namespace zuva::eval;

int Sq(const char* name) {
    return (name[0] - 'a') * 8 + (name[1] - '1');
}

Bitboard Set(std::initializer_list<const char*> squares) {
    Bitboard b = 0;
    for (const char* s : squares) b |= Bitboard{1} << Sq(s);
    return b;
}

TEST(PawnStructure, PassedAndWeakPawns) {
    const struct {
        const char* fen;
        Bitboard passed;
        Bitboard weakIn;   // must be weak
        Bitboard weakOut;  // must not be weak
    } cases[] = {
        // d5 runs free; a7 and h7 have no white pawn in front of them.
        {"4k3/p6p/8/3P4/8/8/8/4K3 w - - 0 1", Set({"d5", "a7", "h7"}), 0, 0},
        // d4 and e6 stop each other's path: neither is passed.
        {"4k3/8/4p3/8/3P4/8/8/4K3 w - - 0 1", 0, 0, 0},
        // An isolated pawn whose path an enemy pawn controls, on a file without enemy pawns.
        {"4k3/p7/4p3/8/3P4/8/P7/4K3 w - - 0 1", 0, Set({"d4"}), 0},
        // A chain: d4 can be defended from c3's path, so it is not weak; a7 runs free.
        {"4k3/pp6/4p3/8/3P4/2P5/8/4K3 w - - 0 1", Set({"a7"}), 0, Set({"d4"})},
        // The mirror image for black.
        {"4k3/8/2p5/3p4/8/4P3/PP6/4K3 b - - 0 1", Set({"a2"}), 0, Set({"d5"})},
        // Two pawns blocking each other head-on are both weak.
        {"4k3/8/8/3p4/3P4/8/8/4K3 w - - 0 1", 0, Set({"d4", "d5"}), 0},
    };
    zuva::test::EvalBoard b;
    for (const auto& c : cases) {
        PawnEntry e;
        PawnStage(b.Set(c.fen), e, nullptr);
        EXPECT_EQ(e.passed, c.passed) << c.fen;
        EXPECT_EQ(e.weak & c.weakIn, c.weakIn) << c.fen;
        EXPECT_EQ(e.weak & c.weakOut, 0u) << c.fen;
    }
}

}  // namespace
