// String resources from the compiled-in table; the initialisation window is not shown here.
#include <cstdlib>
#include <string_view>

#include "platform/platform.h"
#include "resources/strings.h"

namespace zuva::platform {

namespace {
// The portable locale ("C", "POSIX", "C.UTF-8") names no language: it speaks English.
bool IsPortableLocale(std::string_view locale) {
    std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    return name == "C" || name == "POSIX";
}

// The language of messages, by the POSIX precedence of the locale variables; English when
// none is set, as for the portable locale.
resources::Language UserLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !value[0]) continue;
        if (IsPortableLocale(value)) return resources::Language::English;
        return resources::LanguageFromCode(value);
    }
    return resources::Language::English;
}
}  // namespace

std::string ResourceString(unsigned id) {
    return std::string(resources::FindString(id, UserLanguage()));
}

void ShowInitDialog() {}
void CloseInitDialog() {}

}  // namespace zuva::platform
