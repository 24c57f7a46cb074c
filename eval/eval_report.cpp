#include "eval/eval_report.h"

#include <cstdarg>
#include <cstdio>

#include "board/fen.h"
#include "eval/endgame.h"
#include "eval/eval_trace.h"
#include "eval/evaluate.h"

namespace zuva::eval {

using namespace board;

namespace {

void Append(std::string& out, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

const char* EndgameName(int kind) {
    switch (kind) {
        case kEndgameCorrection:
            return "correction";
        case kEndgameDeadDraw:
            return "dead draw";
        case kEndgameDraw:
            return "draw";
        case kEndgameExact:
            return "fixed value";
        case kEndgameScaled:
            return "fixed value, scaled";
        default:
            return "none";
    }
}

}  // namespace

std::string EvaluationReport(const Position& root, bool groups) {
    std::string out;
    EvalFrame work[2];
    PrepareStatic(root, work);
    EvalTrace t;
    const int mover_view = EvaluateTraced(work[1], work[0], {}, t).value;
    const int stm = -mover_view;
    const char* mover = root.side == kWhite ? "black" : "white";
    Append(out, "fen        %s\n", ToFen(root).c_str());
    Append(out, "phase      %d%s\n", t.phase, (root.state & kEndgamePhase) ? " (endgame)" : "");
    Append(out, "factors    start %d/%d, final %d/%d (white/black, 128 = 1.0)\n", t.scale_start[0],
           t.scale_start[1], t.scale_final[0], t.scale_final[1]);
    Append(out, "endgame    %s", EndgameName(t.endgame_kind));
    if (t.endgame_kind) Append(out, " %d (white's view)", t.endgame_value);
    Append(out, "\n");
    const int* terms = work[1].eval_terms;
    Append(out, "terms      material %d, pawn %d, estimate %d, result %d (%s's view)\n",
           terms[kMaterialTerm], terms[kPawnTerm], terms[kEstimateTerm], terms[kResultTerm], mover);
    if (t.endgame_kind < kEndgameDeadDraw) {
        Append(out, "material   phased %d, scaled %d\n", t.phased_material, terms[kMaterialTerm]);
        int pawns = t.group[kGroupPawns][0] - t.group[kGroupPawns][1];
        Append(out, "pawns      pawn score %d x 8 (white's view), scaled %d\n", pawns,
               terms[kPawnTerm]);
        Append(
            out, "pieces     accumulator %d + passed pawns %d + files %d = %d x 8 (white's view)\n",
            t.piece_acc, t.passed_sum, t.piece_files, t.piece_acc + t.passed_sum + t.piece_files);
    }
    Append(out, "eval       %d for the side to move (%+.2f pawns), %d for white\n", stm,
           stm / 256.0, root.side == kWhite ? stm : -stm);
    if (!groups || t.endgame_kind >= kEndgameDeadDraw) return out;
    Append(out, "\n%-12s %7s %7s   (units of 8, each colour's own view)\n", "group", "white",
           "black");
    for (int g = 0; g < kGroupCount; ++g)
        Append(out, "%-12s %7d %7d\n", EvalGroupName(g), t.group[g][0], t.group[g][1]);
    return out;
}

}  // namespace zuva::eval
