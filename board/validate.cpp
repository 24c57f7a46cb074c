#include "board/attacks.h"
#include "board/movegen.h"
#include "board/tables.h"

namespace zuva::board {

namespace {

// The relation bits a piece type needs to reach a square (captures; quiet moves add the
// pawn's double step and the king's castling below).
std::uint8_t Pattern(int type, int colour) {
    switch (type) {
        case kPawn:
            return colour == kWhite ? kRelWhiteStep : kRelBlackStep;
        case kKnight:
            return kRelKnight;
        case kBishop:
            return kRelDiagonal;
        case kRook:
            return kRelStraight;
        case kQueen:
            return kRelDiagonal | kRelStraight;
        default:
            return kRelAdjacent;
    }
}

bool CastlingAllowed(const Position& f, Square from, Square to) {
    int us = f.side;
    Square home = us == kWhite ? 32 : 39;
    if (from != home || f.checker != kNoChecker) return false;
    bool short_side = to == home + 16;
    if (!short_side && to != home - 16) return false;
    std::uint8_t right = short_side ? (us == kWhite ? kWhiteShort : kBlackShort)
                                    : (us == kWhite ? kWhiteLong : kBlackLong);
    Square corner = short_side ? home + 24 : home - 32;
    Square crossed = short_side ? home + 8 : home - 8;
    return (f.state & right) && TypeOf(f.board[corner]) == kRook &&
           !(Between[home][corner] & f.occupied) && !IsAttacked(f, crossed, us ^ 1);
}

}  // namespace

Move ValidateMove(const Position& f, ShortMove m) {
    Square from = m & 0xFF, to = m >> 8;
    if (from >= 64 || to >= 64) return 0;
    PieceCode piece = f.board[from];
    int us = f.side, type = TypeOf(piece);
    if (piece == kEmpty || ColourOf(piece) != us) return 0;
    std::uint8_t rel = MoveRelation[from][to];
    std::uint8_t pattern = Pattern(type, us);
    bool slider = type == kBishop || type == kRook || type == kQueen;
    bool clear_line = !(Between[from][to] & f.occupied);
    Move result = EncodeMove(from, to);

    if (f.board[to] != kEmpty) {
        if (ColourOf(f.board[to]) == us || !(rel & pattern)) return 0;
        if (type == kPawn && !(rel & kRelDiagonal)) return 0;
        if (slider && !clear_line) return 0;
        return result;
    }
    std::uint8_t special = us == kWhite ? kRelWhiteSpecial : kRelBlackSpecial;
    switch (type) {
        case kPawn:
            if (rel & pattern) {
                if (FileOf(from) == FileOf(to)) return result;
                // The state's en passant bit, not the last move's kind: the search ORs its
                // uncounted mark over that kind (losing-move test, ProbCut cutoff).
                Move last = f.last_move;
                if ((f.state & kEnPassantPossible) && (FromOf(last) + ToOf(last)) / 2 == to)
                    return EncodeMove(from, to, kEnPassant);
                return 0;
            }
            if ((rel & special) && FileOf(from) == FileOf(to) && clear_line)
                return EncodeMove(from, to, kDoublePush);
            return 0;
        case kKnight:
            return (rel & kRelKnight) ? result : 0;
        case kKing:
            if (rel & kRelAdjacent) return result;
            if ((rel & special) && CastlingAllowed(f, from, to))
                return EncodeMove(from, to, kCastling);
            return 0;
        default:
            return (rel & pattern) && clear_line ? result : 0;
    }
}

}  // namespace zuva::board
