#include "search/node.h"

#include "board/attacks.h"
#include "board/movegen.h"
#include "eval/eval_tables.h"
#include "search/evaluation.h"
#include "search/hash_probe.h"
#include "search/make_move.h"
#include "search/node_internal.h"
#include "search/ordering.h"
#include "search/split.h"
#include "tablebases/probe.h"

namespace zuva::search {

using namespace detail;

namespace detail {

std::int32_t SearchMargin(const PlyFrame& c) {
    const int last = int(eval::LazyMargin.size()) - 1;
    const int i = c.margin_index + 1;
    return eval::LazyMargin[i < last ? i : last];
}

std::int32_t FinishNode(PlyFrame& c) {
    if (c.node_flags & HAS_BEST_MOVE) UpdateKillers(c, c.best_move);
    if (c.depth >= 0 && c.halfmove_clock <= 90)
        StoreHash(c, *ContextOf(c).table, c.best, c.node_flags);
    return EndNode(c.best);
}

std::int32_t EndWithFailHigh(PlyFrame& c, std::int32_t s) {
    c.node_flags |= ALPHA_RAISED | FAIL_HIGH;
    if (c.depth >= 0 && c.halfmove_clock <= 90) StoreHash(c, *ContextOf(c).table, s, c.node_flags);
    return EndNode(s);
}

std::int32_t PollAndFinish(PlyFrame& c) {
    if (c.thread_index == 0 && ContextOf(c).control.StopRequested()) {
        StopSplitPoints(ContextOf(c).split);
        return ABORT_VALUE;
    }
    return FinishNode(c);
}

std::int32_t OnCutoff(PlyFrame& c) {
    const Move m = c.best_move;
    if (IsCapture(c, m) || c.InCheck()) return FinishNode(c);
    RecordCutoff(c, m);
    if (c.depth > 1 && c.depth < 9 && !(c.node_flags & (SINGULAR | EXTEND_BOTH))) {
        switch (SingularTest(c)) {
            case Flow::Abort:
                return ABORT_VALUE;
            case Flow::Cutoff:
                return OnCutoff(c);
            default:
                return PollAndFinish(c);
        }
    }
    return FinishNode(c);
}

Flow SearchHashMove(PlyFrame& c) {
    if (c.hash_move == 0) return Flow::Continue;
    const Move m = board::ValidateMove(c, board::ShortMove(c.hash_move));
    if (m == 0) return Flow::Continue;
    if (SearchMove(c, m) == ABORT_VALUE) return Flow::Abort;
    return (c.node_flags & FAIL_HIGH) ? Flow::Cutoff : Flow::Continue;
}

}  // namespace detail

bool MergeResult(PlyFrame& c, std::int32_t score, Move move) {
    if (score <= c.best) return false;
    c.best = score;
    if (score <= c.alpha) return false;
    c.best_move = move & board::kNoKeyMask & ~kMergeByCaller;
    if (score < c.beta) {
        c.alpha = score;
        c.node_flags |= ALPHA_RAISED | HAS_BEST_MOVE;
        return false;
    }
    c.node_flags |= ALPHA_RAISED | FAIL_HIGH | HAS_BEST_MOVE;
    return true;
}

namespace {

// Only the slot's own thread writes its count, so a plain load and store does (no locked add);
// readers summing the slots still read each count whole.
void CountNode(const PlyFrame& c) {
    std::atomic<std::uint64_t>& n = SlotOf(c).nodeCount;
    n.store(n.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// Tables hold no castling rights; after a miss no probe until a capture clears the mark.
constexpr std::uint8_t kNoTablebaseProbe = board::kCastlingRights | board::kTablebaseMiss;

// Tablebase probe of the full-width and the in-check node; Return with the node's result on
// success.
Flow ProbeTablebaseStep(PlyFrame& c, int d, std::int32_t& result) {
    const SearchContext& ctx = ContextOf(c);
    if (d <= ctx.tablebase_depth || Men(c) > ctx.tablebase_max_men ||
        (c.state & kNoTablebaseProbe) != 0)
        return Flow::Continue;
    std::int32_t score;
    if (!tablebases::ProbeTablebase(c, score)) {
        c.state |= board::kTablebaseMiss;
        return Flow::Continue;
    }
    c.best = score;
    c.node_flags |= ALPHA_RAISED;
    result = FinishNode(c);
    return Flow::Return;
}

// No room left in the move buffer for another ply's moves: treat it as the depth limit. A
// child's list would start where its parent's ends.
bool MoveBufferFull(PlyFrame& parent) {
    return parent.move_list_end + board::kMaxMoves > OwnerOf(parent).moves + kMoveBufferSize;
}

// One countdown step per node thread 0 enters, the clock read once per TIME_POLL_INTERVAL steps:
// counting only the nodes that end without a cutoff left trees of cut, in-check and
// quiescence nodes unpolled for hundreds of thousands of nodes, far past the budget.
bool TimeIsUp(PlyFrame& c) {
    if (c.thread_index != 0) return false;
    SearchControl& control = ContextOf(c).control;
    if (--control.pollCountdown >= 0) return false;
    control.pollCountdown = TIME_POLL_INTERVAL;
    if (!control.checkTime || !control.checkTime(control.checkTimeArg)) return false;
    StopSplitPoints(ContextOf(c).split);
    return true;
}

std::int32_t SearchInCheck(PlyFrame& frame, PlyFrame& c) {
    if (SplitOf(c).abortCode.load(std::memory_order_relaxed)) return ABORT_VALUE;
    for (int i = kMaterialTerm; i < kResultTerm; ++i)
        c.eval_terms[i] = c.material_score + frame.material_score - frame.eval_terms[i];
    c.eval_terms[kResultTerm] = c.eval_terms[kEstimateTerm];
    if (c.ply >= MAX_PLY || MoveBufferFull(frame)) return DRAW_SCORE;  // merged by the caller
    CountNode(c);
    if (TimeIsUp(c)) return ABORT_VALUE;
    c.node_flags |= EXTEND_OTHERS;
    c.best = -MATE_VALUE;
    c.alpha = -frame.beta;
    c.beta = -ReadShared(frame.alpha);

    const HashProbe probe = ProbeHashInCheck(c, *ContextOf(c).table);
    c.hash_move = probe.move;
    if (probe.hit && (c.depth < 0 || probe.depth >= c.depth) &&
        HashBoundTest(c, probe.score, probe.flags))
        return EndNode(probe.score);

    std::int32_t result;
    if (ProbeTablebaseStep(c, c.depth, result) == Flow::Return) return result;

    Flow flow = SearchHashMove(c);
    if (flow == Flow::Continue) {
        Generate(c, board::GenerateEvasions, HistoryOf(c));
        flow = SearchPickedMoves(c);
    }
    if (flow == Flow::Abort) return ABORT_VALUE;
    if (flow == Flow::Cutoff) return OnCutoff(c);
    if (c.halfmove_clock >= 100 && c.best > -MATE_VALUE) {
        c.best = DRAW_SCORE;
        c.node_flags |= ALPHA_RAISED;
    }
    return FinishNode(c);
}

// The move loop: every move with the node's full window, late moves reduced by one ply, the
// rest offered to idle threads at a split point.
Flow MainLoop(PlyFrame& c, int d) {
    Move* start = ListStart(c);
    c.moves_counted = 0;
    while (c.move_list_end > start) {
        if (d >= 2 && d <= 15 && c.best != NO_SCORE &&
            ContextOf(c).split.idleCount.load(std::memory_order_relaxed) > 0) {
            switch (OpenSplitPoint(c)) {
                case SplitResult::NotOpened:
                    break;
                case SplitResult::Aborted:
                    return Flow::Abort;
                case SplitResult::Searched:
                    return (c.node_flags & FAIL_HIGH) && IsCapture(c, c.best_move) ? Flow::Finish
                                                                                   : Flow::Continue;
            }
        }
        if (d >= 2 && c.moves_counted >= 8) c.child_reduction = 1;
        const Move m = board::PickBest(start, c.move_list_end);
        for (;;) {
            const std::int32_t score = SearchMove(c, m | kMergeByCaller);
            if (score == ABORT_VALUE) return Flow::Abort;
            if (score <= c.best) break;
            if (score > c.alpha && c.child_reduction != 0) {
                c.child_reduction = 0;  // a reduced move that raises alpha is searched again
                continue;
            }
            if (MergeResult(c, score, m)) return Flow::Cutoff;
            break;
        }
        if (!Uncounted(Child(c).last_move)) ++c.moves_counted;
    }
    return Flow::Continue;
}

}  // namespace

namespace detail {

std::int32_t FullWidth(PlyFrame& c, int d) {
    PlyFrame& frame = Parent(c);
    SearchContext& ctx = ContextOf(c);
    // Window: the parent's negated; kept for the store and for re-searches at this depth.
    c.saved_depth = std::uint8_t(d);
    c.best = NO_SCORE;
    c.alpha = -frame.beta;
    c.beta = -ReadShared(frame.alpha);
    c.saved_alpha = c.alpha;
    c.saved_beta = c.beta;
    // Hash probe: a stored bound deep enough decides the node.
    const HashProbe probe = ProbeHash(c, *ctx.table);
    c.hash_move = probe.move;
    if (probe.hit && probe.depth >= d && HashBoundTest(c, probe.score, probe.flags))
        return EndNode(probe.score);
    // Tablebase probe: an exact result once few enough men are left.
    std::int32_t result;
    if (ProbeTablebaseStep(c, d, result) == Flow::Return) return result;
    // Null move search with verification; a pass that gets mated marks a mate threat.
    c.saved_flags = c.node_flags;
    Flow flow = NullMoveStep(c, d, result);
    if (flow == Flow::Return || flow == Flow::Abort)
        return flow == Flow::Abort ? ABORT_VALUE : result;
    // ProbCut from depth 3, the losing-move test below it; neither after a null move or a
    // passed-pawn push.
    if (!QuietFollowUp(c.last_move)) {
        if (d >= 3) {
            flow = ProbCut(c);
            if (flow == Flow::Abort) return ABORT_VALUE;
            if (flow == Flow::Cutoff) return OnCutoff(c);
        } else {
            LosingMoveTest(c);
        }
    }
    // Hash move first, extended when the table marked it singular; its cutoff spares move
    // generation.
    if (c.hash_move != 0) {
        if (const Move m = board::ValidateMove(c, board::ShortMove(c.hash_move))) {
            if ((c.node_flags & SINGULAR) && d < 9) c.node_flags |= EXTEND_BOTH;
            const std::int32_t score = SearchMove(c, m);
            c.node_flags =
                std::uint8_t((c.node_flags & ~EXTEND_BOTH) | (c.saved_flags & EXTEND_BOTH));
            if (score == ABORT_VALUE) return ABORT_VALUE;
            if (c.node_flags & FAIL_HIGH) return OnCutoff(c);
        }
    }
    // Node futility: far below alpha near the leaves, only captures, checks and pushes to the
    // seventh are searched.
    flow = NodeFutility(c, d);
    if (flow == Flow::Abort) return ABORT_VALUE;
    if (flow == Flow::Cutoff) return OnCutoff(c);
    if (flow == Flow::Finish) return FinishNode(c);
    // Move ordering: a shallow pre-search from depth 3 when the static score is above alpha,
    // else the history order.
    if (d >= 3 && -c.eval_terms[kEstimateTerm] > c.alpha) {
        if (OrderingPreSearch(c, d) == Flow::Abort) return ABORT_VALUE;
    } else {
        Generate(c, board::GenerateAll, HistoryOf(c));
    }
    // Move loop.
    if (c.move_list_end > ListStart(c)) {
        flow = MainLoop(c, d);
        if (flow == Flow::Abort) return ABORT_VALUE;
        if (flow == Flow::Cutoff) return OnCutoff(c);
        // Singular test: a best move that no other comes close to is searched one ply deeper.
        // Only a move of this node: a lower bound from the table raises alpha without one, and
        // best_move then still holds a sibling's move.
        constexpr std::uint8_t kRaisedByAMove = ALPHA_RAISED | HAS_BEST_MOVE;
        if (flow == Flow::Continue && (c.node_flags & kRaisedByAMove) == kRaisedByAMove &&
            !(c.node_flags & (SINGULAR | EXTEND_BOTH)) && d > 1 && d < 9) {
            flow = SingularTest(c);
            if (flow == Flow::Abort) return ABORT_VALUE;
            if (flow == Flow::Cutoff) return OnCutoff(c);
        }
    }
    // Time poll, then killers and the hash store.
    return PollAndFinish(c);
}

}  // namespace detail

std::int32_t SearchMove(PlyFrame& frame, Move move) {
    if (frame.thread_index == 0) WriteCurrentLine(frame, move);
    PlyFrame& c = MakeMove(frame, move);
    if (board::LeftKingInCheckAfter(frame, c, move)) return NO_SCORE;

    std::int32_t result;
    if (c.InCheck()) {
        result = SearchInCheck(frame, c);
        if (result == ABORT_VALUE) return ABORT_VALUE;
        if (c.ply >= MAX_PLY || MoveBufferFull(frame)) {  // no search: only best may change
            if (!(move & kMergeByCaller) && result > frame.best) frame.best = result;
            return result;
        }
    } else {
        SearchContext& ctx = ContextOf(frame);
        // The table probe follows the evaluation, and the evaluation probes the pawn table:
        // start loading both now.
        if (c.depth - frame.child_reduction >= 0)
            __builtin_prefetch(&ctx.table->BucketOf(MakeHashKey(c.key, c.side)));
        eval::PrefetchPawnSlot(ctx.pawns, eval::PawnHashKey(c));
        const std::int32_t e = EvaluateChild(frame, c, ctx.pawns);
        if (c.ply >= MAX_PLY || MoveBufferFull(frame)) {
            if (!(move & kMergeByCaller) && e > frame.best) frame.best = e;
            return e;
        }
        if (SplitOf(c).abortCode.load(std::memory_order_relaxed)) return ABORT_VALUE;
        CountNode(c);
        if (TimeIsUp(c)) return ABORT_VALUE;
        const int d = c.depth - frame.child_reduction;
        c.depth = std::int8_t(d);
        result = d <= 0 ? Quiescence(c, e) : FullWidth(c, d);
        if (result == ABORT_VALUE) return ABORT_VALUE;
    }
    if (!(move & kMergeByCaller)) MergeResult(frame, result, move);
    return result;
}

}  // namespace zuva::search
