// Text helpers shared by the UCI command reader and its option parser.
#pragma once

#include <string>

namespace zuva::uci {

// s without leading and trailing blanks (space, tab, CR, LF).
inline std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// s as it may be quoted back in a message: cut after about `most` bytes (never inside a UTF-8
// character), with the length it had.
inline std::string Shortened(const std::string& s, std::size_t most = 60) {
    if (s.size() <= most) return s;
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return s.substr(0, cut) + "... (" + std::to_string(s.size()) + " bytes)";
}

}  // namespace zuva::uci
