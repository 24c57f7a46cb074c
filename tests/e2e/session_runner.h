// Runs a zuva-host script against the module and gives back the reports it printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zuva::e2e {

struct ReportLine {
    std::int64_t ms = 0;  // since the last search message
    std::string kind;
    std::string text;  // everything after the kind
    // The number after "key=" in the text, or -1.
    long long Value(const std::string& key) const;
    // The first move of a pv line ("" when none).
    std::string FirstMove() const;
};

struct Session {
    int exitCode = -1;
    std::string output;
    std::vector<ReportLine> reports;

    std::vector<std::string> Kinds() const;
    // Index of the first report of a kind at or after from, or -1 (also when from is -1).
    int Find(const std::string& kind, int from = 0) const;
    int Count(const std::string& kind) const;
    // Each search's node count, in order: the largest its lines and counts report. (A line sent
    // during the search, as lines are once a slow build passes the time for it, is sent again
    // at the end with the count it was built with; the final count follows it.)
    std::vector<long long> SearchNodes() const;
};

Session RunSession(const std::string& script);

// The options line that sets the number of search threads (the module's default is one a
// processor).
inline std::string Threads(int n) {
    return "options Number of Processors=" + std::to_string(n) + "\n";
}

// The initialisation and shut-down that most sessions wrap around their body. One search
// thread: sessions run side by side on a shared machine, and node counts stay repeatable.
inline const std::string INIT = "init hash=16384\nwait init-done timeout=30000\n" + Threads(1);
inline const std::string EXIT = "exit\nwait exit-done timeout=30000\n";

// Runs body between INIT and EXIT; the script itself must succeed (a failed test otherwise).
Session RunCommands(const std::string& body);

}  // namespace zuva::e2e
