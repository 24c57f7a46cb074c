/*
 * Runs one traced static evaluation of a position and formats the outcome as aligned text.
 * PrepareStatic sets up a two-frame work array, EvaluateTraced then scores it and fills the trace,
 * and the rest reads both to build the string. The lines mix three viewpoints (white's, the side
 * to move's and that of the side that just moved), so the signs are converted or labelled as they
 * are printed.
 */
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

// Formats into a fixed buffer, so one call adds at most 255 characters and anything longer is cut
// off. The arguments must match the format, as with printf.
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
        case ENDGAME_CORRECTION:
            return "correction";
        case ENDGAME_DEAD_DRAW:
            return "dead draw";
        case ENDGAME_DRAW:
            return "draw";
        case ENDGAME_EXACT:
            return "fixed value";
        case ENDGAME_SCALED:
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
    const int moverView = EvaluateTraced(work[1], work[0], {}, t).value;
    // The evaluation is from the view of the side not to move. With black to move and moverView
    // -64, stm is 64, printed as +0.25 pawns, and white's figure is -64.
    const int stm = -moverView;
    const char* mover = root.side == WHITE ? "black" : "white";
    Append(out, "fen        %s\n", ToFen(root).c_str());
    Append(out, "phase      %d%s\n", t.phase, (root.state & ENDGAME_PHASE) ? " (endgame)" : "");
    Append(out, "factors    start %d/%d, final %d/%d (white/black, 128 = 1.0)\n", t.scaleStart[0],
           t.scaleStart[1], t.scaleFinal[0], t.scaleFinal[1]);
    Append(out, "endgame    %s", EndgameName(t.endgameKind));
    if (t.endgameKind) Append(out, " %d (white's view)", t.endgameValue);
    Append(out, "\n");
    const int* terms = work[1].evalTerms;
    Append(out, "terms      material %d, pawn %d, estimate %d, result %d (%s's view)\n",
           terms[MATERIAL_TERM], terms[PAWN_TERM], terms[ESTIMATE_TERM], terms[RESULT_TERM], mover);
    // Relies on the numeric order of the endgame kinds: from ENDGAME_DEAD_DRAW up, the stage lines
    // and the group table are both left out.
    if (t.endgameKind < ENDGAME_DEAD_DRAW) {
        Append(out, "material   phased %d, scaled %d\n", t.phasedMaterial, terms[MATERIAL_TERM]);
        int pawns = t.group[GROUP_PAWNS][0] - t.group[GROUP_PAWNS][1];
        Append(out, "pawns      pawn score %d x 8 (white's view), scaled %d\n", pawns,
               terms[PAWN_TERM]);
        Append(out,
               "pieces     accumulator %d + passed pawns %d + files %d = %d x 8 (white's view)\n",
               t.pieceAcc, t.passedSum, t.pieceFiles, t.pieceAcc + t.passedSum + t.pieceFiles);
    }
    // Dividing by 256.0 rather than 256 keeps the fraction of a pawn.
    Append(out, "eval       %d for the side to move (%+.2f pawns), %d for white\n", stm,
           stm / 256.0, root.side == WHITE ? stm : -stm);
    if (!groups || t.endgameKind >= ENDGAME_DEAD_DRAW) return out;
    Append(out, "\n%-12s %7s %7s   (units of 8, each colour's own view)\n", "group", "white",
           "black");
    for (int g = 0; g < GROUP_COUNT; ++g)
        Append(out, "%-12s %7d %7d\n", EvalGroupName(g), t.group[g][0], t.group[g][1]);
    return out;
}

}  // namespace zuva::eval
