/*
 * Cuts script text into the pieces the command handlers work on, keeping no state between calls.
 * Bad numbers, pairs and hex come back as a false flag, and outputs may already be written by
 * then, so callers test the flag first.
 */
#include "tools/zuva-host/script_words.h"

#include <cctype>
#include <sstream>

namespace zuva::tools {

std::vector<std::string> Tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    std::size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool ParseInt(const std::string& text, std::int64_t& value) {
    if (text.empty()) return false;
    try {
        std::size_t used = 0;
        // Base 0 lets the prefix choose: 0x10 is 16, 010 is 8. stoll stops at the first bad
        // character, so "12x" uses 2 of 3 and fails below.
        value = std::stoll(text, &used, 0);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

bool KeyValue(const std::string& token, std::string& key, std::string& value) {
    std::size_t eq = token.find('=');
    if (eq == std::string::npos) return false;
    key = token.substr(0, eq);
    value = token.substr(eq + 1);
    return true;
}

std::vector<std::uint8_t> ParseHex(const std::string& text, bool& ok) {
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    ok = digits.size() % 2 == 0;
    for (std::size_t i = 0; ok && i < digits.size(); i += 2) {
        std::int64_t v;
        // With "4g" ParseInt stops after "0x4", so ok turns false and ends the loop.
        ok = ParseInt("0x" + digits.substr(i, 2), v);
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return bytes;
}

}  // namespace zuva::tools
