/*
 * Sets up everything one thread needs to search, then runs fixed-depth searches on it. The
 * constructor allocates the two tables, links them into the context and loads the start position.
 * SetPosition and PlayMove change the root and then copy it into the frames, so Search finds both
 * in step.
 */
#include "search/local_search.h"

#include <cstdint>
#include <new>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "eval/kpk.h"
#include "platform/platform.h"
#include "search/begin.h"

namespace zuva::search {

LocalSearch::LocalSearch(std::size_t tableSegments, std::size_t pawnTableBytes)
    : context_(std::make_unique<SearchContext>()),
      frames_(std::make_unique<ThreadFrames>()),
      root_(std::make_unique<board::RootState>()),
      list_(std::make_unique<RootMoveList>()),
      history_(std::make_unique<board::HistoryTable>()),
      pawnBytes_(pawnTableBytes) {
    board::BuildStaticTables();
    eval::BuildKpkTables();  // built before the search, so no search stalls on them
    const std::size_t bytes = tableSegments * SEGMENT_BYTES;
    // The 63 spare bytes let the start move up to a 64-byte boundary without losing table space:
    // an address one past a boundary skips 63 bytes.
    tableMemory_ = platform::AllocateMemory(bytes + 63);
    pawnMemory_ = platform::AllocateMemory(pawnBytes_ + 63);
    if (!tableMemory_ || !pawnMemory_) throw std::bad_alloc();
    table_.Attach(platform::AlignUp64(tableMemory_), bytes);
    context_->table = &table_;
    context_->history = history_.get();
    context_->pawns = eval::MakePawnTable(platform::AlignUp64(pawnMemory_), pawnBytes_);
    AttachThread(*context_, 0, *frames_);
    // Must follow the attachments above, because it clears through table_ and context_->pawns.
    ClearTables();
    std::string error;
    SetPosition(board::START_FEN, error);
}

LocalSearch::~LocalSearch() {
    // Frees the pointers as allocated, not the aligned addresses the tables use.
    platform::FreeMemory(tableMemory_);
    platform::FreeMemory(pawnMemory_);
}

bool LocalSearch::SetPosition(std::string_view fen, std::string& error) {
    // A rejected FEN returns before LoadRoot, so the frames are not reloaded.
    if (!board::SetupFromFen(*root_, fen, error)) return false;
    LoadRoot(*frames_, *root_);
    return true;
}

bool LocalSearch::PlayMove(std::string_view text) {
    const board::Position& r = root_->position;
    board::Move moves[board::MAX_MOVES];
    board::MoveList all = board::GenerateAll(r, moves, *history_);
    for (board::Move* p = all.begin; p < all.end; ++p) {
        // Drops the ordering key, leaving the plain move to compare and play.
        const board::Move m = *p & board::NO_KEY_MASK;
        if (board::MoveText(m) != text) continue;
        // Matching a generated move's text is not enough, as ApplyGameMove can still refuse it.
        if (!board::ApplyGameMove(*root_, m)) return false;
        LoadRoot(*frames_, *root_);
        return true;
    }
    return false;
}

void LocalSearch::ClearTables() {
    table_.Clear();
    eval::ClearPawnTable(context_->pawns);
    history_->Clear();
}

FixedDepthResult LocalSearch::Search(int depth) {
    return SearchFixedDepth(*context_, *frames_, *root_, *list_, depth);
}

}  // namespace zuva::search
