// `zuva perft-suite FILE [--max-depth D] [--make-leaves]`: checks every count of an EPD perft
// suite.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "board/epd.h"
#include "board/fen.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/root.h"

namespace zuva::app {

using namespace zuva::board;

// Reads the suite, rejects input that would check nothing, then runs Perft for each listed depth
// within the limit and compares the counts. It returns 0 when all agree, 1 when any position has a
// wrong count, and 2 when the arguments or the file cannot be used.
int RunPerftSuite(int argc, char** argv) {
    const char* file = nullptr;
    int maxDepth = 99;
    PerftLeaves mode = PerftLeaves::Counted;
    for (int i = 1; i < argc; ++i) {
        // Given as the last word, without a value, this option falls through to the final branch
        // and brings up the usage text.
        if (!std::strcmp(argv[i], "--max-depth") && i + 1 < argc) {
            maxDepth = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--make-leaves")) {
            mode = PerftLeaves::Made;
        } else if (!file && argv[i][0] != '-') {
            file = argv[i];
        } else {
            // An unknown option or a second file name clears file, so the check below rejects the
            // whole command line even if a valid name came earlier.
            file = nullptr;
            break;
        }
    }
    // atoi gives 0 for text that is not a number, so the lower bound rejects that too.
    if (!file || maxDepth < 1) {
        std::fprintf(stderr, "usage: zuva perft-suite FILE [--max-depth D] [--make-leaves]\n");
        return 2;
    }
    std::vector<PerftCase> cases;
    std::string error;
    std::error_code ec;
    // The overload with an error code does not throw. A path that does not exist gives false here
    // and is left for ReadPerftFile to report.
    if (std::filesystem::is_directory(file, ec)) {
        std::fprintf(stderr, "zuva perft-suite: %s is a folder, not a suite file\n", file);
        return 2;
    }
    if (!ReadPerftFile(file, cases, error)) {
        std::fprintf(stderr, "zuva perft-suite: %s\n", error.c_str());
        return 2;
    }
    // A suite that checks nothing must not pass for one that checked everything.
    if (cases.empty()) {
        std::fprintf(stderr, "zuva perft-suite: %s holds no positions\n", file);
        return 2;
    }
    // Looks for at least one count within the limit. With --max-depth 2 and a suite whose counts
    // start at depth 3, the run stops here with status 2.
    bool anyCount = false;
    for (const PerftCase& c : cases)
        for (const auto& count : c.counts) anyCount |= count.first <= maxDepth;
    if (!anyCount) {
        std::fprintf(stderr, "zuva perft-suite: %s holds no counts at depth %d or less\n", file,
                     maxDepth);
        return 2;
    }
    auto root = std::make_unique<RootState>();
    // Shared by all positions and, being static, zeroed at the start.
    static HistoryTable history;
    int failedPositions = 0, checked = 0, mismatches = 0;
    std::uint64_t leaves = 0;
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const PerftCase& c = cases[i];
        SetupFromFen(*root, c.fen, error);  // already parsed once
        std::string detail;
        bool ok = true;
        // A mismatch does not stop the loop, so one position can report several depths. Each adds
        // a piece such as " D3 got 8901 expected 8902;" to detail.
        for (auto [depth, expected] : c.counts) {
            if (depth > maxDepth) continue;
            std::uint64_t got = Perft(root->position, depth, history, mode);
            leaves += got;
            ++checked;
            if (got != expected) {
                ok = false;
                ++mismatches;
                detail += " D" + std::to_string(depth) + " got " + std::to_string(got) +
                          " expected " + std::to_string(expected) + ";";
            }
        }
        // Counts a position once however many of its depths were wrong; mismatches counts the
        // depths. Two wrong depths in one position give 1 failed and 2 mismatching counts.
        if (!ok) ++failedPositions;
        // A position without an id is named by its FEN.
        std::printf("%s %zu/%zu %s%s%s\n", ok ? "pass" : "FAIL", i + 1, cases.size(),
                    c.id.empty() ? c.fen.c_str() : c.id.c_str(), detail.empty() ? "" : ":",
                    detail.c_str());
        // Shows each result as it comes, since deep counts can take long.
        std::fflush(stdout);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Passed and failed are numbers of positions, while checked is a number of counts, so the
    // first two add up to the suite's size and not to checked.
    std::printf(
        "%zu positions, %d counts checked: %zu passed, %d failed (%d mismatching counts); "
        "%llu leaves in %.1f s\n",
        cases.size(), checked, cases.size() - failedPositions, failedPositions, mismatches,
        (unsigned long long)leaves, seconds);
    return failedPositions ? 1 : 0;
}

}  // namespace zuva::app
