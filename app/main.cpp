#include <cstdio>
#include <cstring>

#include "app/commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* summary;
};

constexpr Command kCommands[] = {
    {"uci", zuva::app::runUci, "speak UCI on standard input and output (the default)"},
    {"analyse", zuva::app::runAnalyse,
     "[FEN] [--moves M..] [--time S | --depth D] [--threads N] [--hash MB] [--multipv N]"},
    {"perft", zuva::app::runPerft, "N [FEN] [--make-leaves]: count the leaves of the move tree"},
    {"perft-suite", zuva::app::runPerftSuite,
     "FILE [--max-depth D] [--make-leaves]: check an EPD perft suite"},
    {"d", zuva::app::runDisplay, "[FEN]: show the board, FEN, key and checkers"},
    {"eval", zuva::app::runEval, "FEN: the static evaluation and its stages"},
    {"bench", zuva::app::runBench,
     "[depth] [--tablebases FOLDERS]: search a fixed set of positions, print nodes"},
};

void printUsage() {
    std::printf("usage: zuva [command] [arguments]\n\ncommands:\n");
    for (const Command& c : kCommands) std::printf("  %-12s %s\n", c.name, c.summary);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return zuva::app::runUci(1, argv);
    // Bare zuva with options (--module PATH) is still the UCI engine.
    if (!std::strncmp(argv[1], "--module", 8)) return zuva::app::runUci(argc, argv);
    if (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help") ||
        !std::strcmp(argv[1], "help")) {
        printUsage();
        return 0;
    }
    for (const Command& c : kCommands)
        if (!std::strcmp(argv[1], c.name)) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "zuva: unknown command '%s'\n", argv[1]);
    printUsage();
    return 2;
}
