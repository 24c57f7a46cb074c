/*
 * Chooses the module file to load and takes the --module option out of a command line. FindModule
 * asks three sources in turn: the explicit path, the ZUVA_MODULE variable, then a place worked out
 * from the running program's own path. The first source that is set decides, so a bad path given
 * by the user is reported and not passed over for the next one. TakeModuleArgument yields the
 * explicit path and closes the gaps in argv as it goes.
 */
#include "uci/module_path.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zuva::uci {

namespace {

namespace fs = std::filesystem;

fs::path ExecutablePath() {
#if defined(_WIN32)
    char buffer[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return n ? fs::path(std::string(buffer, n)) : fs::path();
#else
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
#endif
}

#if defined(_WIN32)
constexpr const char* MODULE_FILE = "zuva.dll";
#else
constexpr const char* MODULE_FILE = "zuva.so";
#endif

// Why p cannot be the module file, or "" when it may be.
std::string FileProblem(const fs::path& p) {
    std::error_code ec;
    const fs::file_status status = fs::status(p, ec);
    // A missing file may set ec as well, so this test comes before the one on ec.
    if (status.type() == fs::file_type::not_found) return "no such file";
    if (ec) return ec.message();
    if (fs::is_directory(status))
        return std::string("is a folder, not the module file (") + MODULE_FILE + ")";
    if (!fs::is_regular_file(status)) return "is not a regular file";
    return "";
}

}  // namespace

std::string FindModule(const std::string& explicitPath, std::string& error) {
    auto given = [&](const std::string& path, const char* from) {
        const std::string problem = FileProblem(path);
        if (problem.empty()) return path;
        error = "module '" + path + "' (from " + from + "): " + problem;
        return std::string();
    };
    if (!explicitPath.empty()) return given(explicitPath, "--module");
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("ZUVA_MODULE"); env && *env) return given(env, "ZUVA_MODULE");
    fs::path exe = ExecutablePath();
    // Two steps up from the binary: /opt/zuva/bin/zuva gives /opt/zuva/engines plus the file name.
    // With exe empty this is a relative path, which is then only named in the error and not
    // tested.
    fs::path beside = exe.parent_path().parent_path() / "engines" / MODULE_FILE;
    const std::string problem =
        exe.empty() ? "the zuva program's own path is unknown" : FileProblem(beside);
    if (problem.empty()) return beside.string();
    error = "module not found at '" + beside.string() + "' (" + problem +
            "); build it, or give --module PATH or ZUVA_MODULE";
    return "";
}

bool TakeModuleArgument(int& argc, char** argv, std::string& path, std::string& error) {
    bool sound = true;
    int out = 0;
    // Kept arguments move down to argv[out], which never passes i, so nothing unread is
    // overwritten. When --module is given more than once, the last non-empty path wins.
    for (int i = 0; i < argc; ++i) {
        const bool joined = !std::strncmp(argv[i], "--module=", 9);
        if (!joined && std::strcmp(argv[i], "--module") != 0) {
            argv[out++] = argv[i];
            continue;
        }
        if (!joined && i + 1 == argc) {
            error = "--module needs a path";
            sound = false;
            // The lone --module stays in argv, whereas an empty path is removed together with its
            // option.
            argv[out++] = argv[i];
            continue;
        }
        const char* value = joined ? argv[i] + 9 : argv[++i];
        if (!*value) {
            error = "--module needs a path, not an empty one";
            sound = false;
            continue;
        }
        path = value;
    }
    argc = out;
    return sound;
}

std::string TakeModuleArgument(int& argc, char** argv) {
    std::string path, ignored;
    TakeModuleArgument(argc, argv, path, ignored);
    return path;
}

}  // namespace zuva::uci
