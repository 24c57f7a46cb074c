// The module's own path and handle, its processor count and its libraries.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/module_handle.h"

namespace zuva::platform {

HMODULE OwnModule() {
    HMODULE module = nullptr;
    // The handle of whichever image (the DLL, or a test program) holds this code.
    GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCSTR>(&OwnModule), &module);
    return module;
}

namespace {

HMODULE ModuleHolding(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCSTR>(address), &module))
        return nullptr;
    return module;
}

std::string PathOf(HMODULE module) {
    char buffer[512];
    DWORD n = module ? GetModuleFileNameA(module, buffer, 511) : 0;
    if (n == 0 || n >= 511) return {};
    return std::string(buffer, n);
}

}  // namespace

std::string ModulePath() {
    return PathOf(OwnModule());
}

std::string LibraryPathOf(const void* address) {
    return PathOf(ModuleHolding(address));
}

bool SameLibrary(const void* a, const void* b) {
    HMODULE module = ModuleHolding(a);
    return module != nullptr && module == ModuleHolding(b);
}

unsigned ProcessorCount() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors ? info.dwNumberOfProcessors : 1u;
}

void* OpenLibrary(const std::string& path, std::string* why) {
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library && why) {
        const DWORD code = GetLastError();
        char text[512] = "";
        DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, text, sizeof text, nullptr);
        while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' '))
            text[--n] = 0;
        std::string reason(text, n);
        // Some texts name the file by an insert; the caller names it already.
        if (std::size_t at = reason.find("%1"); at != std::string::npos)
            reason.replace(at, 2, "the file");
        *why = (n ? reason + " " : std::string()) + "(error " + std::to_string(code) + ")";
    }
    return reinterpret_cast<void*>(library);
}

void* FindSymbol(void* library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

}  // namespace zuva::platform
