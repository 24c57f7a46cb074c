#include "search/begin.h"

#include "search/node_internal.h"

namespace zuva::search {

void AttachThread(SearchContext& ctx, int index, ThreadFrames& frames) {
    ThreadSlot& slot = ctx.slots[index];
    slot.frames = &frames;
    slot.context = &ctx;
    frames.Init(std::uint8_t(index), &slot);
    if (index == 0) frames.Root().split_block = &ctx.split.blocks[0];
}

std::int32_t BeginSearch(SearchContext& ctx, ThreadFrames& thread0, board::RootState& root,
                         RootMoveList& list) {
    PrepareRoot(thread0, root, list, ctx.pawns, *ctx.history);
    PlyFrame& r = thread0.Root();

    r.state &= std::uint8_t(~board::kNullAllowed);
    ctx.null_reduction = 0;
    if (detail::Pieces(r, board::kWhite) > 0 && detail::Pieces(r, board::kBlack) > 0 &&
        ctx.selectivity_level != 0) {
        ctx.null_reduction = ctx.selectivity_level + 1;
        r.state |= board::kNullAllowed;
    }

    if (r.halfmove_clock > 100) r.halfmove_clock = 100;
    r.clock_at_root = r.halfmove_clock;
    r.node_flags = 0;
    r.child_reduction = 0;

    for (ThreadSlot& slot : ctx.slots) slot.nodeCount.store(0, std::memory_order_relaxed);
    ctx.split.Reset();
    for (int t = 0; t < ctx.threadsInUse && t < platform::MAX_THREADS; ++t) {
        ThreadFrames* frames = ctx.slots[t].frames;
        if (!frames) continue;
        for (int i = 0; i < 100; ++i) {
            PlyFrame& f = frames->frames[i];
            f.best_move = 0;
            f.hash_move = 0;
            f.killer1 = 0;
            f.killer2 = 0;
        }
    }
    if (ctx.table) ctx.table->SetGeneration(std::uint8_t(root.game_move_count));
    r.state &= std::uint8_t(~board::kTablebaseMiss);
    return -r.eval_terms[eval::kResultTerm];
}

}  // namespace zuva::search
