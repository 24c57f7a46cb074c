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

std::string tempFile(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

void writeFile(const std::string& path, const std::string& text) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

// The same table the POSIX reader is tested with, here against the system's profile reader.
void settings() {
    std::string path = tempFile("zuva_settings_case.ini");
    for (const auto& c : test::SETTINGS_CASES) {
        writeFile(path, c.file);
        std::string got = readSetting(path, c.section, c.key, c.fallback);
        if (got != c.expected) std::printf("settings case: %s\n", c.what);
        CHECK_EQ(got, std::string(c.expected));
    }
    std::string value(700, 'v');
    writeFile(path, "[Tablebase]\r\nPath=" + value + "\r\n");
    CHECK_EQ(readSetting(path, "Tablebase", "Path", "").size(), std::size_t{510});
    DeleteFileA(path.c_str());
    CHECK_EQ(readSetting(tempFile("zuva_no_such.ini"), "Tablebase", "Path", "x"), std::string("x"));
    CHECK_EQ(settingsFilePath(), std::string("Halvorix.ini"));
}

void events() {
    Event event;
    DWORD start = GetTickCount();
    CHECK(!event.wait(100));
    CHECK(GetTickCount() - start >= 80);
    event.set();
    event.set();
    CHECK(event.wait(0));
    CHECK(!event.wait(0));
}

struct Probe {
    ThreadPriority before = ThreadPriority::BelowNormal, lowered = ThreadPriority::Normal;
    Event done;
};

void threads() {
    for (std::size_t bytes : {std::size_t{0x2000}, std::size_t{0x7000}, std::size_t{0x10000}}) {
        Probe p;
        CHECK(startThread(
            [](void* arg) {
                auto* p = static_cast<Probe*>(arg);
                volatile char block[0x1800];  // most of the smallest stack the engine asks for
                std::memset(const_cast<char*>(block), 1, sizeof block);
                p->before = currentThreadPriority();
                setCurrentThreadPriority(ThreadPriority::BelowNormal);
                p->lowered = currentThreadPriority();
                p->done.set();
            },
            &p, bytes));
        CHECK(p.done.wait(10000));
        CHECK(p.before == ThreadPriority::Normal);
        CHECK(p.lowered == ThreadPriority::BelowNormal);
    }
    CHECK(currentThreadPriority() == ThreadPriority::Normal);
}

void module() {
    std::string path = modulePath();
    CHECK(path.size() > 4 && path.substr(path.size() - 18) == "platform_check.exe");
    CHECK(processorCount() >= 1);
    void* lib = loadLibrary("kernel32.dll");
    CHECK(lib != nullptr);
    CHECK(findSymbol(lib, "GetTickCount") != nullptr);
    CHECK(findSymbol(lib, "NoSuchExport") == nullptr);
    freeLibrary(lib);
    std::string why;
    CHECK(loadLibrary("C:\\no\\such\\Quorvant.dll", &why) == nullptr);
    CHECK(why.find("(error 126)") != std::string::npos);  // the module was not found
    std::uint32_t start = tickCount();
    sleepMs(100);
    CHECK(tickCount() - start >= 80);  // the system tick moves in steps of up to 16 ms
}

// UTF-8 text as the ANSI code page spells it, which is what the A-functions return.
std::string ansi(std::string_view utf8) {
    wchar_t wide[256];
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide, 256);
    char out[512];
    int m = WideCharToMultiByte(CP_ACP, 0, wide, n, out, sizeof out, nullptr, nullptr);
    return std::string(out, static_cast<std::size_t>(m));
}

HWND findInitDialog() {
    return FindWindowA(nullptr, "Vornel");
}

void strings(const char* code) {
    resources::Language language = resources::languageFromCode(code);
    for (unsigned id : resources::STRING_IDS)
        CHECK_EQ(loadString(id), ansi(resources::findString(id, language)));
    CHECK_EQ(loadString(7), std::string());
    // A few of the module's own texts, spelled out here.
    if (language == resources::Language::German) {
        CHECK_EQ(loadString(5), std::string("Anzahl Prozessoren"));
        CHECK_EQ(loadString(1), ansi("Selektivität"));
    }
    if (language == resources::Language::English) {
        CHECK_EQ(loadString(2), std::string("Draw value"));
        CHECK_EQ(loadString(20), std::string("Value opponent pawn"));
    }

    showInitDialog();
    HWND dialog = findInitDialog();
    CHECK(dialog != nullptr);
    if (dialog) {
        char text[128] = {};
        HWND label = GetWindow(dialog, GW_CHILD);
        CHECK(label != nullptr);
        GetWindowTextA(label, text, sizeof text);
        CHECK_EQ(std::string(text), ansi(resources::initDialogText(language)));
        CHECK(IsWindowVisible(dialog));
    }
    closeInitDialog();
    CHECK(findInitDialog() == nullptr);
    closeInitDialog();  // closing twice is harmless
}

// What a host reads from the module file itself: the bitmaps with their sizes, dialog 101 and
// the string table in each of the six languages.
void moduleResources(const char* path) {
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
        strings(argv[2]);
    } else if (argc >= 3 && std::strcmp(argv[1], "module") == 0) {
        moduleResources(argv[2]);
    } else {
        settings();
        events();
        threads();
        module();
    }
    std::printf("%s: %d failure(s)\n", argv[0], zuva::test::failures);
    return zuva::test::failures == 0 ? 0 : 1;
}
