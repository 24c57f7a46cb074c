#include "uci/module_settings.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace zuva::uci {

namespace {

// The module reads the settings folder from this variable (POSIX builds).
constexpr const char* kSettingsFolderVariable = "ZUVA_CONFIG_DIR";

// Folders with line breaks would end the settings line early.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

ModuleSettings& ModuleSettings::instance() {
    static ModuleSettings settings;
    return settings;
}

ModuleSettings::ModuleSettings() {
#ifndef _WIN32
    // The Windows module reads the system's settings file and nothing else: no private folder.
    std::error_code ignored;
    std::string pattern = (std::filesystem::temp_directory_path(ignored) / "zuva-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder_ = pattern;
    if (!folder_.empty()) setenv(kSettingsFolderVariable, folder_.c_str(), 1);
#endif
    setTablebases("", 32);
}

ModuleSettings::~ModuleSettings() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void ModuleSettings::setTablebases(const std::string& folders, int cacheMegabytes) {
    if (folder_.empty()) return;
    std::ofstream out(folder_ + "/Halvorix.ini", std::ios::trunc);
    out << "[Tablebase]\nPath=" << oneLine(folders) << "\nCacheSizeKB=" << cacheMegabytes * 1024
        << "\n";
}

std::string ModuleSettings::dataFolder() const {
    return folder_.empty() ? std::string() : folder_ + "/";
}

}  // namespace zuva::uci
