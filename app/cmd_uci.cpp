#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/child_process.h"
#include "app/command_setup.h"
#include "app/commands.h"
#include "uci/module_path.h"
#include "uci/session.h"

namespace zuva::app {

namespace {

// Runs one of the zuva tools as if from the command line.
void RunTool(int (*tool)(int, char**), std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    tool(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
}

// A perft in a child process, as the session sees it.
class ChildJob final : public uci::DeveloperJob {
  public:
    explicit ChildJob(std::unique_ptr<BackgroundChild> child) : child_(std::move(child)) {}
    bool Ended(std::string& problem) override { return child_->Ended(problem); }
    void end() override { child_->end(); }

  private:
    std::unique_ptr<BackgroundChild> child_;
};

}  // namespace

int RunUci(int argc, char** argv) {
    std::string explicitPath = uci::TakeModuleArgument(argc, argv);
    if (argc > 1) {
        std::fprintf(stderr, "zuva uci: unexpected argument '%s'\n", argv[1]);
        return 2;
    }
    std::unique_ptr<uci::EngineLink> link = OpenModule(explicitPath);
    if (!link) return 1;
    uci::DeveloperCommands developer;
    developer.display = [](const std::string& fen) { RunTool(RunDisplay, {"d", fen}); };
    developer.eval = [](const std::string& fen) { RunTool(RunEval, {"eval", fen}); };
    // Perft runs in a child process: the session answers isready meanwhile and ends it on
    // stop or quit (a deep one would run for days).
    developer.perft = [](int depth, const std::string& fen,
                         std::string& error) -> std::unique_ptr<uci::DeveloperJob> {
        std::unique_ptr<BackgroundChild> child =
            BackgroundChild::Start({"perft", std::to_string(depth), fen}, error);
        if (!child) {
            error = "perft failed: " + error;
            return nullptr;
        }
        return std::make_unique<ChildJob>(std::move(child));
    };
    // Bench drives a module of its own: in this process it would take over the session's engine
    // (one per loaded module) and shut it down, so it runs in a child process.
    std::string error;
    std::string modulePath = uci::FindModule(explicitPath, error);
    developer.bench = [modulePath](const std::string& args) {
        std::vector<std::string> a = {"bench"};
        std::istringstream words(args);
        for (std::string w; words >> w;) a.push_back(w);
        a.insert(a.end(), {"--module", modulePath});
        std::string failure;
        int status = RunSelfAsChild(a, failure);
        if (status < 0)
            std::printf("info string bench failed: %s\n", failure.c_str());
        else if (status != 0)
            std::printf("info string bench ended with status %d\n", status);
        std::fflush(stdout);
    };
    std::ios::sync_with_stdio(true);
    uci::Session session(*link, std::cout, developer);
    return session.Run(std::cin);
}

}  // namespace zuva::app
