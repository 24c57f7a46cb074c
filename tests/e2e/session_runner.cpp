/*
 * Writes a script to a temporary file, runs the host program on it through a shell, and turns what
 * it prints into reports that tests can search. RunSession does the work, and RunCommands wraps it
 * with the usual start and shut-down and checks the exit code. The lookups then read only the
 * parsed reports, while the raw output stays in the session for failure messages.
 */
#include "tests/e2e/session_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zuva::e2e {

long long ReportLine::Value(const std::string& key) const {
    const std::string needle = key + "=";
    // The first "key=" in the text counts, and atoll stops at the first character that is no
    // digit: "nodes=1200 time=5" gives 1200 for "nodes".
    std::size_t at = text.find(needle);
    if (at == std::string::npos) return -1;
    return std::atoll(text.c_str() + at + needle.size());
}

std::string ReportLine::FirstMove() const {
    std::size_t at = text.find(" pv ");
    if (at == std::string::npos) return "";
    std::istringstream in(text.substr(at + 4));
    std::string move;
    in >> move;
    return move;
}

std::vector<std::string> Session::Kinds() const {
    std::vector<std::string> v;
    for (const ReportLine& r : reports) v.push_back(r.kind);
    return v;
}

int Session::Find(const std::string& kind, int from) const {
    if (from < 0) return -1;
    for (int i = from; i < int(reports.size()); ++i)
        if (reports[i].kind == kind) return i;
    return -1;
}

int Session::Count(const std::string& kind) const {
    int n = 0;
    for (const ReportLine& r : reports) n += r.kind == kind;
    return n;
}

std::vector<long long> Session::SearchNodes() const {
    std::vector<long long> nodes;
    for (const ReportLine& r : reports) {
        // A search opens with -1 and keeps it if no pv or count follows. Reports before the first
        // "started" belong to no search and are skipped.
        if (r.kind == "started") nodes.push_back(-1);
        if ((r.kind == "pv" || r.kind == "count") && !nodes.empty())
            nodes.back() = std::max(nodes.back(), r.Value("nodes"));
    }
    return nodes;
}

Session RunSession(const std::string& script) {
    char path[] = "/tmp/zuva-session-XXXXXX";
    const int fd = mkstemp(path);
    Session s;
    if (fd < 0) return s;
    {
        // The inner block closes the stream, so the whole script is on disk before the host opens
        // it.
        std::ofstream out(path);
        out << script;
    }
    close(fd);
    // English option names, whatever the developer's language.
    const std::string command = std::string("LC_ALL=en_US.UTF-8 '") + ZUVA_HOST_PATH + "' '" +
                                ZUVA_MODULE_PATH + "' '" + path + "' 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) s.output += buffer;
        const int status = pclose(pipe);
        // An end other than a normal exit counts as -1, the same as a session that never ran.
        s.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::remove(path);
    std::istringstream lines(s.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] != '[') continue;
        std::size_t close = line.find("] ");
        if (close == std::string::npos) continue;
        // "[1234] pv depth=5" becomes ms 1234, kind "pv" and text "depth=5"; a line without a
        // space after the kind gets an empty text.
        ReportLine r;
        r.ms = std::atoll(line.c_str() + 1);
        std::string rest = line.substr(close + 2);
        std::size_t space = rest.find(' ');
        r.kind = rest.substr(0, space);
        r.text = space == std::string::npos ? "" : rest.substr(space + 1);
        s.reports.push_back(r);
    }
    return s;
}

Session RunCommands(const std::string& body) {
    // EXIT is appended directly, so the body has to end with a newline.
    Session s = RunSession(INIT + body + EXIT);
    EXPECT_EQ(s.exitCode, 0) << s.output;
    return s;
}

}  // namespace zuva::e2e
