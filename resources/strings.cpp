#include "resources/strings.h"

#include <cctype>

namespace zuva::resources {

namespace {

struct Row {
    unsigned id;
    std::string_view text[6];  // in Language order
};

constexpr Row ROWS[] = {
#define ZUVA_TEXT(id, de, en, fr, hu, es, nl) {id, {de, en, fr, hu, es, nl}},
#include "resources/strings.def"
#undef ZUVA_TEXT
};

#include "resources/dialog.def"
#define ZUVA_ALL(de, en, fr, hu, es, nl) \
    { de, en, fr, hu, es, nl }
constexpr std::string_view DIALOG_TEXT[6] = ZUVA_DIALOG_TEXT(ZUVA_ALL);
#undef ZUVA_ALL

}  // namespace

Language LanguageFromCode(std::string_view code) {
    if (code.size() < 2) return Language::Neutral;
    char a = static_cast<char>(std::tolower(static_cast<unsigned char>(code[0])));
    char b = static_cast<char>(std::tolower(static_cast<unsigned char>(code[1])));
    if (code.size() > 2 && std::isalpha(static_cast<unsigned char>(code[2])))
        return Language::Neutral;  // three-letter codes name other languages
    if (a == 'd' && b == 'e') return Language::German;
    if (a == 'e' && b == 'n') return Language::English;
    if (a == 'f' && b == 'r') return Language::French;
    if (a == 'h' && b == 'u') return Language::Hungarian;
    if (a == 'e' && b == 's') return Language::Spanish;
    return Language::Neutral;
}

std::string_view FindString(unsigned id, Language language) {
    for (const Row& row : ROWS)
        if (row.id == id) return row.text[static_cast<int>(language)];
    return {};
}

std::string_view InitDialogText(Language language) {
    return DIALOG_TEXT[static_cast<int>(language)];
}

}  // namespace zuva::resources
