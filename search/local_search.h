// One thread's complete search set-up with its own tables: for tests, tools and the benchmark.
// Everything is allocated here, before any search runs.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "board/history.h"
#include "board/position.h"
#include "board/root.h"
#include "search/context.h"
#include "search/fixed_depth.h"
#include "search/root_moves.h"
#include "search/transposition.h"

namespace zuva::search {

class LocalSearch {
  public:
    // tableSegments: transposition table size in 8 MiB segments.
    explicit LocalSearch(std::size_t tableSegments = 1, std::size_t pawnTableBytes = 1 << 20);
    ~LocalSearch();
    LocalSearch(const LocalSearch&) = delete;
    LocalSearch& operator=(const LocalSearch&) = delete;

    // Sets up the root from a FEN; false with the reason in error.
    bool SetPosition(std::string_view fen, std::string& error);
    // Plays a move given in coordinate notation at the root; false if it is not legal.
    bool PlayMove(std::string_view moveText);
    // Empties the transposition, pawn and history tables.
    void ClearTables();

    FixedDepthResult Search(int depth);

    SearchContext& Context() { return *context_; }
    ThreadFrames& Frames() { return *frames_; }
    board::RootState& Root() { return *root_; }
    RootMoveList& RootMoves() { return *list_; }

  private:
    std::unique_ptr<SearchContext> context_;
    std::unique_ptr<ThreadFrames> frames_;
    std::unique_ptr<board::RootState> root_;
    std::unique_ptr<RootMoveList> list_;
    std::unique_ptr<board::HistoryTable> history_;
    TranspositionTable table_;
    void* tableMemory_ = nullptr;
    void* pawnMemory_ = nullptr;
    std::size_t pawnBytes_ = 0;
};

}  // namespace zuva::search
