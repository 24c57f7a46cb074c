#include "tablebases/access_library.h"

#include "platform/platform.h"

namespace zuva::tablebases {

namespace {

bool isAbsolute(const std::string& folder) {
#ifdef _WIN32
    // "C:\..." or a UNC path "\\server\...".
    if (folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/'))
        return true;
    return folder.size() >= 2 && (folder[0] == '\\' || folder[0] == '/') &&
           (folder[1] == '\\' || folder[1] == '/');
#else
    return !folder.empty() && folder[0] == '/';
#endif
}

template <typename F>
bool lookUp(void* handle, const char* name, F& out) {
    out = reinterpret_cast<F>(platform::findSymbol(handle, name));
    return out != nullptr;
}

}  // namespace

std::string accessLibraryPath(const std::string& libraryFolder) {
    if (!isAbsolute(libraryFolder)) return {};
    std::string path = libraryFolder;
    const char last = path.back();
    if (last != '\\' && last != '/') {
#ifdef _WIN32
        path += '\\';
#else
        path += '/';
#endif
    }
    return path + kAccessLibraryName;
}

bool AccessLibrary::load(const std::string& libraryFolder) {
    const std::string path = accessLibraryPath(libraryFolder);
    if (path.empty()) return false;
    handle = platform::loadLibrary(path);
    if (!handle) return false;
    return lookUp(handle, "TBMaxPiece", maxPiece) && lookUp(handle, "TBIsReady", isReady) &&
           lookUp(handle, "TBProbeList", probeList) && lookUp(handle, "TBNewGame", newGame) &&
           lookUp(handle, "TBInit", init) && lookUp(handle, "TBExit", exit);
}

void AccessLibrary::release() {
    if (exit) exit();
    maxPiece = isReady = nullptr;
    probeList = nullptr;
    newGame = init = exit = nullptr;
    if (handle) platform::freeLibrary(handle);
    handle = nullptr;
}

}  // namespace zuva::tablebases
