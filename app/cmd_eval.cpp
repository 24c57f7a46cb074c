// `zuva eval [--trace] FEN` and `zuva eval --bench [depth]`: the static evaluation of a position
// and its stages.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/command_setup.h"
#include "app/commands.h"
#include "board/attacks.h"
#include "board/fen.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/root.h"
#include "board/tables.h"
#include "eval/eval_report.h"
#include "eval/eval_trace.h"
#include "eval/evaluate.h"

namespace zuva::app {
namespace {

using namespace zuva::board;
using namespace zuva::eval;

// The speed benchmark walks the move tree of fixed positions to a fixed depth and evaluates
// every legal child twice: with an open window (always a full evaluation) and with a narrow
// window around the parent's own value, as a null-window search would pass.
const char* const BENCH_FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2r3k1/pp3ppp/4p3/3pP3/3P4/P4N2/1P3PPP/2R3K1 w - - 0 1",
    "8/5pk1/6p1/3P4/2P5/8/5PPP/6K1 w - - 0 1",
};

struct BenchCounts {
    long full = 0, narrow = 0, lazy1 = 0, lazy2 = 0;
    double fullSeconds = 0, narrowSeconds = 0;
};

// Deep in the tree and near the horizon, where the lazy margins apply.
constexpr int WALK_HORIZON = 6, WALK_PLY = 9;

// Walks from line[0]; line[1] onwards hold the positions below it.
void BenchWalk(EvalFrame* line, int depth, const HistoryTable& history, PawnTable pawns,
               BenchCounts& c) {
    EvalFrame& f = line[0];
    EvalFrame& child = line[1];
    Move buffer[MAX_MOVES];
    MoveList list =
        f.InCheck() ? GenerateEvasions(f, buffer, history) : GenerateAll(f, buffer, history);
    const int own = f.evalTerms[RESULT_TERM];
    for (Move* p = list.begin; p < list.end; ++p) {
        const Move m = *p;
        MakeMove(f, child, m);
        if (LeftKingInCheck(child)) continue;
        using Clock = std::chrono::steady_clock;
        const std::uint8_t marginIndex = child.marginIndex;  // at least 1 after a move
        // Open window: a full evaluation.
        auto t0 = Clock::now();
        Evaluate(child, f, {NO_SCORE, MATE_VALUE, WALK_HORIZON, WALK_PLY}, pawns);
        auto t1 = Clock::now();
        ++c.full;
        c.fullSeconds += std::chrono::duration<double>(t1 - t0).count();
        // Narrow window around the parent's value, seen from the parent's side to move.
        const EvalFrame saved = child;
        child.marginIndex = marginIndex;
        t0 = Clock::now();
        Evaluate(child, f, {-own - 16, -own + 16, WALK_HORIZON, WALK_PLY}, pawns);
        t1 = Clock::now();
        ++c.narrow;
        c.narrowSeconds += std::chrono::duration<double>(t1 - t0).count();
        if (child.marginIndex != 0) {
            // A lazy exit keeps the index; the pawn term tells which stage stopped.
            if (child.evalTerms[ESTIMATE_TERM] == child.evalTerms[MATERIAL_TERM] +
                                                      f.evalTerms[MATERIAL_TERM] -
                                                      f.evalTerms[ESTIMATE_TERM])
                ++c.lazy1;
            else
                ++c.lazy2;
        }
        // The child goes on with its full evaluation as its own value.
        child.evalTerms[MATERIAL_TERM] = saved.evalTerms[MATERIAL_TERM];
        child.evalTerms[PAWN_TERM] = saved.evalTerms[PAWN_TERM];
        child.evalTerms[ESTIMATE_TERM] = saved.evalTerms[ESTIMATE_TERM];
        child.evalTerms[RESULT_TERM] = saved.evalTerms[RESULT_TERM];
        child.marginIndex = 0;
        if (depth > 1) BenchWalk(line + 1, depth - 1, history, pawns, c);
    }
}

int RunBench(int depth) {
    BuildStaticTables();
    auto root = std::make_unique<RootState>();
    std::vector<EvalFrame> line(std::size_t(std::max(depth, 0) + 1));
    auto history = std::make_unique<HistoryTable>();
    std::vector<PawnSlot> memory(1 << 15);  // 2 MB
    PawnTable pawns = MakePawnTable(memory.data(), memory.size() * sizeof(PawnSlot));
    BenchCounts c;
    for (const char* fen : BENCH_FENS) {
        std::string error;
        if (!SetupFromFen(*root, fen, error)) {
            std::fprintf(stderr, "zuva eval: %s\n", error.c_str());
            return 2;
        }
        EvalFrame& r = line[0];
        static_cast<Position&>(r) = root->position;
        EvalFrame work[2];
        r.evalTerms[RESULT_TERM] = EvaluateStatic(r, work, pawns);
        r.evalTerms[MATERIAL_TERM] = r.evalTerms[PAWN_TERM] = r.evalTerms[ESTIMATE_TERM] =
            r.evalTerms[RESULT_TERM];
        BenchWalk(line.data(), depth, *history, pawns, c);
    }
    std::printf("positions    %ld (walk depth %d from %zu positions, 2 MB pawn table)\n", c.full,
                depth, std::size(BENCH_FENS));
    std::printf("full         %.0f evaluations per second (open window)\n", c.full / c.fullSeconds);
    std::printf("narrow       %.0f evaluations per second (window of +-16 around the parent)\n",
                c.narrow / c.narrowSeconds);
    std::printf("lazy exits   %.1f%% (after material %.1f%%, after pawns %.1f%%)\n",
                100.0 * (c.lazy1 + c.lazy2) / c.narrow, 100.0 * c.lazy1 / c.narrow,
                100.0 * c.lazy2 / c.narrow);
    return 0;
}

}  // namespace

int RunEval(int argc, char** argv) {
    if (argc >= 2 && !std::strcmp(argv[1], "--bench"))
        return RunBench(argc >= 3 ? std::atoi(argv[2]) : 3);
    bool trace = false;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--trace"))
            trace = true;
        else
            words.push_back(argv[i]);
    }
    std::string fen;
    if (!FenFromWords("eval", words, "zuva eval [--trace] [FEN] | zuva eval --bench [depth]", fen))
        return 2;
    BuildStaticTables();
    std::unique_ptr<RootState> root = BoardFromFen("eval", fen);
    if (!root) return 2;
    std::fputs(EvaluationReport(root->position, trace).c_str(), stdout);
    return 0;
}

}  // namespace zuva::app
