/*
 * Finds the tablebase library in an absolute folder, opens it and fills the function pointers from
 * its exports. A failed Load can leave the handle open and some pointers set, so Release is needed
 * after failure too. Release may be called repeatedly, since it leaves everything null.
 */
#include "tablebases/access_library.h"

#include "platform/platform.h"

namespace zuva::tablebases {

namespace {

bool IsAbsolute(const std::string& folder) {
#ifdef _WIN32
    // "C:\..." or a UNC path "\\server\...".
    if (folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/'))
        return true;
    // A path such as "C:tables" or "\tables" fails both tests, because it still depends on the
    // current directory or drive.
    return folder.size() >= 2 && (folder[0] == '\\' || folder[0] == '/') &&
           (folder[1] == '\\' || folder[1] == '/');
#else
    return !folder.empty() && folder[0] == '/';
#endif
}

template <typename F>
bool LookUp(void* handle, const char* name, F& out) {
    out = reinterpret_cast<F>(platform::FindSymbol(handle, name));
    return out != nullptr;
}

}  // namespace

std::string AccessLibraryPath(const std::string& libraryFolder) {
    if (!IsAbsolute(libraryFolder)) return {};
    std::string path = libraryFolder;
    const char last = path.back();
    if (last != '\\' && last != '/') {
#ifdef _WIN32
        path += '\\';
#else
        path += '/';
#endif
    }
    return path + ACCESS_LIBRARY_NAME;
}

bool AccessLibrary::Load(const std::string& libraryFolder) {
    const std::string path = AccessLibraryPath(libraryFolder);
    if (path.empty()) return false;
    handle = platform::OpenLibrary(path);
    if (!handle) return false;
    // TBExit is looked up last, so a non-null exit means all six were found. After an earlier
    // miss, Release unloads without calling it.
    return LookUp(handle, "TBMaxPiece", maxPiece) && LookUp(handle, "TBIsReady", isReady) &&
           LookUp(handle, "TBProbeList", probeList) && LookUp(handle, "TBNewGame", newGame) &&
           LookUp(handle, "TBInit", init) && LookUp(handle, "TBExit", exit);
}

void AccessLibrary::Release() {
    // This call must precede CloseLibrary, which can unmap the code that exit points to.
    if (exit) exit();
    maxPiece = isReady = nullptr;
    probeList = nullptr;
    newGame = init = exit = nullptr;
    if (handle) platform::CloseLibrary(handle);
    handle = nullptr;
}

}  // namespace zuva::tablebases
