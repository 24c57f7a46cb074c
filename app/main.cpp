#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/commands.h"
#include "uci/module_path.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int, char**);
    bool loadsModule;  // gets --module PATH
    const char* summary;
};

constexpr Command COMMANDS[] = {
    {"uci", zuva::app::RunUci, true, "speak UCI on standard input and output (the default)"},
    {"analyse", zuva::app::RunAnalyse, true,
     "[FEN] [--moves M..] [--time S | --depth D] [--threads N] [--hash MB] [--multipv N]"},
    {"perft", zuva::app::RunPerft, false,
     "N [FEN] [--make-leaves]: count the leaves of the move tree"},
    {"perft-suite", zuva::app::RunPerftSuite, false,
     "FILE [--max-depth D] [--make-leaves]: check an EPD perft suite"},
    {"d", zuva::app::RunDisplay, false, "[FEN]: show the board, FEN, key and checkers"},
    {"eval", zuva::app::RunEval, false, "[--trace] [FEN] | --bench [D]: the static evaluation"},
    {"bench", zuva::app::RunBench, true,
     "[depth] [--tablebases FOLDERS]: search a fixed set of positions, print nodes"},
};

void PrintUsage() {
    std::printf("usage: zuva [command] [arguments] [--module PATH]\n\ncommands:\n");
    for (const Command& c : COMMANDS) std::printf("  %-12s %s\n", c.name, c.summary);
    std::printf(
        "\n--module PATH, anywhere on the line, names the engine module that uci, analyse and\n"
        "bench load; without it $ZUVA_MODULE, else ../engines/zuva.so beside this program.\n"
        "The other commands work on the board alone and need no module.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // --module may stand before or after the command: taken out here, it goes in one form to the
    // commands that load the module.
    std::string module, error;
    if (!zuva::uci::TakeModuleArgument(argc, argv, module, error)) {
        std::fprintf(stderr, "zuva: %s\n", error.c_str());
        return 2;
    }
    const char* name = argc < 2 ? "uci" : argv[1];
    if (!std::strcmp(name, "-h") || !std::strcmp(name, "--help") || !std::strcmp(name, "help")) {
        PrintUsage();
        return 0;
    }
    for (const Command& c : COMMANDS) {
        if (std::strcmp(name, c.name) != 0) continue;
        // argv[0] of a command is its own name; bare `zuva` is the UCI engine.
        std::vector<char*> args(argv + (argc < 2 ? 0 : 1), argv + argc);
        std::string flag = "--module";
        if (c.loadsModule && !module.empty()) args.insert(args.end(), {flag.data(), module.data()});
        args.push_back(nullptr);
        return c.run(static_cast<int>(args.size()) - 1, args.data());
    }
    std::fprintf(stderr, "zuva: unknown command '%s'\n", name);
    PrintUsage();
    return 2;
}
