// `zuva perft N [FEN] [--make-leaves]`: leaf counts per root move and in total, with the speed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/child_process.h"
#include "app/command_setup.h"
#include "app/commands.h"
#include "board/attacks.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/root.h"
#include "uci/perft_depth.h"

namespace zuva::app {

using namespace zuva::board;

// Splits the count by root move: it makes each move itself and leaves the rest of the tree to
// Perft, one ply shallower. Unusable arguments return 2 before anything is printed to stdout.
int RunPerft(int argc, char** argv) {
    EndWithParentIfAsked();  // a perft a UCI session started
    const std::string usage = "zuva perft N [FEN] [--make-leaves]   (N from 1 to " +
                              std::to_string(uci::PERFT_MAX_DEPTH) + ")";
    PerftLeaves mode = PerftLeaves::Counted;
    std::vector<std::string> words;
    // The option may stand anywhere; the words left over must be the depth and then the FEN, which
    // may be spread over several arguments.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--make-leaves"))
            mode = PerftLeaves::Made;
        else
            words.push_back(argv[i]);
    }
    int depth = 0;
    if (words.empty() || !uci::ParsePerftDepth(words[0], depth)) {
        std::fprintf(stderr, "usage: %s\n", usage.c_str());
        return 2;
    }
    std::string fen;
    if (!FenFromWords("perft", std::vector<std::string>(words.begin() + 1, words.end()),
                      usage.c_str(), fen))
        return 2;
    std::unique_ptr<RootState> root = BoardFromFen("perft", fen);
    if (!root) return 2;
    // Needed by the move generators' signature. Being static it starts zeroed and stays off the
    // stack.
    static HistoryTable history;
    const Position& f = root->position;
    auto start = std::chrono::steady_clock::now();
    // The list's begin and end are walked as pointers to moves, so this buffer has to outlive the
    // loop.
    Move moves[MAX_MOVES];
    MoveList list =
        f.InCheck() ? GenerateEvasions(f, moves, history) : GenerateAll(f, moves, history);
    std::uint64_t total = 0;
    Position child;
    for (Move* m = list.begin; m < list.end; ++m) {
        MakeMove(f, child, *m);
        // The generators can return moves that leave the mover's own king attacked. These are
        // found only after the move is made, and are neither printed nor counted.
        if (LeftKingInCheck(child)) continue;
        // The root move uses up one ply, so N = 3 searches each child to depth 2.
        std::uint64_t leaves = Perft(child, depth - 1, history, mode);
        total += leaves;
        std::printf("%s: %llu\n", MoveText(*m).c_str(), (unsigned long long)leaves);
        // Sends each line out as soon as it is known, even into a pipe, so a long run shows its
        // progress and keeps its finished lines if it is ended early.
        std::fflush(stdout);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Avoids dividing by zero when a shallow count ends within one clock tick.
    double nps = seconds > 0 ? double(total) / seconds : 0;
    std::printf("\nnodes %llu\ntime %.3f s\nnps %.0f\n", (unsigned long long)total, seconds, nps);
    std::printf(mode == PerftLeaves::Made ? "(every leaf is made and tested for legality)\n"
                                          : "(the last ply is counted from the legal move list)\n");
    return 0;
}

}  // namespace zuva::app
