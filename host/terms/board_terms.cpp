/*
 * Maps piece codes, castling bits and moves between the wire and the board. Pieces go through a
 * pair of tables, the second computed from the first, while castling bits and promotion kinds are
 * matched by name so that neither side depends on the other's numbering. BoardMove reads the moves
 * that RequestMove writes, and RequestMove builds on ReportMove by adding the flag of the move's
 * kind.
 */
#include "host/terms/board_terms.h"

#include <array>

namespace zuva::host {

using namespace board;

namespace {

constexpr int PIECE_CODES = HOST_PIECE_BITS + 1;
// Indexed by the low four bits of a host code: white pieces sit at 1 to 6 and black ones at 9 to
// 14, so a black code is the white one plus 8. The white queen is 2 and the black queen 10; 0, 7,
// 8 and 15 are empty.
constexpr PieceCode BOARD_PIECE_OF_CODE[PIECE_CODES] = {
    EMPTY, WHITE_KING, WHITE_QUEEN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_PAWN, EMPTY,
    EMPTY, BLACK_KING, BLACK_QUEEN, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_PAWN, EMPTY};

// The same table read the other way.
constexpr int BOARD_PIECES = BLACK_KING + 1;
// Built at compile time from the table above, so the two cannot disagree. Codes for EMPTY are
// skipped; otherwise the last of them, 15, would become the host code of an empty square instead
// of 0.
constexpr auto CODE_OF_BOARD_PIECE = [] {
    std::array<std::uint8_t, BOARD_PIECES> codes{};
    for (int code = 0; code < PIECE_CODES; ++code)
        if (BOARD_PIECE_OF_CODE[code] != EMPTY)
            codes[BOARD_PIECE_OF_CODE[code]] = static_cast<std::uint8_t>(code);
    return codes;
}();

}  // namespace

PieceCode BoardPiece(std::uint8_t hostCode) {
    return BOARD_PIECE_OF_CODE[hostCode & HOST_PIECE_BITS];
}

std::uint8_t HostPiece(PieceCode piece) {
    // The bound keeps an unknown board code from indexing past the table.
    return piece < BOARD_PIECES ? CODE_OF_BOARD_PIECE[piece] : 0;
}

// Host bits other than these four are dropped.
std::uint8_t BoardCastling(std::int32_t hostBits) {
    std::uint8_t rights = 0;
    if (hostBits & CASTLE_WHITE_SHORT) rights |= WHITE_SHORT;
    if (hostBits & CASTLE_BLACK_SHORT) rights |= BLACK_SHORT;
    if (hostBits & CASTLE_WHITE_LONG) rights |= WHITE_LONG;
    if (hostBits & CASTLE_BLACK_LONG) rights |= BLACK_LONG;
    return rights;
}

std::int32_t HostCastling(std::uint8_t rights) {
    std::int32_t bits = 0;
    if (rights & WHITE_LONG) bits |= CASTLE_WHITE_LONG;
    if (rights & WHITE_SHORT) bits |= CASTLE_WHITE_SHORT;
    if (rights & BLACK_LONG) bits |= CASTLE_BLACK_LONG;
    if (rights & BLACK_SHORT) bits |= CASTLE_BLACK_SHORT;
    return bits;
}

// The codes matched carry no colour, so a caller whose code may have a colour bit must mask it off
// first, as SearchMove does.
std::uint32_t PromotionKind(std::uint8_t hostPiece) {
    switch (hostPiece) {
        case HOST_QUEEN:
            return PROMOTE_QUEEN;
        case HOST_ROOK:
            return PROMOTE_ROOK;
        case HOST_BISHOP:
            return PROMOTE_BISHOP;
        case HOST_KNIGHT:
            return PROMOTE_KNIGHT;
        default:
            return NORMAL;
    }
}

std::uint8_t PromotionPiece(std::uint32_t kind) {
    switch (kind) {
        case PROMOTE_QUEEN:
            return HOST_QUEEN;
        case PROMOTE_ROOK:
            return HOST_ROOK;
        case PROMOTE_BISHOP:
            return HOST_BISHOP;
        case PROMOTE_KNIGHT:
            return HOST_KNIGHT;
        default:
            return 0;
    }
}

// One flag decides the kind. A promotion flag with an unusable piece gives NORMAL even if the en
// passant flag is also set, because the chain has already taken the promotion branch. The mask
// keeps the colour bit, so code 10, a black queen, is also unusable here.
Move BoardMove(const WireMove& m) {
    std::uint32_t kind = NORMAL;
    if (m.flags & MOVE_FLAG_CASTLING)
        kind = CASTLING;
    else if (m.flags & MOVE_FLAG_DOUBLE_PUSH)
        kind = DOUBLE_PUSH;
    else if (m.flags & MOVE_FLAG_PROMOTION)
        kind = PromotionKind(m.promotionPiece & HOST_PIECE_BITS);
    else if (m.flags & MOVE_FLAG_EN_PASSANT)
        kind = EN_PASSANT;
    return EncodeMove(m.from, m.to, kind);
}

WireMove ReportMove(Move m) {
    return {static_cast<std::uint8_t>(FromOf(m)), static_cast<std::uint8_t>(ToOf(m)), 0,
            PromotionPiece(KindOf(m))};
}

WireMove RequestMove(Move m) {
    WireMove w = ReportMove(m);
    switch (KindOf(m)) {
        case NORMAL:
            break;
        case CASTLING:
            w.flags = MOVE_FLAG_CASTLING_ANY_SIDE;
            break;
        case DOUBLE_PUSH:
            w.flags = MOVE_FLAG_DOUBLE_PUSH;
            break;
        case EN_PASSANT:
            w.flags = MOVE_FLAG_EN_PASSANT;
            break;
        // The kinds left are promotions, whose piece ReportMove has already filled in.
        default:
            w.flags = MOVE_FLAG_PROMOTION;
    }
    return w;
}

}  // namespace zuva::host
