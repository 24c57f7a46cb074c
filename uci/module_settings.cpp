#include "uci/module_settings.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "uci/private_folder.h"

namespace zuva::uci {

namespace {

// The module reads the settings folder from this variable (POSIX builds).
constexpr const char* SETTINGS_FOLDER_VARIABLE = "ZUVA_CONFIG_DIR";
constexpr const char* SETTINGS_FILE = "Halvorix.ini";
// Without a folder of its own the module is pointed here: no file can exist below it, so it
// reads no settings file at all rather than the user's.
constexpr const char* NO_FOLDER = "/dev/null";

// Folders with line breaks would end the settings line early.
std::string OneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

ModuleSettings& ModuleSettings::Instance() {
    static ModuleSettings settings;
    return settings;
}

ModuleSettings::ModuleSettings() {
#ifndef _WIN32
    // The Windows module reads the system's settings file and nothing else: no private folder.
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) {
        problem_ = "no temporary folder (" + error.message() + ")";
    } else {
        folder_ =
            std::make_unique<PrivateFolder>(temp.string(), std::vector<std::string>{SETTINGS_FILE});
        problem_ = folder_->Problem();
    }
    if (problem_.empty()) {
        setenv(SETTINGS_FOLDER_VARIABLE, folder_->Path().c_str(), 1);
    } else {
        folder_.reset();
        setenv(SETTINGS_FOLDER_VARIABLE, NO_FOLDER, 1);
        std::fprintf(stderr, "zuva: %s; tablebases are off, and your own %s is not read either\n",
                     problem_.c_str(), SETTINGS_FILE);
    }
#endif
    SetTablebases("", 32);
}

ModuleSettings::~ModuleSettings() = default;

bool ModuleSettings::SetTablebases(const std::string& folders, int cacheMegabytes) {
    if (!folder_) return false;
    std::ofstream out(folder_->Path() + "/" + SETTINGS_FILE, std::ios::trunc);
    out << "[Tablebase]\nPath=" << OneLine(folders) << "\nCacheSizeKB=" << cacheMegabytes * 1024
        << "\n";
    return true;
}

std::string ModuleSettings::DataFolder() const {
    if (folder_) return folder_->Path() + "/";
    return problem_.empty() ? std::string() : std::string(NO_FOLDER) + "/";
}

}  // namespace zuva::uci
