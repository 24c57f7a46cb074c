// The host's settings file, read with the rules of the Windows profile reader: section and key
// compared without regard to case, key and value trimmed, one pair of enclosing quotes dropped,
// the first matching key of the first matching section wins, the value cut to 510 characters.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/platform.h"

namespace zuva::platform {

namespace {

constexpr std::size_t MAX_VALUE = 510;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1a;
}

std::string_view Trim(std::string_view s) {  // both ends
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Finish(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, MAX_VALUE));
}

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string ReadSetting(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& fallback) {
    std::ifstream in(file, std::ios::binary);
    if (in) {
        std::string line;
        bool first = true, inSection = false, seenSection = false;
        while (std::getline(in, line)) {
            std::string_view text = line;
            if (first && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
            first = false;
            text = Trim(text);
            if (text.empty()) continue;
            if (text.front() == '[') {
                std::size_t close = text.rfind(']');
                if (close != std::string_view::npos && close > 0) {
                    // Only the first section of a name is searched.
                    if (inSection) break;
                    inSection = !seenSection && SameText(text.substr(1, close - 1), section);
                    seenSection = seenSection || inSection;
                    continue;
                }
            }
            if (!inSection) continue;
            std::size_t eq = text.find('=');
            std::string_view name = Trim(text.substr(0, eq));
            if (!SameText(name, key)) continue;
            // A key without "=" has no value: the fallback stands.
            if (eq == std::string_view::npos) break;
            return Finish(Trim(text.substr(eq + 1)));
        }
    }
    std::string_view value = fallback;
    while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
    return Finish(value);
}

std::string SettingsFilePath() {
    std::string dir = EnvOrEmpty("ZUVA_CONFIG_DIR");
    if (dir.empty()) dir = EnvOrEmpty("XDG_CONFIG_HOME");
    if (dir.empty()) {
        std::string home = EnvOrEmpty("HOME");
        dir = (home.empty() ? std::string(".") : home) + "/.config";
    }
    return dir + "/Halvorix.ini";
}

}  // namespace zuva::platform
