#include "board/epd.h"

#include <charconv>
#include <fstream>

#include "board/fen.h"

namespace zuva::board {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

bool ParsePerftLine(std::string_view line, PerftCase& out, std::string& error) {
    out = PerftCase{};
    line = Trim(line);
    if (line.empty() || line.front() == '#') return true;
    std::size_t semi = line.find(';');
    std::string fen(Trim(line.substr(0, semi)));
    FenPosition position;
    if (!ParseFen(fen, position, error)) return false;
    while (semi != std::string_view::npos) {
        std::size_t next = line.find(';', semi + 1);
        std::string_view field =
            Trim(line.substr(semi + 1, next == std::string_view::npos ? next : next - semi - 1));
        semi = next;
        if (field.empty()) continue;
        if (field.substr(0, 2) == "id") {
            std::string_view id = Trim(field.substr(2));
            if (id.size() >= 2 && id.front() == '"' && id.back() == '"')
                id = id.substr(1, id.size() - 2);
            out.id = id;
            continue;
        }
        if (field.front() != 'D') {
            error = "EPD field '" + std::string(field) + "': expected 'Dn count' or 'id'";
            return false;
        }
        std::size_t space = field.find(' ');
        std::string_view depthText =
            field.substr(1, space == std::string_view::npos ? space : space - 1);
        std::string_view countText =
            space == std::string_view::npos ? std::string_view() : Trim(field.substr(space));
        int depth = 0;
        std::uint64_t count = 0;
        auto d = std::from_chars(depthText.data(), depthText.data() + depthText.size(), depth);
        if (d.ec != std::errc() || d.ptr != depthText.data() + depthText.size() || depth < 1 ||
            depth > 20) {
            error = "EPD depth in '" + std::string(field) + "': expected D1..D20";
            return false;
        }
        auto c = std::from_chars(countText.data(), countText.data() + countText.size(), count);
        if (countText.empty() || c.ec != std::errc() ||
            c.ptr != countText.data() + countText.size()) {
            error = "EPD count in '" + std::string(field) + "': expected a number of leaves";
            return false;
        }
        out.counts.emplace_back(depth, count);
    }
    if (out.counts.empty()) {
        error = "EPD counts: the line has no ';Dn count' field";
        return false;
    }
    out.fen = fen;
    return true;
}

bool ReadPerftFile(const std::string& path, std::vector<PerftCase>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        PerftCase c;
        if (!ParsePerftLine(line, c, error)) {
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
        if (!c.fen.empty()) out.push_back(std::move(c));
    }
    return true;
}

}  // namespace zuva::board
