#include "eval/evaluate.h"

#include <algorithm>

#include "eval/endgame.h"
#include "eval/eval_internal.h"
#include "eval/eval_tables.h"
#include "eval/eval_trace.h"
#include "eval/piece_cache.h"

namespace zuva::eval {

using namespace board;

namespace {

constexpr int NORMAL_MARGIN = 4096;
constexpr int STAGE_ONE_SLACK = 512;

// The factor of the side that is ahead by the sign of value (mover's view) multiplies it.
int Scaled(int value, const int scale[2], int mover) {
    int factor = value >= 0 ? scale[mover] : scale[mover ^ 1];
    return (value * factor) >> SCALE_SHIFT;
}

// A capture or promotion has just happened: the pawn or piece counts differ from the parent's.
bool MaterialChanged(const Position& c, const Position& p) {
    return ((c.signature ^ p.signature) & SIGNATURE_COUNT_BYTES) != 0;
}

int ClampScale(int s) {
    return std::clamp(s, SCALE_LOWEST, SCALE_HIGHEST);
}

void StoreTerms(EvalFrame& c, int material, int pawn, int estimate, int result) {
    c.evalTerms[MATERIAL_TERM] = material;
    c.evalTerms[PAWN_TERM] = pawn;
    c.evalTerms[ESTIMATE_TERM] = estimate;
    c.evalTerms[RESULT_TERM] = result;
}

template <bool Trace>
Evaluation EvaluateImpl(EvalFrame& c, const EvalFrame& p, const LazyBounds& bounds,
                        const PawnTable& table, PieceCache pieces, EvalTrace* trace) {
    const int mover = p.side;
    const int sign = mover == WHITE ? 1 : -1;  // white's view to the mover's

    // Material with the endgame knowledge: the cheap part, enough for the first lazy exit.
    const int phase = EvalPhaseOf(c.signature);
    // A true division (the scaling shifts).
    int s = c.materialScore * (MATERIAL_PHASE_BASE - phase) / SCALE_ONE;
    int scale[2] = {SCALE_START + phase / 2, SCALE_START + phase / 2};
    if constexpr (Trace) {
        trace->phase = phase;
        trace->scaleStart[0] = trace->scaleStart[1] = scale[0];
    }
    Outcome outcome = Outcome::Plain;
    if (KeySumOf(c.signature) <= ENDGAME_KEY_SUM_LIMIT) {
        const EndgameOutcome o = EndgameEvaluate(c, p, scale);
        if constexpr (Trace) {
            trace->endgameKind = o.kind;
            trace->endgameValue = o.value;
        }
        int result = 0;
        switch (o.kind) {
            case ENDGAME_NONE:
                break;
            case ENDGAME_CORRECTION:
                s += sign * o.value;
                break;
            case ENDGAME_DEAD_DRAW:
            case ENDGAME_DRAW:
            case ENDGAME_EXACT:
            case ENDGAME_SCALED:
                if (o.kind == ENDGAME_DEAD_DRAW) outcome = Outcome::DeadDraw;
                if (o.kind == ENDGAME_DRAW && MaterialChanged(c, p)) outcome = Outcome::DrawReached;
                if (o.kind == ENDGAME_EXACT) result = sign * o.value;
                if (o.kind == ENDGAME_SCALED) result = Scaled(s + sign * o.value, scale, mover);
                StoreTerms(c, result, result, result, result);
                c.marginIndex = 0;
                if constexpr (Trace)
                    trace->scaleFinal[0] = scale[0], trace->scaleFinal[1] = scale[1];
                return {result, outcome};
        }
        if (o.pawnEndingReached) outcome = Outcome::PawnEndingReached;
    }
    if constexpr (Trace) trace->phasedMaterial = s;

    const int m1 = Scaled(s, scale, mover);
    c.evalTerms[MATERIAL_TERM] = m1;
    int margin = NORMAL_MARGIN;
    if (bounds.depth <= 7 && bounds.ply > 6)
        // Indexes past the table's last entry use that entry.
        margin = LAZY_MARGIN[std::min<int>(c.marginIndex, LAZY_MARGIN.size() - 1)];

    const int alpha = bounds.alpha, beta = bounds.beta;
    // Lazy exit 1: the parent's positional part is assumed unchanged by the move.
    const int e1 = m1 + p.evalTerms[MATERIAL_TERM] - p.evalTerms[ESTIMATE_TERM];
    if (e1 + STAGE_ONE_SLACK + margin <= alpha || e1 - STAGE_ONE_SLACK - margin >= beta) {
        int r = e1 + STAGE_ONE_SLACK + margin <= alpha ? e1 + STAGE_ONE_SLACK + margin
                                                       : e1 - STAGE_ONE_SLACK - margin;
        StoreTerms(c, m1, m1 + p.evalTerms[MATERIAL_TERM] - p.evalTerms[PAWN_TERM], e1, r);
        return {r, outcome};
    }

    // Pawn structure and piece terms, from the piece cache when it has them, else the pawn
    // structure from the pawn hash table; the second lazy exit in between.
    Scratch sc;
    CachedTerms found;
    const int scaleIn[2] = {scale[0], scale[1]};
    const bool cached = ProbePieceCache(pieces, c, scaleIn, found);
    if (!cached) {
        const std::uint32_t key = PawnHashKey(c);
        if (!ProbePawnTable(table, key, sc.pawn)) {
            PawnStage(c, sc.pawn, trace);
            StorePawnEntry(table, key, sc.pawn);
        }
        found.pawnScore8 = sc.pawn.score8;
        found.pawnScale[0] = ClampScale(scale[0] + sc.pawn.scaleDelta[0]);
        found.pawnScale[1] = ClampScale(scale[1] + sc.pawn.scaleDelta[1]);
    }
    scale[0] = found.pawnScale[0];
    scale[1] = found.pawnScale[1];
    s += sign * found.pawnScore8;
    const int p2 = Scaled(s, scale, mover);
    c.evalTerms[PAWN_TERM] = p2;
    const int e2 = p2 + p.evalTerms[PAWN_TERM] - p.evalTerms[ESTIMATE_TERM];
    if (e2 + margin <= alpha || e2 - margin >= beta) {
        int r = e2 + margin <= alpha ? e2 + margin : e2 - margin;
        c.evalTerms[ESTIMATE_TERM] = e2;
        c.evalTerms[RESULT_TERM] = r;
        return {r, outcome};
    }

    // Piece terms: the costly part, only for scores near the parent's window.
    if (cached) {
        scale[0] = found.pieceScale[0];
        scale[1] = found.pieceScale[1];
    } else {
        found.terms = PieceTerms<Trace>(c, sc, scale, trace);
        found.pieceScale[0] = scale[0];
        found.pieceScale[1] = scale[1];
        StorePieceTerms(pieces, c, scaleIn, found);
    }
    const int v = Scaled(s + TERM_UNIT * sign * found.terms, scale, mover);
    c.evalTerms[ESTIMATE_TERM] = v;
    c.evalTerms[RESULT_TERM] = v;
    c.marginIndex = 0;
    if constexpr (Trace) trace->scaleFinal[0] = scale[0], trace->scaleFinal[1] = scale[1];
    return {v, outcome};
}

}  // namespace

Evaluation Evaluate(EvalFrame& frame, const EvalFrame& parent, const LazyBounds& bounds,
                    const PawnTable& pawns, PieceCache pieces) {
    return EvaluateImpl<false>(frame, parent, bounds, pawns, pieces, nullptr);
}

void PrepareStatic(const Position& position, EvalFrame work[2]) {
    static_cast<Position&>(work[0]) = position;
    work[0].side = position.side ^ 1;
    for (auto& t : work[0].evalTerms) t = 0;
    static_cast<Position&>(work[1]) = position;
    work[1].marginIndex = 0;
}

std::int32_t EvaluateStatic(const Position& position, EvalFrame work[2], PawnTable pawns) {
    PrepareStatic(position, work);
    return -Evaluate(work[1], work[0], {}, pawns).value;
}

Evaluation EvaluateTraced(EvalFrame& frame, const EvalFrame& parent, PawnTable pawns,
                          EvalTrace& trace) {
    trace = EvalTrace{};
    // Never from the cache: the trace needs every term worked out.
    return EvaluateImpl<true>(frame, parent, LazyBounds{}, pawns, PieceCache{}, &trace);
}

const char* EvalGroupName(int group) {
    static const char* const NAMES[GROUP_COUNT] = {"pawns",       "levers",   "knights", "bishops",
                                                   "bishop pair", "rooks",    "queens",  "kings",
                                                   "hanging",     "blockade", "passed"};
    return group >= 0 && group < GROUP_COUNT ? NAMES[group] : "?";
}

}  // namespace zuva::eval
