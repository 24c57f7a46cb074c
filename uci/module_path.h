// Where `zuva` finds the module: --module PATH, else $ZUVA_MODULE, else ../engines/zuva.so
// (zuva.dll on Windows) beside the zuva binary.
#pragma once

#include <string>

namespace zuva::uci {

// The module's path, or "" with error saying what was looked for and why it cannot be used.
std::string FindModule(const std::string& explicitPath, std::string& error);

// Removes "--module PATH" (or "--module=PATH") from argv; returns PATH or "".
std::string TakeModuleArgument(int& argc, char** argv);
// The same for a command line as typed: false, with error, when a --module has no path or an
// empty one (which would otherwise pass for no --module at all).
bool TakeModuleArgument(int& argc, char** argv, std::string& path, std::string& error);

}  // namespace zuva::uci
