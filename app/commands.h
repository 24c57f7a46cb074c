// The `zuva` subcommands. Each lives in its own cmd_*.cpp; main.cpp only dispatches.
#pragma once

namespace zuva::app {

// argv[0] is the subcommand's own name; the return value is the process exit status.
int RunUci(int argc, char** argv);
int RunAnalyse(int argc, char** argv);
int RunPerft(int argc, char** argv);
int RunPerftSuite(int argc, char** argv);
int RunDisplay(int argc, char** argv);
int RunEval(int argc, char** argv);
int RunBench(int argc, char** argv);

}  // namespace zuva::app
