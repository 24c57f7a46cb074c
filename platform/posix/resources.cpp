// String resources from the compiled-in table; the initialisation window is not shown here.
#include <cstdlib>
#include <string_view>

#include "platform/platform.h"
#include "resources/strings.h"

namespace zuva::platform {

namespace {
// The portable locale ("C", "POSIX", "C.UTF-8") names no language: it speaks English.
bool isPortableLocale(std::string_view locale) {
    std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    return name == "C" || name == "POSIX";
}

// The language of messages, by the POSIX precedence of the locale variables; English when
// none is set, as for the portable locale.
resources::Language userLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !value[0]) continue;
        if (isPortableLocale(value)) return resources::Language::English;
        return resources::languageFromCode(value);
    }
    return resources::Language::English;
}
}  // namespace

std::string loadString(unsigned id) {
    return std::string(resources::findString(id, userLanguage()));
}

void showInitDialog() {}
void closeInitDialog() {}

}  // namespace zuva::platform
