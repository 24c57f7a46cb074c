#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "tests/platform/settings_cases.h"

namespace zuva::platform {
namespace {

std::string WriteTemp(const std::string& name, const std::string& text) {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("zuva_settings_" + std::to_string(getpid()) + "_" + name))
                           .string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(Settings, ReadsWithProfileRules) {
    for (const auto& c : test::SETTINGS_CASES) {
        std::string path = WriteTemp("case.ini", c.file);
        EXPECT_EQ(ReadSetting(path, c.section, c.key, c.fallback), c.expected) << c.what;
        std::remove(path.c_str());
    }
}

TEST(Settings, MissingFileGivesFallback) {
    EXPECT_EQ(ReadSetting("/nonexistent/dir/Halvorix.ini", "Tablebase", "Path", "x"), "x");
}

TEST(Settings, LongValueIsCutTo510Characters) {
    std::string value(700, 'v');
    value[509] = 'a';
    value[510] = 'b';
    std::string path = WriteTemp("long.ini", "[Tablebase]\nPath=" + value + "\n");
    std::string got = ReadSetting(path, "Tablebase", "Path", "");
    EXPECT_EQ(got.size(), 510u);
    EXPECT_EQ(got.back(), 'a');
    std::remove(path.c_str());
}

TEST(Settings, FileFolderFollowsEnvironment) {
    setenv("HOME", "/home/u", 1);
    unsetenv("ZUVA_CONFIG_DIR");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFilePath(), "/home/u/.config/Halvorix.ini");
    setenv("XDG_CONFIG_HOME", "/xdg", 1);
    EXPECT_EQ(SettingsFilePath(), "/xdg/Halvorix.ini");
    setenv("ZUVA_CONFIG_DIR", "/zuva", 1);
    EXPECT_EQ(SettingsFilePath(), "/zuva/Halvorix.ini");
    setenv("ZUVA_CONFIG_DIR", "", 1);  // empty counts as unset
    EXPECT_EQ(SettingsFilePath(), "/xdg/Halvorix.ini");
}

}  // namespace
}  // namespace zuva::platform
