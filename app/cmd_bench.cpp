// `zuva bench [depth]`: a fixed list of positions searched one after the other in depth mode by
// the module's think driver, as any host would ask for them, one thread and cleared tables for
// each. The node count is the search's regression signature.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/bench_positions.h"
#include "app/commands.h"
#include "hostlink/host_position.h"
#include "hostlink/messages.h"
#include "hostlink/module_connection.h"
#include "uci/module_path.h"
#include "uci/module_settings.h"
#include "uci/tablebase_report.h"

namespace zuva::app {

namespace {

constexpr int DEFAULT_BENCH_DEPTH = 8;
constexpr std::int64_t BENCH_HASH_KILOBYTES = 16 * 1024;
constexpr std::uint32_t TIMEOUT_MS = 600000;

bool IsSignal(const hostlink::Report& r, std::int32_t tag) {
    return r.tag == tag;
}

// The node count of a finished search: the largest its reports carried.
std::uint64_t NodesOf(const std::vector<hostlink::Report>& reports) {
    std::int64_t nodes = 0;
    for (const hostlink::Report& r : reports) {
        if (const auto* count = r.As<host::CountRecord>()) nodes = std::max(nodes, count->nodes);
        if (const auto* line = r.As<host::LineReport>())
            nodes = std::max(nodes, line->countRecord.nodes);
    }
    return static_cast<std::uint64_t>(nodes);
}

// "--tablebases FOLDERS": search with these Gaviota tables; without it, never with any.
std::string TakeTablebaseArgument(int& argc, char** argv) {
    std::string folders;
    int out = 0;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--tablebases") && i + 1 < argc) {
            folders = argv[++i];
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    return folders;
}

// One search thread, whatever the machine, so that the node count repeats: the module's own
// default is one a processor.
void SendOneThread(hostlink::ModuleConnection& engine) {
    const host::OptionSet& offered = engine.Descriptor().options;
    if (offered.items.empty() || !offered.items[0]) return;
    host::OptionSet set(offered.title);
    std::unique_ptr<host::EngineOption> threads = offered.items[0]->Clone();  // registered first
    threads->SetInt(1);
    set.Add(std::move(threads));
    engine.Send(hostlink::OptionsMessage(set));
}

}  // namespace

int RunBench(int argc, char** argv) {
    const std::string explicitPath = uci::TakeModuleArgument(argc, argv);
    const std::string tablebases = TakeTablebaseArgument(argc, argv);
    int depth = DEFAULT_BENCH_DEPTH;
    if (argc > 1) {
        char* end = nullptr;
        const long d = std::strtol(argv[1], &end, 10);
        if (!end || *end || d < 1 || d > 60) {
            std::fprintf(stderr, "zuva bench: depth must be a number from 1 to 60, not \"%s\"\n",
                         argv[1]);
            return 2;
        }
        depth = int(d);
    }
    if (!tablebases.empty()) {
#ifdef _WIN32
        std::fprintf(stderr,
                     "zuva bench: --tablebases: the Windows module reads its tables from the "
                     "system's Halvorix.ini, not from zuva\n");
        return 2;
#else
        const uci::TablebaseReport report =
            uci::DescribeTablebaseFolders("--tablebases", tablebases);
        for (const std::string& line : report.lines)
            std::fprintf(stderr, "zuva bench: %s\n", line.c_str());
        // A bench asked to run with tables and given none would pass for one that has them.
        if (!report.tablesFound) {
            std::fprintf(stderr, "zuva bench: --tablebases: no usable Gaviota tables found\n");
            return 2;
        }
#endif
    }
    std::string error;
    const std::string path = uci::FindModule(explicitPath, error);
    // Before the module is loaded: it reads the settings folder from the environment.
    uci::ModuleSettings::Instance().SetTablebases(tablebases, 32);
    hostlink::ModuleConnection engine;
    if (path.empty() || !engine.Load(path, &error)) {
        std::fprintf(stderr, "zuva bench: %s\n", error.c_str());
        return 1;
    }
    host::InitMessage init = engine.MakeInitMessage(BENCH_HASH_KILOBYTES);
    init.folder.dataFolder = host::SharedText(uci::ModuleSettings::Instance().DataFolder());
    engine.Send(init);
    if (!engine.WaitFor(
            [](const hostlink::Report& r) { return IsSignal(r, host::SIGNAL_INIT_DONE); },
            TIMEOUT_MS)) {
        std::fprintf(stderr, "zuva bench: the module did not initialise\n");
        return 1;
    }
    SendOneThread(engine);
    std::uint64_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    int index = 0;
    for (const char* fen : BENCH_POSITIONS) {
        host::SearchMessage search;
        if (!hostlink::PositionFromFen(fen, search.request.position, &error)) {
            std::fprintf(stderr, "zuva bench: bad position %d: %s\n", index + 1, error.c_str());
            return 1;
        }
        search.request.timeControl.mode = host::MODE_DEPTH;
        search.request.timeControl.fixedDepth = depth;
        search.request.timeControl.lines = 1;
        engine.Send(search);
        std::vector<hostlink::Report> seen;
        if (!engine.WaitFor(
                [](const hostlink::Report& r) { return IsSignal(r, host::SIGNAL_SEARCH_FINISHED); },
                TIMEOUT_MS, &seen)) {
            std::fprintf(stderr, "zuva bench: position %d did not finish\n", index + 1);
            return 1;
        }
        // A new game clears the tables that this search filled.
        engine.SendEmpty(host::MSG_NEW_GAME);
        const std::uint64_t nodes = NodesOf(seen);
        total += nodes;
        std::printf("position %2d  nodes %10llu  %s\n", ++index,
                    static_cast<unsigned long long>(nodes), fen);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engine.SendEmpty(host::MSG_EXIT);
    engine.WaitFor([](const hostlink::Report& r) { return IsSignal(r, host::SIGNAL_EXIT_DONE); },
                   TIMEOUT_MS);
    std::printf("\ndepth           : %d\n", depth);
    std::printf("total time (ms) : %.0f\n", seconds * 1000);
    std::printf("nodes searched  : %llu\n", static_cast<unsigned long long>(total));
    std::printf("nodes/second    : %.0f\n", seconds > 0 ? total / seconds : 0.0);
    std::printf("Bench: %llu\n", static_cast<unsigned long long>(total));
    return 0;
}

}  // namespace zuva::app
