/*
 * Turns the command line of the analyse command into settings, opens the engine module and hands
 * both to uci::RunAnalysis, whose result becomes the exit status. Bad arguments give 2 before any
 * module is opened, and a module that cannot be opened gives 1.
 */
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_setup.h"
#include "app/commands.h"
#include "uci/analysis.h"
#include "uci/module_path.h"

namespace zuva::app {

int RunAnalyse(int argc, char** argv) {
    // Taken out first, so that the analysis parser does not meet the module option.
    std::string explicitPath = uci::TakeModuleArgument(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    uci::AnalysisSettings settings;
    std::string error;
    if (!uci::ParseAnalysisArguments(args, settings, error)) {
        std::fprintf(
            stderr,
            "zuva analyse: %s\nusage: zuva analyse [FEN] [--moves M..] [--time S | --depth "
            "D] [--threads N] [--hash MB] [--multipv N] [--module PATH]\n",
            error.c_str());
        return 2;
    }
    std::unique_ptr<uci::EngineLink> link = OpenModule(explicitPath);
    if (!link) return 1;
    return uci::RunAnalysis(*link, settings, std::cout, std::cerr);
}

}  // namespace zuva::app
