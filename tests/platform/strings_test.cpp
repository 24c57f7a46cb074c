#include "resources/strings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/platform.h"

namespace zuva::platform {
namespace {

void SetLocale(const char* all, const char* messages, const char* lang) {
    auto put = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    put("LC_ALL", all);
    put("LC_MESSAGES", messages);
    put("LANG", lang);
}

TEST(Strings, LanguageFollowsLocaleVariables) {
    struct Case {
        const char *all, *messages, *lang;
        unsigned id;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", 1, "Selektivität"},
        {nullptr, nullptr, "en_GB.UTF-8", 2, "Draw value"},
        {nullptr, nullptr, "fr_FR", 2, "Faiblesse de l'adversaire"},
        {nullptr, nullptr, "hu_HU.UTF-8", 13, "Számítógép futó érték"},
        {nullptr, nullptr, "es_ES.UTF-8", 20, "Peón rival"},
        {nullptr, nullptr, "nl_NL.UTF-8", 17, "Waarde toren van tegenstander"},
        {nullptr, nullptr, "pt_BR", 4, "Tablebase diepte"},  // a language without its own column
        // The portable locale, or no language at all, is English.
        {nullptr, nullptr, "C", 5, "Number of Processors"},
        {nullptr, nullptr, "POSIX", 1, "Selectivity"},
        {nullptr, "C.UTF-8", "de_DE.UTF-8", 2, "Draw value"},
        {"C", "fr_FR", "hu_HU", 4, "Tablebase depth"},
        {nullptr, nullptr, nullptr, 3, "Aggressiveness"},
        {nullptr, nullptr, "Cy_GB", 3, "Aggressiviteit"},             // not the portable locale
        {"de_AT.UTF-8", "fr_FR", "en_US", 18, "Wert Gegner-Läufer"},  // LC_ALL first
        {nullptr, "fr_FR", "en_US", 14, "Valeur Cavalier module"},    // then LC_MESSAGES
        {"", "", "es_MX", 5, "Procesadores"},                         // empty values are unset
    };
    for (const Case& c : cases) {
        SetLocale(c.all, c.messages, c.lang);
        EXPECT_EQ(ResourceString(c.id), c.expected) << (c.lang ? c.lang : "(no LANG)");
    }
}

TEST(Strings, EveryIdInEveryLanguageAndNoOthers) {
    using resources::Language;
    for (Language language : {Language::German, Language::English, Language::French,
                              Language::Hungarian, Language::Spanish, Language::Neutral}) {
        for (unsigned id : resources::STRING_IDS)
            EXPECT_FALSE(resources::FindString(id, language).empty()) << id;
        for (unsigned id : {0u, 6u, 10u, 21u, 101u})
            EXPECT_TRUE(resources::FindString(id, language).empty());
        EXPECT_FALSE(resources::InitDialogText(language).empty());
    }
    EXPECT_EQ(resources::InitDialogText(Language::Hungarian), "Sakkgép betöltése...");
    EXPECT_EQ(resources::InitDialogText(Language::Neutral), "Initialiseer Engine...");
}

}  // namespace
}  // namespace zuva::platform
