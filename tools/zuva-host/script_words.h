// The words of a zuva-host script line: splitting, numbers, NAME=VALUE pairs and hex bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zuva::tools {

// The line's words, split at blanks.
std::vector<std::string> Tokens(const std::string& line);
// s without leading and trailing blanks (space, tab, CR).
std::string Trim(const std::string& s);
// A whole decimal, hex (0x) or octal (0) number; false on anything else.
bool ParseInt(const std::string& text, std::int64_t& value);
// "KEY=VALUE" split at the first '='; false without one.
bool KeyValue(const std::string& token, std::string& key, std::string& value);
// Hex digit pairs, blanks anywhere between; ok is false on an odd count or a non-digit.
std::vector<std::uint8_t> ParseHex(const std::string& text, bool& ok);

// The entry of a table of script words whose name is word; nullptr when none is.
template <typename Entry, std::size_t N>
const Entry* Named(const Entry (&table)[N], const std::string& word) {
    for (const Entry& entry : table)
        if (word == entry.name) return &entry;
    return nullptr;
}

}  // namespace zuva::tools
