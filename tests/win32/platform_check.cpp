// The platform layer on Windows: the system's services behind the same interface as on POSIX.
//   platform_check             every check that does not depend on the user language
//   platform_check strings XX  string resources and dialog 101 in language XX (de, en, ...)
//   platform_check module DLL  the resources the module file carries
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "resources/strings.h"
#include "tests/platform/settings_cases.h"
#include "tests/win32/check.h"

namespace zuva::platform {
namespace {

std::string TempFile(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

void WriteTextFile(const std::string& path, const std::string& text) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

// The same table the POSIX reader is tested with, here against the system's profile reader.
void Settings() {
    std::string path = TempFile("zuva_settings_case.ini");
    for (const auto& c : test::SETTINGS_CASES) {
        WriteTextFile(path, c.file);
        std::string got = ReadSetting(path, c.section, c.key, c.fallback);
        if (got != c.expected) std::printf("settings case: %s\n", c.what);
        CHECK_EQ(got, std::string(c.expected));
    }
    std::string value(700, 'v');
    WriteTextFile(path, "[Tablebase]\r\nPath=" + value + "\r\n");
    CHECK_EQ(ReadSetting(path, "Tablebase", "Path", "").size(), std::size_t{510});
    DeleteFileA(path.c_str());
    CHECK_EQ(ReadSetting(TempFile("zuva_no_such.ini"), "Tablebase", "Path", "x"), std::string("x"));
    CHECK_EQ(SettingsFilePath(), std::string("Halvorix.ini"));
}

void Events() {
    Event event;
    DWORD start = GetTickCount();
    CHECK(!event.Wait(100));
    CHECK(GetTickCount() - start >= 80);
    event.Set();
    event.Set();
    CHECK(event.Wait(0));
    CHECK(!event.Wait(0));
}

struct Probe {
    ThreadPriority before = ThreadPriority::BelowNormal, lowered = ThreadPriority::Normal;
    Event done;
};

void Threads() {
    for (std::size_t bytes : {std::size_t{0x2000}, std::size_t{0x7000}, std::size_t{0x10000}}) {
        Probe p;
        CHECK(StartThread(
            [](void* arg) {
                auto* p = static_cast<Probe*>(arg);
                volatile char block[0x1800];  // most of the smallest stack the engine asks for
                std::memset(const_cast<char*>(block), 1, sizeof block);
                p->before = CurrentThreadPriority();
                SetCurrentThreadPriority(ThreadPriority::BelowNormal);
                p->lowered = CurrentThreadPriority();
                p->done.Set();
            },
            &p, bytes));
        CHECK(p.done.Wait(10000));
        CHECK(p.before == ThreadPriority::Normal);
        CHECK(p.lowered == ThreadPriority::BelowNormal);
    }
    CHECK(CurrentThreadPriority() == ThreadPriority::Normal);
}

void Module() {
    std::string path = ModulePath();
    CHECK(path.size() > 4 && path.substr(path.size() - 18) == "platform_check.exe");
    CHECK(ProcessorCount() >= 1);
    void* lib = OpenLibrary("kernel32.dll");
    CHECK(lib != nullptr);
    CHECK(FindSymbol(lib, "GetTickCount") != nullptr);
    CHECK(FindSymbol(lib, "NoSuchExport") == nullptr);
    CloseLibrary(lib);
    std::string why;
    CHECK(OpenLibrary("C:\\no\\such\\Quorvant.dll", &why) == nullptr);
    CHECK(why.find("(error 126)") != std::string::npos);  // the module was not found
    std::uint32_t start = TickCount();
    SleepMs(100);
    CHECK(TickCount() - start >= 80);  // the system tick moves in steps of up to 16 ms
}

// UTF-8 text as the ANSI code page spells it, which is what the A-functions return.
std::string Ansi(std::string_view utf8) {
    wchar_t wide[256];
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide, 256);
    char out[512];
    int m = WideCharToMultiByte(CP_ACP, 0, wide, n, out, sizeof out, nullptr, nullptr);
    return std::string(out, static_cast<std::size_t>(m));
}

HWND FindInitDialog() {
    return FindWindowA(nullptr, "Vornel");
}

void Strings(const char* code) {
    resources::Language language = resources::LanguageFromCode(code);
    for (unsigned id : resources::STRING_IDS)
        CHECK_EQ(ResourceString(id), Ansi(resources::FindString(id, language)));
    CHECK_EQ(ResourceString(7), std::string());
    // A few of the module's own texts, spelled out here.
    if (language == resources::Language::German) {
        CHECK_EQ(ResourceString(5), std::string("Anzahl Prozessoren"));
        CHECK_EQ(ResourceString(1), Ansi("Selektivität"));
    }
    if (language == resources::Language::English) {
        CHECK_EQ(ResourceString(2), std::string("Draw value"));
        CHECK_EQ(ResourceString(20), std::string("Value opponent pawn"));
    }

    ShowInitDialog();
    HWND dialog = FindInitDialog();
    CHECK(dialog != nullptr);
    if (dialog) {
        char text[128] = {};
        HWND label = GetWindow(dialog, GW_CHILD);
        CHECK(label != nullptr);
        GetWindowTextA(label, text, sizeof text);
        CHECK_EQ(std::string(text), Ansi(resources::InitDialogText(language)));
        CHECK(IsWindowVisible(dialog));
    }
    CloseInitDialog();
    CHECK(FindInitDialog() == nullptr);
    CloseInitDialog();  // closing twice is harmless
}

// What a host reads from the module file itself: the bitmaps with their sizes, dialog 101 and
// the string table in each of the six languages.
void ModuleResources(const char* path) {
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    CHECK(module != nullptr);
    if (!module) return;
    struct Size {
        int id, width, height;
    } sizes[] = {{102, 100, 54}, {103, 180, 97}, {104, 130, 70}};
    for (const Size& size : sizes) {
        HRSRC found =
            FindResourceA(module, MAKEINTRESOURCEA(size.id), reinterpret_cast<LPCSTR>(RT_BITMAP));
        CHECK(found != nullptr);
        if (!found) continue;
        auto* info =
            static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, found)));
        CHECK_EQ(static_cast<int>(info->biWidth), size.width);
        CHECK_EQ(static_cast<int>(info->biHeight), size.height);
        CHECK_EQ(static_cast<int>(info->biBitCount), 24);
    }
    const WORD languages[] = {
        MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL),  MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL),
        MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL),  MAKELANGID(LANG_HUNGARIAN, SUBLANG_NEUTRAL),
        MAKELANGID(LANG_SPANISH, SUBLANG_NEUTRAL), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)};
    for (WORD language : languages) {
        CHECK(FindResourceExA(module, reinterpret_cast<LPCSTR>(RT_DIALOG),
                              MAKEINTRESOURCEA(resources::INIT_DIALOG_ID), language) != nullptr);
        for (unsigned block : {1u, 2u})  // ids 1-15 and 16-31
            CHECK(FindResourceExA(module, reinterpret_cast<LPCSTR>(RT_STRING),
                                  MAKEINTRESOURCEA(block), language) != nullptr);
    }
    FreeLibrary(module);
}

}  // namespace
}  // namespace zuva::platform

int main(int argc, char** argv) {
    using namespace zuva::platform;
    if (argc >= 3 && std::strcmp(argv[1], "strings") == 0) {
        Strings(argv[2]);
    } else if (argc >= 3 && std::strcmp(argv[1], "module") == 0) {
        ModuleResources(argv[2]);
    } else {
        Settings();
        Events();
        Threads();
        Module();
    }
    std::printf("%s: %d failure(s)\n", argv[0], zuva::test::Failures);
    return zuva::test::Failures == 0 ? 0 : 1;
}
