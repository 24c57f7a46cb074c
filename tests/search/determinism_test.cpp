#include <vector>

#include "eval/piece_cache.h"
#include "search_fixture.h"

namespace zuva::search {
namespace {

using Determinism = SearchFixture;

// From cleared tables the same search visits the same nodes and finds the same result:
// what makes the bench node count a signature.
TEST_F(Determinism, ClearedTablesGiveTheSameSearch) {
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
        FixedDepthResult first, second;
        for (FixedDepthResult* r : {&first, &second}) {
            Position(fen);
            Engine().ClearTables();
            *r = Engine().Search(6);
        }
        EXPECT_EQ(first.nodes, second.nodes) << fen;
        EXPECT_EQ(first.bestMove, second.bestMove) << fen;
        EXPECT_EQ(first.score, second.score) << fen;
        EXPECT_NE(first.bestMove, 0u);
    }
}

// The piece cache changes the speed only: cold or warm from the search before, the search
// visits the nodes it visits without it. The endings reach the endgame bit and scale factors.
TEST_F(Determinism, PieceCacheSearchesTheSameTree) {
    std::vector<eval::PieceSlot> memory(1 << 12);
    const eval::PieceCache cache =
        eval::MakePieceCache(memory.data(), memory.size() * sizeof(eval::PieceSlot));
    for (const char* fen :
         {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "6k1/5p2/6p1/8/7p/8/6PP/3R2K1 w - - 0 1",
          "8/8/4kpp1/3p4/p6P/2B4b/6P1/6K1 w - - 0 1"}) {
        FixedDepthResult plain, cold, warm;
        for (FixedDepthResult* r : {&plain, &cold, &warm}) {
            Position(fen);
            Engine().ClearTables();
            if (r == &cold) eval::ClearPieceCache(cache);
            Engine().Context().slots[0].pieces = r == &plain ? eval::PieceCache{} : cache;
            *r = Engine().Search(7);
        }
        Engine().Context().slots[0].pieces = {};
        for (const FixedDepthResult* r : {&cold, &warm}) {
            EXPECT_EQ(r->nodes, plain.nodes) << fen;
            EXPECT_EQ(r->bestMove, plain.bestMove) << fen;
            EXPECT_EQ(r->score, plain.score) << fen;
        }
    }
}

TEST_F(Determinism, StopFlagAbortsWithoutAResult) {
    Position(board::START_FEN);
    Engine().Context().control.runFlags.store(STOP_BIT);
    const FixedDepthResult r = Engine().Search(5);
    Engine().Context().control.runFlags.store(0);
    // Iteration 1 has no full-width node to poll at; the first deeper iteration stops.
    EXPECT_LE(r.depth, 2);
    EXPECT_EQ(Engine().Search(3).depth, 3);
}

}  // namespace
}  // namespace zuva::search
