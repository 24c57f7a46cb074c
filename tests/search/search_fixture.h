// A one-thread search on a position, and direct calls of the node from its root.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "search/begin.h"
#include "search/local_search.h"
#include "search/make_move.h"
#include "search/node.h"
#include "search/scores.h"

namespace zuva::search {

class SearchFixture : public ::testing::Test {
  protected:
    static LocalSearch& Engine() {
        static LocalSearch* engine = new LocalSearch(1);
        return *engine;
    }
    void SetUp() override { Engine().ClearTables(); }

    void Position(const std::string& fen) {
        std::string error;
        ASSERT_TRUE(Engine().SetPosition(fen, error)) << fen << ": " << error;
    }
    // The score of one root move searched to depth plies, from the root side's view.
    std::int32_t ScoreOf(const std::string& moveText, int depth) {
        LocalSearch& e = Engine();
        BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves());
        PlyFrame& r = e.Frames().Root();
        r.depth = std::int8_t(depth);
        r.alpha = NO_SCORE;
        r.beta = MATE_VALUE;
        r.best = NO_SCORE;
        for (int i = 0; i < e.RootMoves().count; ++i) {
            const board::Move m = e.RootMoves().moves[i];
            if (board::MoveText(m) == moveText) return SearchMove(r, m | search::MERGE_BY_CALLER);
        }
        ADD_FAILURE() << "no root move " << moveText;
        return 0;
    }
};

}  // namespace zuva::search
