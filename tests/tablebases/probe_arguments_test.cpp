// The probe's arguments from a frame, and the score of a back end's result.
#include "tablebases/probe.h"
#include "tests/tablebases/tablebase_fixture.h"

namespace zuva::tablebases {
namespace {

TEST(ProbeArguments, ListsMenRankMajorByGroup) {
    // White: Kc3, Pa2, Pb2, Nd4, Qh7; black: Ke8, Rb7, Ba1.
    FenBoard b("4k3/1r5Q/8/8/3N4/2K5/PP6/b7 w - - 0 1");
    const ProbeArguments a = ProbeArgumentsOf(b.Root());
    const std::int32_t whiteCounts[5] = {2, 1, 0, 0, 1}, blackCounts[5] = {0, 0, 1, 1, 0};
    for (int g = 0; g < 5; ++g) {
        EXPECT_EQ(a.counts[g], whiteCounts[g]) << g;
        EXPECT_EQ(a.counts[5 + g], blackCounts[g]) << g;
    }
    EXPECT_EQ(a.white[0], 18);               // c3
    EXPECT_EQ(a.white[ListSlot(0, 0)], 8);   // a2 first: a-file squares come first
    EXPECT_EQ(a.white[ListSlot(0, 1)], 9);   // b2
    EXPECT_EQ(a.white[ListSlot(1, 0)], 27);  // d4
    EXPECT_EQ(a.white[ListSlot(4, 0)], 55);  // h7
    EXPECT_EQ(a.black[0], 60);               // e8
    EXPECT_EQ(a.black[ListSlot(2, 0)], 0);   // a1
    EXPECT_EQ(a.black[ListSlot(3, 0)], 49);  // b7
    EXPECT_EQ(a.side, 0);
    EXPECT_EQ(a.enPassant, 0);
}

// The en passant square goes with the probe only when the last move was a double push.
TEST(ProbeArguments, EnPassantOnlyAfterTheDoublePush) {
    struct Case {
        const char* fen;
        const char* move;
        int enPassant;
    } cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", 20},    // e3
        {"4k3/8/8/8/4P3/8/8/3K4 w - - 0 1", "d1e1", 0},     // same men, a king move
        {"4k3/8/8/8/4P3/8/8/4K2R w K - 0 1", "e1g1", 0},    // castling
        {"4k3/1P6/8/8/4P3/8/8/4K3 w - - 0 1", "b7b8q", 0},  // a promotion elsewhere
        {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", "e4e5", 0},     // a single push
        {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", 43},  // d6, black's push
    };
    for (const Case& c : cases) {
        FenBoard b(c.fen);
        const board::Position* after = Play(b.Root(), c.move);
        ASSERT_NE(after, nullptr) << c.fen;
        const ProbeArguments a = ProbeArgumentsOf(*after);
        EXPECT_EQ(a.enPassant, c.enPassant) << c.fen << " " << c.move;
        EXPECT_EQ(a.side, after->side);
    }
}

TEST(ProbeArguments, ResultsBecomeScores) {
    struct Case {
        std::int32_t result, score;
    } cases[] = {{5, 32720}, {-3, -32744}, {0, 0}, {1, 32752}, {-1, -32760}};
    for (const Case& c : cases) EXPECT_EQ(ScoreOfResult(c.result), c.score) << c.result;
}

}  // namespace
}  // namespace zuva::tablebases
