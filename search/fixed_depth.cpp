#include "search/fixed_depth.h"

#include "search/begin.h"
#include "search/node.h"
#include "search/scores.h"

namespace zuva::search {

FixedDepthResult SearchFixedDepth(SearchContext& ctx, ThreadFrames& thread0, board::RootState& root,
                                  RootMoveList& list, int depth) {
    FixedDepthResult out;
    BeginSearch(ctx, thread0, root, list);
    SortRootMoves(list.moves, list.scores, list.count);
    PlyFrame& r = thread0.Root();
    if (list.count == 0) {
        out.score = r.InCheck() ? -MATE_VALUE + MATE_STEP : DRAW_SCORE;
        return out;
    }
    for (int iteration = 1; iteration <= depth; ++iteration) {
        r.depth = std::int8_t(iteration);
        r.alpha = NO_SCORE;
        r.beta = MATE_VALUE;
        r.best = NO_SCORE;
        int bestIndex = -1;
        bool aborted = false;
        for (int i = 0; i < list.count; ++i) {
            r.childReduction = 0;
            const std::int32_t s = SearchMove(r, list.moves[i] | MERGE_BY_CALLER);
            if (s == ABORT_VALUE) {
                aborted = true;
                break;
            }
            if (s > r.best) {
                r.best = s;
                bestIndex = i;
                if (s > r.alpha) r.alpha = s;
            }
        }
        if (aborted || bestIndex < 0) break;
        // The best move goes first for the next iteration; the others keep their order.
        const board::Move best = list.moves[bestIndex];
        for (int i = bestIndex; i > 0; --i) list.moves[i] = list.moves[i - 1];
        list.moves[0] = best;
        out.bestMove = best;
        out.score = MateDistanceStep(r.best);  // the root's own exit step
        out.depth = iteration;
    }
    for (const ThreadSlot& slot : ctx.slots) out.nodes += slot.nodeCount.load();
    return out;
}

}  // namespace zuva::search
