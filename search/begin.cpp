#include "search/begin.h"

#include "search/node_internal.h"

namespace zuva::search {

void AttachThread(SearchContext& ctx, int index, ThreadFrames& frames) {
    ThreadSlot& slot = ctx.slots[index];
    slot.frames = &frames;
    slot.context = &ctx;
    frames.Init(std::uint8_t(index), &slot);
    if (index == 0) frames.Root().splitBlock = &ctx.split.blocks[0];
}

std::int32_t BeginSearch(SearchContext& ctx, ThreadFrames& thread0, board::RootState& root,
                         RootMoveList& list) {
    PrepareRoot(thread0, root, list, ctx.pawns, *ctx.history);
    PlyFrame& r = thread0.Root();

    r.state &= std::uint8_t(~board::NULL_ALLOWED);
    ctx.nullReduction = 0;
    if (detail::Pieces(r, board::WHITE) > 0 && detail::Pieces(r, board::BLACK) > 0 &&
        ctx.selectivityLevel != 0) {
        ctx.nullReduction = ctx.selectivityLevel + 1;
        r.state |= board::NULL_ALLOWED;
    }

    if (r.halfmoveClock > 100) r.halfmoveClock = 100;
    r.clockAtRoot = r.halfmoveClock;
    r.nodeFlags = 0;
    r.childReduction = 0;

    for (ThreadSlot& slot : ctx.slots) slot.nodeCount.store(0, std::memory_order_relaxed);
    ctx.split.Reset();
    for (int t = 0; t < ctx.threadsInUse && t < platform::MAX_THREADS; ++t) {
        ThreadFrames* frames = ctx.slots[t].frames;
        if (!frames) continue;
        for (int i = 0; i < 100; ++i) {
            PlyFrame& f = frames->frames[i];
            f.bestMove = 0;
            f.hashMove = 0;
            f.killer1 = 0;
            f.killer2 = 0;
        }
    }
    if (ctx.table) ctx.table->SetGeneration(std::uint8_t(root.gameMoveCount));
    r.state &= std::uint8_t(~board::TABLEBASE_MISS);
    return -r.evalTerms[eval::RESULT_TERM];
}

}  // namespace zuva::search
