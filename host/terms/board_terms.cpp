#include "host/terms/board_terms.h"

#include <array>

namespace zuva::host {

using namespace board;

namespace {

constexpr int PIECE_CODES = HOST_PIECE_BITS + 1;
constexpr PieceCode BOARD_PIECE_OF_CODE[PIECE_CODES] = {
    kEmpty, kWhiteKing, kWhiteQueen, kWhiteKnight, kWhiteBishop, kWhiteRook, kWhitePawn, kEmpty,
    kEmpty, kBlackKing, kBlackQueen, kBlackKnight, kBlackBishop, kBlackRook, kBlackPawn, kEmpty};

// The same table read the other way.
constexpr int BOARD_PIECES = kBlackKing + 1;
constexpr auto CODE_OF_BOARD_PIECE = [] {
    std::array<std::uint8_t, BOARD_PIECES> codes{};
    for (int code = 0; code < PIECE_CODES; ++code)
        if (BOARD_PIECE_OF_CODE[code] != kEmpty)
            codes[BOARD_PIECE_OF_CODE[code]] = static_cast<std::uint8_t>(code);
    return codes;
}();

}  // namespace

PieceCode boardPiece(std::uint8_t hostCode) {
    return BOARD_PIECE_OF_CODE[hostCode & HOST_PIECE_BITS];
}

std::uint8_t hostPiece(PieceCode piece) {
    return piece < BOARD_PIECES ? CODE_OF_BOARD_PIECE[piece] : 0;
}

std::uint8_t boardCastling(std::int32_t hostBits) {
    std::uint8_t rights = 0;
    if (hostBits & CASTLE_WHITE_SHORT) rights |= kWhiteShort;
    if (hostBits & CASTLE_BLACK_SHORT) rights |= kBlackShort;
    if (hostBits & CASTLE_WHITE_LONG) rights |= kWhiteLong;
    if (hostBits & CASTLE_BLACK_LONG) rights |= kBlackLong;
    return rights;
}

std::int32_t hostCastling(std::uint8_t rights) {
    std::int32_t bits = 0;
    if (rights & kWhiteLong) bits |= CASTLE_WHITE_LONG;
    if (rights & kWhiteShort) bits |= CASTLE_WHITE_SHORT;
    if (rights & kBlackLong) bits |= CASTLE_BLACK_LONG;
    if (rights & kBlackShort) bits |= CASTLE_BLACK_SHORT;
    return bits;
}

std::uint32_t promotionKind(std::uint8_t hostPiece) {
    switch (hostPiece) {
        case HOST_QUEEN:
            return kPromoteQueen;
        case HOST_ROOK:
            return kPromoteRook;
        case HOST_BISHOP:
            return kPromoteBishop;
        case HOST_KNIGHT:
            return kPromoteKnight;
        default:
            return kNormal;
    }
}

std::uint8_t promotionPiece(std::uint32_t kind) {
    switch (kind) {
        case kPromoteQueen:
            return HOST_QUEEN;
        case kPromoteRook:
            return HOST_ROOK;
        case kPromoteBishop:
            return HOST_BISHOP;
        case kPromoteKnight:
            return HOST_KNIGHT;
        default:
            return 0;
    }
}

Move boardMove(const WireMove& m) {
    std::uint32_t kind = kNormal;
    if (m.flags & MOVE_FLAG_CASTLING)
        kind = kCastling;
    else if (m.flags & MOVE_FLAG_DOUBLE_PUSH)
        kind = kDoublePush;
    else if (m.flags & MOVE_FLAG_PROMOTION)
        kind = promotionKind(m.promotionPiece & HOST_PIECE_BITS);
    else if (m.flags & MOVE_FLAG_EN_PASSANT)
        kind = kEnPassant;
    return EncodeMove(m.from, m.to, kind);
}

WireMove reportMove(Move m) {
    return {static_cast<std::uint8_t>(FromOf(m)), static_cast<std::uint8_t>(ToOf(m)), 0,
            promotionPiece(KindOf(m))};
}

WireMove requestMove(Move m) {
    WireMove w = reportMove(m);
    switch (KindOf(m)) {
        case kNormal:
            break;
        case kCastling:
            w.flags = MOVE_FLAG_CASTLING_ANY_SIDE;
            break;
        case kDoublePush:
            w.flags = MOVE_FLAG_DOUBLE_PUSH;
            break;
        case kEnPassant:
            w.flags = MOVE_FLAG_EN_PASSANT;
            break;
        default:
            w.flags = MOVE_FLAG_PROMOTION;
    }
    return w;
}

}  // namespace zuva::host
