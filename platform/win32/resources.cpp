// String resources and the initialisation window from the module's own resources.
// Each of the module's languages is stored under its own language id and the Dutch texts as the
// language-neutral entry. The system loader would take the neutral entry before the user's
// language, so the entry is chosen here, as the compiled-in table does elsewhere: the user's
// interface language if the module has it, otherwise the neutral entry.
#include <windows.h>

#include <atomic>

#include "platform/platform.h"
#include "platform/win32/module_handle.h"
#include "resources/strings.h"

namespace zuva::platform {

namespace {

std::atomic<HWND> InitDialog{nullptr};

INT_PTR CALLBACK InitDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

WORD ModuleLanguage() {
    switch (PRIMARYLANGID(GetThreadUILanguage())) {
        case LANG_GERMAN:
        case LANG_ENGLISH:
        case LANG_FRENCH:
        case LANG_HUNGARIAN:
        case LANG_SPANISH:
            return MAKELANGID(PRIMARYLANGID(GetThreadUILanguage()), SUBLANG_NEUTRAL);
        default:
            return MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    }
}

// The resource in the module's language, else its neutral entry; nullptr when absent.
const void* FindModuleResource(LPCSTR type, LPCSTR name) {
    HMODULE module = OwnModule();
    HRSRC found = FindResourceExA(module, type, name, ModuleLanguage());
    if (!found)
        found = FindResourceExA(module, type, name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    return loaded ? LockResource(loaded) : nullptr;
}

}  // namespace

std::string ResourceString(unsigned id) {
    // Strings are stored in blocks of sixteen counted UTF-16 texts.
    auto* block = static_cast<const WCHAR*>(
        FindModuleResource(reinterpret_cast<LPCSTR>(RT_STRING), MAKEINTRESOURCEA(id / 16 + 1)));
    if (!block) return {};
    for (unsigned i = 0; i < id % 16; ++i) block += 1 + *block;
    int length = *block;
    char buffer[126];  // the size the option names are loaded into
    int n = WideCharToMultiByte(CP_ACP, 0, block + 1, length, buffer, sizeof buffer - 1, nullptr,
                                nullptr);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void ShowInitDialog() {
    auto* dialog = static_cast<const DLGTEMPLATE*>(FindModuleResource(
        reinterpret_cast<LPCSTR>(RT_DIALOG), MAKEINTRESOURCEA(resources::INIT_DIALOG_ID)));
    HWND window = dialog
                      ? CreateDialogIndirectParamA(OwnModule(), dialog, nullptr, InitDialogProc, 0)
                      : nullptr;
    HWND previous = InitDialog.exchange(window);
    if (previous) DestroyWindow(previous);
}

void CloseInitDialog() {
    HWND window = InitDialog.exchange(nullptr);
    if (window) DestroyWindow(window);
}

}  // namespace zuva::platform
