#include "search/node.h"

#include "board/attacks.h"
#include "board/movegen.h"
#include "eval/eval_tables.h"
#include "search/evaluation.h"
#include "search/hash_probe.h"
#include "search/make_move.h"
#include "search/make_move_for.h"
#include "search/node_internal.h"
#include "search/ordering.h"
#include "search/split.h"
#include "tablebases/probe.h"

namespace zuva::search {

using namespace detail;

namespace detail {

std::int32_t SearchMargin(const PlyFrame& c) {
    const int last = int(eval::LAZY_MARGIN.size()) - 1;
    const int i = c.marginIndex + 1;
    return eval::LAZY_MARGIN[i < last ? i : last];
}

std::int32_t FinishNode(PlyFrame& c) {
    if (c.nodeFlags & HAS_BEST_MOVE) UpdateKillers(c, c.bestMove);
    if (c.depth >= 0 && c.halfmoveClock <= 90)
        StoreHash(c, *ContextOf(c).table, c.best, c.nodeFlags);
    return EndNode(c.best);
}

std::int32_t EndWithFailHigh(PlyFrame& c, std::int32_t s) {
    c.nodeFlags |= ALPHA_RAISED | FAIL_HIGH;
    if (c.depth >= 0 && c.halfmoveClock <= 90) StoreHash(c, *ContextOf(c).table, s, c.nodeFlags);
    return EndNode(s);
}

std::int32_t PollAndFinish(PlyFrame& c) {
    if (c.threadIndex == 0 && ContextOf(c).control.StopRequested()) {
        StopSplitPoints(ContextOf(c).split);
        return ABORT_VALUE;
    }
    return FinishNode(c);
}

std::int32_t OnCutoff(PlyFrame& c) {
    const Move m = c.bestMove;
    if (IsCapture(c, m) || c.InCheck()) return FinishNode(c);
    RecordCutoff(c, m);
    if (c.depth > 1 && c.depth < 9 && !(c.nodeFlags & (SINGULAR | EXTEND_BOTH))) {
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
    if (c.hashMove == 0) return Flow::Continue;
    const Move m = board::ValidateMove(c, board::ShortMove(c.hashMove));
    if (m == 0) return Flow::Continue;
    if (SearchMove(c, m) == ABORT_VALUE) return Flow::Abort;
    return (c.nodeFlags & FAIL_HIGH) ? Flow::Cutoff : Flow::Continue;
}

}  // namespace detail

bool MergeResult(PlyFrame& c, std::int32_t score, Move move) {
    if (score <= c.best) return false;
    c.best = score;
    if (score <= c.alpha) return false;
    c.bestMove = move & board::NO_KEY_MASK & ~MERGE_BY_CALLER;
    if (score < c.beta) {
        c.alpha = score;
        c.nodeFlags |= ALPHA_RAISED | HAS_BEST_MOVE;
        return false;
    }
    c.nodeFlags |= ALPHA_RAISED | FAIL_HIGH | HAS_BEST_MOVE;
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
constexpr std::uint8_t NO_TABLEBASE_PROBE = board::CASTLING_RIGHTS | board::TABLEBASE_MISS;

// Tablebase probe of the full-width and the in-check node; Return with the node's result on
// success.
Flow ProbeTablebaseStep(PlyFrame& c, int d, std::int32_t& result) {
    const SearchContext& ctx = ContextOf(c);
    if (d <= ctx.tablebaseDepth || Men(c) > ctx.tablebaseMaxMen ||
        (c.state & NO_TABLEBASE_PROBE) != 0)
        return Flow::Continue;
    std::int32_t score;
    if (!tablebases::ProbeTablebase(c, score)) {
        c.state |= board::TABLEBASE_MISS;
        return Flow::Continue;
    }
    c.best = score;
    c.nodeFlags |= ALPHA_RAISED;
    result = FinishNode(c);
    return Flow::Return;
}

// No room left in the move buffer for another ply's moves: treat it as the depth limit. A
// child's list would start where its parent's ends.
bool MoveBufferFull(PlyFrame& parent) {
    return parent.moveListEnd + board::MAX_MOVES > OwnerOf(parent).moves + MOVE_BUFFER_SIZE;
}

// One countdown step per node thread 0 enters, the clock read once per TIME_POLL_INTERVAL steps:
// counting only the nodes that end without a cutoff left trees of cut, in-check and
// quiescence nodes unpolled for hundreds of thousands of nodes, far past the budget.
bool TimeIsUp(PlyFrame& c) {
    if (c.threadIndex != 0) return false;
    SearchControl& control = ContextOf(c).control;
    if (--control.pollCountdown >= 0) return false;
    control.pollCountdown = TIME_POLL_INTERVAL;
    if (!control.checkTime || !control.checkTime(control.checkTimeArg)) return false;
    StopSplitPoints(ContextOf(c).split);
    return true;
}

std::int32_t SearchInCheck(PlyFrame& frame, PlyFrame& c) {
    if (SplitOf(c).abortCode.load(std::memory_order_relaxed)) return ABORT_VALUE;
    for (int i = MATERIAL_TERM; i < RESULT_TERM; ++i)
        c.evalTerms[i] = c.materialScore + frame.materialScore - frame.evalTerms[i];
    c.evalTerms[RESULT_TERM] = c.evalTerms[ESTIMATE_TERM];
    if (c.ply >= MAX_PLY || MoveBufferFull(frame)) return DRAW_SCORE;  // merged by the caller
    CountNode(c);
    if (TimeIsUp(c)) return ABORT_VALUE;
    c.nodeFlags |= EXTEND_OTHERS;
    c.best = -MATE_VALUE;
    c.alpha = -frame.beta;
    c.beta = -ReadShared(frame.alpha);

    const HashProbe probe = ProbeHashInCheck(c, *ContextOf(c).table);
    c.hashMove = probe.move;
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
    if (c.halfmoveClock >= 100 && c.best > -MATE_VALUE) {
        c.best = DRAW_SCORE;
        c.nodeFlags |= ALPHA_RAISED;
    }
    return FinishNode(c);
}

// The move loop: every move with the node's full window, late moves reduced by one ply, the
// rest offered to idle threads at a split point.
Flow MainLoop(PlyFrame& c, int d) {
    Move* start = ListStart(c);
    c.movesCounted = 0;
    while (c.moveListEnd > start) {
        if (d >= 2 && d <= 15 && c.best != NO_SCORE &&
            ContextOf(c).split.idleCount.load(std::memory_order_relaxed) > 0) {
            switch (OpenSplitPoint(c)) {
                case SplitResult::NotOpened:
                    break;
                case SplitResult::Aborted:
                    return Flow::Abort;
                case SplitResult::Searched:
                    return (c.nodeFlags & FAIL_HIGH) && IsCapture(c, c.bestMove) ? Flow::Finish
                                                                                 : Flow::Continue;
            }
        }
        if (d >= 2 && c.movesCounted >= 8) c.childReduction = 1;
        const Move m = board::PickBest(start, c.moveListEnd);
        for (;;) {
            const std::int32_t score = SearchMove(c, m | MERGE_BY_CALLER);
            if (score == ABORT_VALUE) return Flow::Abort;
            if (score <= c.best) break;
            if (score > c.alpha && c.childReduction != 0) {
                c.childReduction = 0;  // a reduced move that raises alpha is searched again
                continue;
            }
            if (MergeResult(c, score, m)) return Flow::Cutoff;
            break;
        }
        if (!Uncounted(Child(c).lastMove)) ++c.movesCounted;
    }
    return Flow::Continue;
}

}  // namespace

namespace detail {

std::int32_t FullWidth(PlyFrame& c, int d) {
    PlyFrame& frame = Parent(c);
    SearchContext& ctx = ContextOf(c);
    // Window: the parent's negated; kept for the store and for re-searches at this depth.
    c.savedDepth = std::uint8_t(d);
    c.best = NO_SCORE;
    c.alpha = -frame.beta;
    c.beta = -ReadShared(frame.alpha);
    c.savedAlpha = c.alpha;
    c.savedBeta = c.beta;
    // Hash probe: a stored bound deep enough decides the node.
    const HashProbe probe = ProbeHash(c, *ctx.table);
    c.hashMove = probe.move;
    if (probe.hit && probe.depth >= d && HashBoundTest(c, probe.score, probe.flags))
        return EndNode(probe.score);
    // Tablebase probe: an exact result once few enough men are left.
    std::int32_t result;
    if (ProbeTablebaseStep(c, d, result) == Flow::Return) return result;
    // Null move search with verification; a pass that gets mated marks a mate threat.
    c.savedFlags = c.nodeFlags;
    Flow flow = NullMoveStep(c, d, result);
    if (flow == Flow::Return || flow == Flow::Abort)
        return flow == Flow::Abort ? ABORT_VALUE : result;
    // ProbCut from depth 3, the losing-move test below it; neither after a null move or a
    // passed-pawn push.
    if (!QuietFollowUp(c.lastMove)) {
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
    if (c.hashMove != 0) {
        if (const Move m = board::ValidateMove(c, board::ShortMove(c.hashMove))) {
            if ((c.nodeFlags & SINGULAR) && d < 9) c.nodeFlags |= EXTEND_BOTH;
            const std::int32_t score = SearchMove(c, m);
            c.nodeFlags = std::uint8_t((c.nodeFlags & ~EXTEND_BOTH) | (c.savedFlags & EXTEND_BOTH));
            if (score == ABORT_VALUE) return ABORT_VALUE;
            if (c.nodeFlags & FAIL_HIGH) return OnCutoff(c);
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
    if (d >= 3 && -c.evalTerms[ESTIMATE_TERM] > c.alpha) {
        if (OrderingPreSearch(c, d) == Flow::Abort) return ABORT_VALUE;
    } else {
        Generate(c, board::GenerateAll, HistoryOf(c));
    }
    // Move loop.
    if (c.moveListEnd > ListStart(c)) {
        flow = MainLoop(c, d);
        if (flow == Flow::Abort) return ABORT_VALUE;
        if (flow == Flow::Cutoff) return OnCutoff(c);
        // Singular test: a best move that no other comes close to is searched one ply deeper.
        // Only a move of this node: a lower bound from the table raises alpha without one, and
        // bestMove then still holds a sibling's move.
        constexpr std::uint8_t RAISED_BY_A_MOVE = ALPHA_RAISED | HAS_BEST_MOVE;
        if (flow == Flow::Continue && (c.nodeFlags & RAISED_BY_A_MOVE) == RAISED_BY_A_MOVE &&
            !(c.nodeFlags & (SINGULAR | EXTEND_BOTH)) && d > 1 && d < 9) {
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
    if (frame.threadIndex == 0) WriteCurrentLine(frame, move);
    PlyFrame& c = make_detail::MakeMoveInline(frame, move);
    if (board::LeftKingInCheckAfter(frame, c, move)) return NO_SCORE;

    std::int32_t result;
    if (c.InCheck()) {
        result = SearchInCheck(frame, c);
        if (result == ABORT_VALUE) return ABORT_VALUE;
        if (c.ply >= MAX_PLY || MoveBufferFull(frame)) {  // no search: only best may change
            if (!(move & MERGE_BY_CALLER) && result > frame.best) frame.best = result;
            return result;
        }
    } else {
        SearchContext& ctx = ContextOf(frame);
        // The table probe follows the evaluation, and the evaluation probes the pawn table and
        // the piece cache: start loading all three now.
        if (c.depth - frame.childReduction >= 0)
            __builtin_prefetch(&ctx.table->BucketOf(MakeHashKey(c.key, c.side)));
        eval::PrefetchPawnSlot(ctx.pawns, eval::PawnHashKey(c));
        const eval::PieceCache pieces = SlotOf(frame).pieces;
        eval::PrefetchPieceSlot(pieces, c);
        const std::int32_t e = EvaluateChild(frame, c, ctx.pawns, pieces);
        if (c.ply >= MAX_PLY || MoveBufferFull(frame)) {
            if (!(move & MERGE_BY_CALLER) && e > frame.best) frame.best = e;
            return e;
        }
        if (SplitOf(c).abortCode.load(std::memory_order_relaxed)) return ABORT_VALUE;
        CountNode(c);
        if (TimeIsUp(c)) return ABORT_VALUE;
        const int d = c.depth - frame.childReduction;
        c.depth = std::int8_t(d);
        result = d <= 0 ? Quiescence(c, e) : FullWidth(c, d);
        if (result == ABORT_VALUE) return ABORT_VALUE;
    }
    if (!(move & MERGE_BY_CALLER)) MergeResult(frame, result, move);
    return result;
}

}  // namespace zuva::search
