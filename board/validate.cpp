/*
 * Checks a from/to pair against a position and turns it into a move word with its kind, or 0 when
 * the side to move has no such move. ValidateMove looks up the relation of the two squares,
 * compares it with what the piece needs, and then treats captures and quiet moves apart. Whether
 * the move leaves the own king attacked is not tested here.
 */
#include "board/attacks.h"
#include "board/movegen.h"
#include "board/tables.h"

namespace zuva::board {

namespace {

// The relation bits a piece type needs to reach a square (captures; quiet moves add the
// pawn's double step and the king's castling below).
std::uint8_t Pattern(int type, int colour) {
    switch (type) {
        case PAWN:
            return colour == WHITE ? REL_WHITE_STEP : REL_BLACK_STEP;
        case KNIGHT:
            return REL_KNIGHT;
        case BISHOP:
            return REL_DIAGONAL;
        case ROOK:
            return REL_STRAIGHT;
        case QUEEN:
            return REL_DIAGONAL | REL_STRAIGHT;
        default:
            return REL_ADJACENT;
    }
}

bool CastlingAllowed(const Position& f, Square from, Square to) {
    int us = f.side;
    // A file is eight squares, so from e1 = 32 the king goes to 48 (g1) or 16 (c1), crossing 40 or
    // 24; the corners are 56 and 0.
    Square home = us == WHITE ? 32 : 39;
    if (from != home || f.checker != NO_CHECKER) return false;
    bool shortSide = to == home + 16;
    if (!shortSide && to != home - 16) return false;
    std::uint8_t right = shortSide ? (us == WHITE ? WHITE_SHORT : BLACK_SHORT)
                                   : (us == WHITE ? WHITE_LONG : BLACK_LONG);
    Square corner = shortSide ? home + 24 : home - 32;
    Square crossed = shortSide ? home + 8 : home - 8;
    // Between leaves out both ends. On the long side it includes the b-file square, which must be
    // empty though the king never crosses it.
    return (f.state & right) && TypeOf(f.board[corner]) == ROOK &&
           !(Between[home][corner] & f.occupied) && !IsAttacked(f, crossed, us ^ 1);
}

}  // namespace

Move ValidateMove(const Position& f, ShortMove m) {
    Square from = m & 0xFF, to = m >> 8;
    // Each byte can hold up to 255, so this must precede every table lookup.
    if (from >= 64 || to >= 64) return 0;
    PieceCode piece = f.board[from];
    int us = f.side, type = TypeOf(piece);
    if (piece == EMPTY || ColourOf(piece) != us) return 0;
    std::uint8_t rel = MoveRelation[from][to];
    std::uint8_t pattern = Pattern(type, us);
    bool slider = type == BISHOP || type == ROOK || type == QUEEN;
    bool clearLine = !(Between[from][to] & f.occupied);
    Move result = EncodeMove(from, to);

    if (f.board[to] != EMPTY) {
        if (ColourOf(f.board[to]) == us || !(rel & pattern)) return 0;
        // The pawn's pattern also covers its straight step, which cannot capture.
        if (type == PAWN && !(rel & REL_DIAGONAL)) return 0;
        if (slider && !clearLine) return 0;
        return result;
    }
    std::uint8_t special = us == WHITE ? REL_WHITE_SPECIAL : REL_BLACK_SPECIAL;
    switch (type) {
        case PAWN:
            if (rel & pattern) {
                if (FileOf(from) == FileOf(to)) return result;
                // The state's en passant bit, not the last move's kind: the search ORs its
                // uncounted mark over that kind (losing-move test, ProbCut cutoff).
                Move last = f.lastMove;
                // The mean of a double push's squares is the one skipped: e7 = 38 and e5 = 36 give
                // 37, e6.
                if ((f.state & EN_PASSANT_POSSIBLE) && (FromOf(last) + ToOf(last)) / 2 == to)
                    return EncodeMove(from, to, EN_PASSANT);
                return 0;
            }
            // Castling shares the special bit, hence the file test; clearLine covers the square
            // jumped over.
            if ((rel & special) && FileOf(from) == FileOf(to) && clearLine)
                return EncodeMove(from, to, DOUBLE_PUSH);
            return 0;
        case KNIGHT:
            return (rel & REL_KNIGHT) ? result : 0;
        case KING:
            if (rel & REL_ADJACENT) return result;
            if ((rel & special) && CastlingAllowed(f, from, to))
                return EncodeMove(from, to, CASTLING);
            return 0;
        default:
            return (rel & pattern) && clearLine ? result : 0;
    }
}

}  // namespace zuva::board
