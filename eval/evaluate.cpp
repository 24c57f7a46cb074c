#include "eval/evaluate.h"

#include <algorithm>

#include "eval/endgame.h"
#include "eval/eval_internal.h"
#include "eval/eval_tables.h"
#include "eval/eval_trace.h"

namespace zuva::eval {

using namespace board;

namespace {

constexpr int kNormalMargin = 4096;
constexpr int kStageOneSlack = 512;

// The factor of the side that is ahead by the sign of value (mover's view) multiplies it.
int Scaled(int value, const int scale[2], int mover) {
    int factor = value >= 0 ? scale[mover] : scale[mover ^ 1];
    return (value * factor) >> kScaleShift;
}

// A capture or promotion has just happened: the pawn or piece counts differ from the parent's.
bool MaterialChanged(const Position& c, const Position& p) {
    return ((c.signature ^ p.signature) & kSignatureCountBytes) != 0;
}

int ClampScale(int s) {
    return std::clamp(s, kScaleLowest, kScaleHighest);
}

void StoreTerms(EvalFrame& c, int material, int pawn, int estimate, int result) {
    c.eval_terms[kMaterialTerm] = material;
    c.eval_terms[kPawnTerm] = pawn;
    c.eval_terms[kEstimateTerm] = estimate;
    c.eval_terms[kResultTerm] = result;
}

template <bool kTrace>
Evaluation EvaluateImpl(EvalFrame& c, const EvalFrame& p, const LazyBounds& bounds,
                        const PawnTable& table, EvalTrace* trace) {
    const int mover = p.side;
    const int sign = mover == kWhite ? 1 : -1;  // white's view to the mover's

    // Material with the endgame knowledge: the cheap part, enough for the first lazy exit.
    const int phase = EvalPhaseOf(c.signature);
    // A true division (the scaling shifts).
    int s = c.material_score * (kMaterialPhaseBase - phase) / kScaleOne;
    int scale[2] = {kScaleStart + phase / 2, kScaleStart + phase / 2};
    if constexpr (kTrace) {
        trace->phase = phase;
        trace->scale_start[0] = trace->scale_start[1] = scale[0];
    }
    Outcome outcome = Outcome::kPlain;
    if (KeySumOf(c.signature) <= kEndgameKeySumLimit) {
        const EndgameOutcome o = EndgameEvaluate(c, p, scale);
        if constexpr (kTrace) {
            trace->endgame_kind = o.kind;
            trace->endgame_value = o.value;
        }
        int result = 0;
        switch (o.kind) {
            case kEndgameNone:
                break;
            case kEndgameCorrection:
                s += sign * o.value;
                break;
            case kEndgameDeadDraw:
            case kEndgameDraw:
            case kEndgameExact:
            case kEndgameScaled:
                if (o.kind == kEndgameDeadDraw) outcome = Outcome::kDeadDraw;
                if (o.kind == kEndgameDraw && MaterialChanged(c, p))
                    outcome = Outcome::kDrawReached;
                if (o.kind == kEndgameExact) result = sign * o.value;
                if (o.kind == kEndgameScaled) result = Scaled(s + sign * o.value, scale, mover);
                StoreTerms(c, result, result, result, result);
                c.margin_index = 0;
                if constexpr (kTrace)
                    trace->scale_final[0] = scale[0], trace->scale_final[1] = scale[1];
                return {result, outcome};
        }
        if (o.pawn_ending_reached) outcome = Outcome::kPawnEndingReached;
    }
    if constexpr (kTrace) trace->phased_material = s;

    const int m1 = Scaled(s, scale, mover);
    c.eval_terms[kMaterialTerm] = m1;
    int margin = kNormalMargin;
    if (bounds.depth <= 7 && bounds.ply > 6)
        // Indexes past the table's last entry use that entry.
        margin = LazyMargin[std::min<int>(c.margin_index, LazyMargin.size() - 1)];

    const int alpha = bounds.alpha, beta = bounds.beta;
    // Lazy exit 1: the parent's positional part is assumed unchanged by the move.
    const int e1 = m1 + p.eval_terms[kMaterialTerm] - p.eval_terms[kEstimateTerm];
    if (e1 + kStageOneSlack + margin <= alpha || e1 - kStageOneSlack - margin >= beta) {
        int r = e1 + kStageOneSlack + margin <= alpha ? e1 + kStageOneSlack + margin
                                                      : e1 - kStageOneSlack - margin;
        StoreTerms(c, m1, m1 + p.eval_terms[kMaterialTerm] - p.eval_terms[kPawnTerm], e1, r);
        return {r, outcome};
    }

    // Pawn structure, usually from the pawn hash table; the second lazy exit.
    Scratch sc;
    const std::uint32_t key = PawnHashKey(c);
    if (!ProbePawnTable(table, key, sc.pawn)) {
        PawnStage(c, sc.pawn, trace);
        StorePawnEntry(table, key, sc.pawn);
    }
    scale[0] = ClampScale(scale[0] + sc.pawn.scale_delta[0]);
    scale[1] = ClampScale(scale[1] + sc.pawn.scale_delta[1]);
    s += sign * sc.pawn.score8;
    const int p2 = Scaled(s, scale, mover);
    c.eval_terms[kPawnTerm] = p2;
    const int e2 = p2 + p.eval_terms[kPawnTerm] - p.eval_terms[kEstimateTerm];
    if (e2 + margin <= alpha || e2 - margin >= beta) {
        int r = e2 + margin <= alpha ? e2 + margin : e2 - margin;
        c.eval_terms[kEstimateTerm] = e2;
        c.eval_terms[kResultTerm] = r;
        return {r, outcome};
    }

    // Piece terms: the costly part, only for scores near the parent's window.
    const int t = PieceTerms<kTrace>(c, sc, scale, trace);
    const int v = Scaled(s + kTermUnit * sign * t, scale, mover);
    c.eval_terms[kEstimateTerm] = v;
    c.eval_terms[kResultTerm] = v;
    c.margin_index = 0;
    if constexpr (kTrace) trace->scale_final[0] = scale[0], trace->scale_final[1] = scale[1];
    return {v, outcome};
}

}  // namespace

Evaluation Evaluate(EvalFrame& frame, const EvalFrame& parent, const LazyBounds& bounds,
                    const PawnTable& pawns) {
    return EvaluateImpl<false>(frame, parent, bounds, pawns, nullptr);
}

void PrepareStatic(const Position& position, EvalFrame work[2]) {
    static_cast<Position&>(work[0]) = position;
    work[0].side = position.side ^ 1;
    for (auto& t : work[0].eval_terms) t = 0;
    static_cast<Position&>(work[1]) = position;
    work[1].margin_index = 0;
}

std::int32_t EvaluateStatic(const Position& position, EvalFrame work[2], PawnTable pawns) {
    PrepareStatic(position, work);
    return -Evaluate(work[1], work[0], {}, pawns).value;
}

Evaluation EvaluateTraced(EvalFrame& frame, const EvalFrame& parent, PawnTable pawns,
                          EvalTrace& trace) {
    trace = EvalTrace{};
    return EvaluateImpl<true>(frame, parent, LazyBounds{}, pawns, &trace);
}

const char* EvalGroupName(int group) {
    static const char* const kNames[kGroupCount] = {"pawns",       "levers",   "knights", "bishops",
                                                    "bishop pair", "rooks",    "queens",  "kings",
                                                    "hanging",     "blockade", "passed"};
    return group >= 0 && group < kGroupCount ? kNames[group] : "?";
}

}  // namespace zuva::eval
