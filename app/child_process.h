// Runs this program again as a child process with its own copy of the module, for tools that
// must not touch the module a UCI session is driving (a process has one engine per module).
#pragma once

#include <string>
#include <vector>

namespace zuva::app {

// Runs `zuva args...` with the same standard streams and waits for it; returns its exit status,
// or -1 (with error filled) when it could not be started or did not end normally.
int runSelfAsChild(const std::vector<std::string>& args, std::string& error);

}  // namespace zuva::app
