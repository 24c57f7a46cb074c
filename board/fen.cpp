#include "board/fen.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "board/position.h"
#include "board/root.h"

namespace zuva::board {

namespace {

constexpr const char* PIECE_LETTERS = "..PpNnBbRrQqKk";

PieceCode CodeOfLetter(char ch) {
    const char* p = std::strchr(PIECE_LETTERS + 2, ch);
    return ch && p ? PieceCode(p - PIECE_LETTERS) : PieceCode(EMPTY);
}

std::vector<std::string_view> SplitFields(std::string_view s) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) fields.push_back(s.substr(i, j - i));
        i = j;
    }
    return fields;
}

bool Fail(std::string& error, const char* field, const std::string& what) {
    error = std::string("FEN ") + field + ": " + what;
    return false;
}

bool ParseCount(std::string_view text, int max, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > max) return false;
    out = v;
    return true;
}

}  // namespace

std::string SquareName(Square s) {
    return {char('a' + FileOf(s)), char('1' + RankOf(s))};
}

std::string MoveText(Move m) {
    std::string text = SquareName(FromOf(m)) + SquareName(ToOf(m));
    if (KindOf(m) >= PROMOTE_QUEEN) text += "qrbn"[KindOf(m) - PROMOTE_QUEEN];
    return text;
}

bool ParseFen(std::string_view fen, FenPosition& out, std::string& error) {
    out = FenPosition{};
    std::vector<std::string_view> f = SplitFields(fen);
    if (f.empty()) return Fail(error, "piece placement", "missing");
    PositionRecord& r = out.record;
    int rank = 7, file = 0;
    for (char ch : f[0]) {
        if (ch == '/') {
            if (file != 8)
                return Fail(error, "piece placement",
                            "rank " + std::to_string(rank + 1) + " does not have 8 squares");
            if (--rank < 0) return Fail(error, "piece placement", "more than 8 ranks");
            file = 0;
        } else if (ch >= '1' && ch <= '8') {
            file += ch - '0';
            if (file > 8)
                return Fail(error, "piece placement",
                            "rank " + std::to_string(rank + 1) + " has more than 8 squares");
        } else {
            PieceCode c = CodeOfLetter(ch);
            if (c == EMPTY)
                return Fail(error, "piece placement", std::string("unknown piece '") + ch + "'");
            if (file >= 8)
                return Fail(error, "piece placement",
                            "rank " + std::to_string(rank + 1) + " has more than 8 squares");
            r.board[MakeSquare(file++, rank)] = c;
        }
    }
    if (rank != 0 || file != 8) return Fail(error, "piece placement", "needs 8 ranks of 8 squares");
    if (f.size() < 2) return Fail(error, "side to move", "missing");
    if (f[1] == "w")
        r.side = WHITE;
    else if (f[1] == "b")
        r.side = BLACK;
    else
        return Fail(error, "side to move", "expected 'w' or 'b', got '" + std::string(f[1]) + "'");
    if (f.size() < 3) return Fail(error, "castling", "missing");
    if (f[2] != "-") {
        for (char ch : f[2]) {
            std::uint8_t bit = ch == 'K'   ? WHITE_SHORT
                               : ch == 'k' ? BLACK_SHORT
                               : ch == 'Q' ? WHITE_LONG
                               : ch == 'q' ? BLACK_LONG
                                           : 0;
            if (!bit || (r.castling & bit))
                return Fail(error, "castling", "bad rights '" + std::string(f[2]) + "'");
            r.castling |= bit;
        }
    }
    if (f.size() < 4) return Fail(error, "en passant", "missing");
    if (f[3] != "-") {
        std::string_view t = f[3];
        if (t.size() != 2 || t[0] < 'a' || t[0] > 'h' || (t[1] != '3' && t[1] != '6'))
            return Fail(error, "en passant",
                        "expected '-' or a square on the third or sixth rank, got '" +
                            std::string(t) + "'");
        bool matchesSide = (t[1] == '6') == (r.side == WHITE);
        if (!matchesSide)
            return Fail(error, "en passant",
                        "square '" + std::string(t) + "' does not fit the side to move");
        Square target = MakeSquare(t[0] - 'a', t[1] - '1');
        Square pushed = t[1] == '6' ? target - 1 : target + 1;
        Square origin = t[1] == '6' ? target + 1 : target - 1;
        if (r.board[pushed] != (t[1] == '6' ? BLACK_PAWN : WHITE_PAWN) || r.board[target] ||
            r.board[origin])
            return Fail(error, "en passant",
                        "no pawn can just have moved two squares past '" + std::string(t) + "'");
        r.enPassant = std::uint8_t(target);
    }
    if (f.size() >= 5 && !ParseCount(f[4], 255, out.halfmoveClock))
        return Fail(error, "halfmove clock",
                    "expected a number 0..255, got '" + std::string(f[4]) + "'");
    if (f.size() >= 6 && !ParseCount(f[5], 100000, out.fullmoveNumber))
        return Fail(error, "fullmove number", "expected a number, got '" + std::string(f[5]) + "'");
    if (f.size() > 6) return Fail(error, "end", "unexpected text '" + std::string(f[6]) + "'");
    if (const char* why = CheckRecord(r)) return Fail(error, "piece placement", why);
    return true;
}

bool SetupFromFen(RootState& root, std::string_view fen, std::string& error) {
    FenPosition p;
    if (!ParseFen(fen, p, error)) return false;
    SetupRoot(root, p.record);
    root.position.halfmoveClock = std::uint8_t(p.halfmoveClock);
    return true;
}

std::string ToFen(const Position& f, int fullmoveNumber) {
    std::string s;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            PieceCode c = f.board[MakeSquare(file, rank)];
            if (c == EMPTY) {
                ++empty;
                continue;
            }
            if (empty) s += char('0' + empty);
            empty = 0;
            s += PIECE_LETTERS[c];
        }
        if (empty) s += char('0' + empty);
        if (rank) s += '/';
    }
    s += f.side == WHITE ? " w " : " b ";
    std::string rights;
    if (f.state & WHITE_SHORT) rights += 'K';
    if (f.state & WHITE_LONG) rights += 'Q';
    if (f.state & BLACK_SHORT) rights += 'k';
    if (f.state & BLACK_LONG) rights += 'q';
    s += rights.empty() ? "-" : rights;
    s += ' ';
    if (f.state & EN_PASSANT_POSSIBLE)
        s += SquareName((FromOf(f.lastMove) + ToOf(f.lastMove)) / 2);
    else
        s += '-';
    s += ' ' + std::to_string(f.halfmoveClock) + ' ' + std::to_string(fullmoveNumber);
    return s;
}

}  // namespace zuva::board
