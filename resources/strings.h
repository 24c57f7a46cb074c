// The module's localised texts, compiled in (the Windows build also carries them as resources).
#pragma once

#include <string_view>

namespace zuva::resources {

// Neutral is the language-neutral entry, used for any language without its own column.
enum class Language { German, English, French, Hungarian, Spanish, Neutral };

// Maps a two-letter language code ("de", "en", "fr", "hu", "es"; any case) to its column.
Language LanguageFromCode(std::string_view code);

// The string-table text with this id in this language (UTF-8), "" for an unknown id.
std::string_view FindString(unsigned id, Language language);

// The text of the initialisation window in this language (UTF-8).
std::string_view InitDialogText(Language language);

// String-table ids, in table order.
inline constexpr unsigned STRING_IDS[] = {1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

inline constexpr unsigned INIT_DIALOG_ID = 101;
inline constexpr unsigned BITMAP_IDS[] = {102, 103, 104};

}  // namespace zuva::resources
