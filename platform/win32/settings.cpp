// The host's settings file through the system's profile reader.
#include <windows.h>

#include "platform/platform.h"

namespace zuva::platform {

std::string ReadSetting(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& fallback) {
    char buffer[511];
    DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), buffer,
                                       sizeof buffer, file.c_str());
    return std::string(buffer, n);
}

// Named without a folder, so the system looks in its own folder of settings files.
std::string SettingsFilePath() {
    return "Halvorix.ini";
}

}  // namespace zuva::platform
