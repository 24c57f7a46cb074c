// zuva-host: loads a module by path as a host does, prints its descriptor, then runs a script of
// host messages and prints every report it receives.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "hostlink/module_connection.h"
#include "tools/zuva-host/print.h"
#include "tools/zuva-host/script.h"

namespace {

void Usage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: zuva-host [--describe] MODULE [SCRIPT | -]\n"
        "Loads MODULE, calls Engine and prints the descriptor. Without --describe it then\n"
        "runs SCRIPT (standard input when absent or '-').\n\n%s",
        zuva::tools::ScriptHelp);
}

// The module's threads may still run: leave without running static destructors.
[[noreturn]] void Leave(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    bool describeOnly = false;
    std::string module, script;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
            Usage(stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--describe")) {
            describeOnly = true;
        } else if (module.empty()) {
            module = argv[i];
        } else if (script.empty()) {
            script = argv[i];
        } else {
            Usage(stderr);
            return 2;
        }
    }
    if (module.empty()) {
        Usage(stderr);
        return 2;
    }
    zuva::hostlink::ModuleConnection connection;
    std::string error;
    if (!connection.Load(module, &error)) {
        std::fprintf(stderr, "zuva-host: %s\n", error.c_str());
        return 2;
    }
    zuva::tools::PrintDescriptor(stdout, connection.Descriptor());
    if (describeOnly) Leave(0);

    zuva::tools::ScriptRunner runner(connection, stdout);
    if (script.empty() || script == "-") Leave(runner.Run(std::cin));
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "zuva-host: cannot read script %s\n", script.c_str());
        Leave(2);
    }
    Leave(runner.Run(in));
}
