// The optional outside tablebase library with its six exports.
#pragma once

#include <string>

#include "tablebases/probe_contract.h"

namespace zuva::tablebases {

#ifdef _WIN32
inline constexpr const char* ACCESS_LIBRARY_NAME = "Quorvant.dll";
#else
inline constexpr const char* ACCESS_LIBRARY_NAME = "Quorvant.so";
#endif

// The library's path inside the host's library folder; empty when the folder is empty or not
// absolute, so that the system never searches its own library path for it.
std::string AccessLibraryPath(const std::string& libraryFolder);

extern "C" {
typedef void (*TbVoidFunction)();
typedef int (*TbIntFunction)();
}

struct AccessLibrary {
    void* handle = nullptr;
    TbIntFunction maxPiece = nullptr;
    TbIntFunction isReady = nullptr;
    ProbeFunction probeList = nullptr;
    TbVoidFunction newGame = nullptr;
    TbVoidFunction init = nullptr;
    TbVoidFunction exit = nullptr;

    // Loads the library and looks the exports up in their fixed order, stopping at the first
    // one missing. True when all six were found.
    bool Load(const std::string& libraryFolder);
    // TBExit if it was found, then unloads; every entry point null again.
    void Release();
};

}  // namespace zuva::tablebases
