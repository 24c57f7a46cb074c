// The selective steps of the full-width node: verified null move with mate-threat detection,
// ProbCut, the losing-move test, node futility, the ordering pre-search and the singular test.
#include "board/movegen.h"
#include "search/make_move.h"
#include "search/node_internal.h"

namespace zuva::search::detail {

namespace {

constexpr std::int32_t FUTILITY_MARGIN[4] = {0, 160, 320, 480};
constexpr std::int32_t PROBCUT_MARGIN = 200;
constexpr std::int32_t SINGULAR_MARGIN = 128;
constexpr std::int32_t VERIFICATION_MARGIN = 48;

// Searches the hash move (when valid) and then the picked moves of list [start, end) with
// MERGE_BY_CALLER set until one scores above `bar`. Returns Return when one did, Abort, or
// Continue when none did.
Flow FirstAbove(PlyFrame& c, std::int32_t bar, bool withHashMove, std::int32_t* found) {
    auto tryMove = [&](Move m) {
        const std::int32_t s = SearchMove(c, m | MERGE_BY_CALLER);
        if (s == ABORT_VALUE) return Flow::Abort;
        if (s <= bar) return Flow::Continue;
        if (found) *found = s;
        return Flow::Return;
    };
    if (withHashMove && c.hashMove != 0) {
        if (const Move m = board::ValidateMove(c, board::ShortMove(c.hashMove))) {
            if (const Flow f = tryMove(m); f != Flow::Continue) return f;
        }
    }
    Move* start = ListStart(c);
    while (c.moveListEnd > start) {
        if (const Flow f = tryMove(board::PickBest(start, c.moveListEnd)); f != Flow::Continue)
            return f;
    }
    return Flow::Continue;
}

// The null-move search of n for them with the window (-beta, -beta + 1); our view back.
std::int32_t SearchNull(PlyFrame& c, PlyFrame& n) {
    const std::int32_t alpha = c.alpha;
    c.alpha = c.beta - 1;  // the null child's window is the negation of this one
    std::int32_t s;
    if (n.depth > 0) {
        s = FullWidth(n, n.depth);
    } else {
        n.depth = 0;
        s = QuiescenceDepthZero(n, n.evalTerms[RESULT_TERM]);
    }
    c.alpha = alpha;
    return s;
}

bool VerificationNeeded(const PlyFrame& c) {
    return Men(c) <= 10 || Pieces(c, board::WHITE) == 0 || Pieces(c, board::BLACK) == 0 ||
           Men(c) - Pawns(c) <= 6;
}

}  // namespace

Flow NullMoveStep(PlyFrame& c, int d, std::int32_t& result) {
    const SearchContext& ctx = ContextOf(c);
    const int r = ctx.nullReduction;
    std::int32_t s = NO_SCORE;
    if (!(c.nodeFlags & MATE_THREAT)) {
        if (d <= r && -c.evalTerms[RESULT_TERM] < c.beta) return Flow::Continue;
        if (!(c.state & board::NULL_ALLOWED) || QuietFollowUp(c.lastMove) ||
            Pieces(c, board::WHITE) + Pieces(c, board::BLACK) == 0 || (c.nodeFlags & NULL_UNSAFE))
            return Flow::Continue;
        int depth = d - r;
        if (-c.evalTerms[RESULT_TERM] < c.beta) --depth;
        PlyFrame& n = MakeNullMove(c, std::int8_t(depth));  // writes the current line too
        s = SearchNull(c, n);
        if (s == ABORT_VALUE) return Flow::Abort;
    }
    if (s <= MatedIn(0)) {  // we would be mated at once if we passed
        const bool parentExtends = ReadShared(Parent(c).nodeFlags) & EXTEND_OTHERS;
        const int mode = ctx.mateThreatMode;
        if (!parentExtends && (mode == 2 || (mode == 1 && d <= 2)))
            c.nodeFlags |= EXTEND_OTHERS | MATE_THREAT;
    }
    if (s < c.beta) return Flow::Continue;
    if (d < 3 || !VerificationNeeded(c)) {
        result = EndWithFailHigh(c, s);
        return Flow::Return;
    }
    // Verification: a real move must also hold the line just below alpha.
    const std::int32_t alpha = c.alpha, beta = c.beta;
    c.childReduction = 0;
    c.depth = std::int8_t(d - 2);
    c.alpha = alpha - VERIFICATION_MARGIN;
    c.beta = alpha - VERIFICATION_MARGIN + 1;
    Generate(c, board::GenerateAll, HistoryOf(c));
    const Flow flow = FirstAbove(c, c.alpha, true, nullptr);
    c.depth = std::int8_t(d);
    c.alpha = alpha;
    c.beta = beta;
    if (flow == Flow::Abort) return Flow::Abort;
    if (flow == Flow::Return) {
        result = EndWithFailHigh(c, s);
        return Flow::Return;
    }
    c.nodeFlags |= NULL_UNSAFE;
    c.moveListEnd = ListStart(c);
    return Flow::Continue;
}

Flow ProbCut(PlyFrame& c) {
    PlyFrame& frame = Parent(c);
    const std::int32_t x = frame.evalTerms[ESTIMATE_TERM];
    const std::int32_t bar = x + PROBCUT_MARGIN + 1;
    c.alpha = x + PROBCUT_MARGIN;
    c.beta = bar;
    const int d = c.savedDepth;
    const auto restore = [&] {
        c.depth = std::int8_t(d);
        c.alpha = c.savedAlpha;
        c.beta = c.savedBeta;
    };
    // One candidate: Cutoff when it fails high over the node's own beta.
    const auto candidate = [&](Move m) -> Flow {
        if (board::SeeLoses(c, m)) return Flow::Continue;
        c.depth = std::int8_t(d - 4 > 0 ? d - 4 : 0);
        std::int32_t s = SearchMove(c, m | MERGE_BY_CALLER);
        if (s == ABORT_VALUE) return Flow::Abort;
        if (s < bar) return Flow::Continue;
        const int d2 = d + frame.childReduction - 2;
        if (d2 > 0) {
            c.depth = std::int8_t(d2);
            s = SearchMove(c, m | MERGE_BY_CALLER);
            if (s == ABORT_VALUE) return Flow::Abort;
            if (s < bar) return Flow::Continue;
        }
        if (s < c.savedBeta) return Flow::Continue;
        restore();
        c.lastMove |= UNCOUNTED_MARK;
        return MergeResult(c, s, m) ? Flow::Cutoff : Flow::Continue;
    };
    const auto picked = [&]() -> Flow {
        Move* start = ListStart(c);
        while (c.moveListEnd > start) {
            const Flow f = candidate(board::PickBest(start, c.moveListEnd));
            if (f != Flow::Continue) return f;
        }
        return Flow::Continue;
    };

    Flow flow = Flow::Continue;
    const board::ShortMove hm = board::ShortMove(c.hashMove);
    if (board::FromOf(hm) != board::ToOf(hm)) {
        if (const Move m = board::ValidateMove(c, hm)) flow = candidate(m);
    }
    if (flow == Flow::Continue) {
        Generate(c, board::GenerateCaptures, HistoryOf(c));
        flow = picked();
    }
    if (flow == Flow::Continue) {
        Generate(c, board::GenerateQuietChecks, HistoryOf(c));
        flow = picked();
    }
    if (flow == Flow::Continue) restore();
    return flow;
}

void LosingMoveTest(PlyFrame& c) {
    PlyFrame& frame = Parent(c);
    if (frame.depth >= 2 && board::SeeLoses(frame, c.lastMove & ~MERGE_BY_CALLER))
        c.lastMove |= UNCOUNTED_MARK;
}

Flow NodeFutility(PlyFrame& c, int d) {
    if (d > 3) return Flow::Continue;
    const std::int32_t est =
        -c.evalTerms[ESTIMATE_TERM] + FUTILITY_MARGIN[d] + SearchMargin(c) - 144;
    if (est >= c.alpha) return Flow::Continue;
    if (est > c.best) c.best = est;
    board::HistoryTable& history = HistoryOf(c);
    Generate(c, board::GenerateCaptures, history);
    const std::int32_t base = DeltaBase(c);
    Flow flow = SearchPickedMoves(c, [&c, base](Move m) { return DeltaPrune(c, m, base); });
    if (flow == Flow::Continue) {
        Generate(c, board::GenerateQuietChecks, history);
        flow = SearchPickedMoves(c);
    }
    if (flow == Flow::Continue) {
        Generate(c, board::GeneratePawnPushesToSeventh, history);
        flow = SearchPickedMoves(c);
    }
    return flow == Flow::Continue ? Flow::Finish : flow;
}

Flow OrderingPreSearch(PlyFrame& c, int d) {
    c.depth = std::int8_t(d - 2);
    c.beta = c.alpha + 8;
    Generate(c, board::GenerateAll, HistoryOf(c));
    Move* start = ListStart(c);
    Move* end = c.moveListEnd;  // children's lists start behind the full list
    Flow flow = Flow::Continue;
    for (Move* pickEnd = end; pickEnd > start;) {
        const Move m = board::PickBest(start, pickEnd);
        *pickEnd = m;  // kept just after the shortened list, to restore the list later
        const std::int32_t s = SearchMove(c, m | MERGE_BY_CALLER);
        if (s == ABORT_VALUE) {
            flow = Flow::Abort;
            break;
        }
        if (s >= c.alpha + 8) {
            *pickEnd = board::WithKey(m, 0xFF);
            break;
        }
    }
    c.depth = std::int8_t(d);
    c.beta = c.savedBeta;
    c.moveListEnd = end;
    return flow;
}

Flow SingularTest(PlyFrame& c) {
    const int d = c.savedDepth;
    const Move m = c.bestMove;
    const std::int32_t alpha = c.alpha, beta = c.beta;
    const std::int8_t depth = c.depth;
    c.splitBlock = Parent(c).splitBlock;
    c.childReduction = 0;
    c.alpha = alpha - SINGULAR_MARGIN;
    c.beta = alpha - SINGULAR_MARGIN + 1;
    c.depth = std::int8_t(d - 2 > 1 ? d - 2 : 1);
    c.hashMove = board::ShortOf(m);
    Generate(c, board::GenerateAll, HistoryOf(c));
    const Flow test = FirstAbove(c, c.alpha, false, nullptr);
    c.depth = depth;
    if (test != Flow::Continue) return test == Flow::Abort ? Flow::Abort : Flow::Continue;
    c.alpha = alpha;
    c.beta = beta;
    c.nodeFlags |= SINGULAR;

    // Singular: search it again one ply deeper.
    c.alpha = c.savedAlpha;
    c.nodeFlags = std::uint8_t((c.nodeFlags | EXTEND_BOTH) & ~(ALPHA_RAISED | FAIL_HIGH));
    const Move again = board::ValidateMove(c, board::ShortOf(m));
    if (again == 0) return Flow::Continue;
    const std::int32_t previous = c.best;
    const std::int32_t s = SearchMove(c, again | MERGE_BY_CALLER);
    if (s == ABORT_VALUE) return Flow::Abort;
    c.best = s;
    if (s >= c.beta) {
        c.bestMove = again;
        c.nodeFlags |= ALPHA_RAISED | FAIL_HIGH | HAS_BEST_MOVE;
        return Flow::Cutoff;
    }
    // The raised-alpha mark was cleared for the re-search: a score above alpha sets it again,
    // or the node would store an exact score as an upper bound.
    if (s > c.alpha) {
        c.bestMove = again;
        c.alpha = s;
        c.nodeFlags |= ALPHA_RAISED | HAS_BEST_MOVE;
    }
    if (s >= previous) return Flow::Continue;
    // The deeper search fell below the earlier best: every other move is searched again.
    c.nodeFlags = std::uint8_t((c.nodeFlags & ~EXTEND_BOTH) | (c.savedFlags & EXTEND_BOTH));
    Generate(c, board::GenerateAll, HistoryOf(c));
    return SearchPickedMoves(c);
}

}  // namespace zuva::search::detail
