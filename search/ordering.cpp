/*
 * Feeds cutoffs back into move ordering: a frame's two killers shift like a short queue, while a
 * cutoff move goes to the context's history and, if collected, to counters weighted by squared
 * depth.
 */
#include "search/ordering.h"

#include "search/node_internal.h"

namespace zuva::search {

using namespace detail;

void UpdateKillers(PlyFrame& c, Move move) {
    if (IsCapture(c, move) && !IsNullLastMove(c.lastMove)) return;
    // Otherwise a repeated move would fill both slots and push out the second killer.
    if (board::ShortOf(move) == board::ShortMove(c.killer1)) return;
    c.killer2 = board::ShortMove(c.killer1);
    c.killer1 = move;
}

void RecordCutoff(PlyFrame& c, Move move) {
    const int from = board::FromOf(move), to = board::ToOf(move);
    SearchContext& ctx = ContextOf(c);
    ctx.history->Record(to, from);
    if (!ctx.statistics || c.depth <= 0) return;
    auto& counter = ctx.statistics->counter[c.board[from] - 2][from][to];
    const std::uint32_t sum =
        counter.load(std::memory_order_relaxed) + std::uint32_t(c.depth * c.depth);
    counter.store(sum, std::memory_order_relaxed);
    // Reaching 2^31 makes thread 0 halve the whole table, which keeps the counters' proportions.
    if ((sum & 0x80000000u) && c.threadIndex == 0) {
        for (auto& a : ctx.statistics->counter)
            for (auto& b : a)
                for (auto& n : b)
                    n.store(n.load(std::memory_order_relaxed) >> 1, std::memory_order_relaxed);
    }
}

}  // namespace zuva::search
