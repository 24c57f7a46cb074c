/*
 * Converts between the wire's codes for squares, pieces and moves and their coordinate or FEN
 * letters. Squares run file by file, so dividing by 8 gives the file and the remainder gives the
 * rank. MoveText builds on PromotionLetter; the functions keep no state.
 */
#include "host/wire/move_text.h"

#include <cctype>

namespace zuva::host {

int ParseSquare(std::string_view name) {
    if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8')
        return -1;
    // "e4" gives 4 * 8 + 3 = 35. Upper-case files were refused above, so the result is 0 to 63.
    return (name[0] - 'a') * 8 + (name[1] - '1');
}

std::uint8_t PieceOfLetter(char letter) {
    // The cast matters because islower and tolower are undefined for negative char values.
    const std::uint8_t colour = std::islower(static_cast<unsigned char>(letter)) ? HOST_BLACK : 0;
    switch (std::tolower(static_cast<unsigned char>(letter))) {
        case 'k':
            return HOST_KING | colour;
        case 'q':
            return HOST_QUEEN | colour;
        case 'n':
            return HOST_KNIGHT | colour;
        case 'b':
            return HOST_BISHOP | colour;
        case 'r':
            return HOST_ROOK | colour;
        case 'p':
            return HOST_PAWN | colour;
        default:
            return 0;
    }
}

char PromotionLetter(std::uint8_t hostPiece) {
    switch (hostPiece & HOST_KIND_BITS) {
        case HOST_QUEEN:
            return 'q';
        case HOST_ROOK:
            return 'r';
        case HOST_BISHOP:
            return 'b';
        case HOST_KNIGHT:
            return 'n';
        default:
            return 0;
    }
}

std::string MoveText(const WireMove& m) {
    if (m.IsNull()) return "0000";
    // From 38 to 39 gives "e7e8". The two zeros end the text after four characters, or after five
    // once text[4] is set.
    char text[6] = {static_cast<char>('a' + (m.from / 8) % 8),
                    static_cast<char>('1' + m.from % 8),
                    static_cast<char>('a' + (m.to / 8) % 8),
                    static_cast<char>('1' + m.to % 8),
                    0,
                    0};
    // The engine's reports carry the piece and leave the flag byte at 0; a host's own request
    // moves set the flag as well.
    if (const char letter = PromotionLetter(m.promotionPiece))
        text[4] = letter;
    else if (m.flags & MOVE_FLAG_PROMOTION)
        text[4] = '?';
    return text;
}

}  // namespace zuva::host
