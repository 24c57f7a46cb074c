#include "host/terms/board_terms.h"

namespace zuva::host {

using namespace board;

namespace {

constexpr PieceCode kBoardPiece[16] = {
    kEmpty, kWhiteKing, kWhiteQueen, kWhiteKnight, kWhiteBishop, kWhiteRook, kWhitePawn, kEmpty,
    kEmpty, kBlackKing, kBlackQueen, kBlackKnight, kBlackBishop, kBlackRook, kBlackPawn, kEmpty};

}  // namespace

PieceCode boardPiece(std::uint8_t hostCode) {
    return kBoardPiece[hostCode & HOST_PIECE_BITS];
}

std::uint8_t boardCastling(std::int32_t hostBits) {
    std::uint8_t rights = 0;
    if (hostBits & CASTLE_WHITE_SHORT) rights |= kWhiteShort;
    if (hostBits & CASTLE_BLACK_SHORT) rights |= kBlackShort;
    if (hostBits & CASTLE_WHITE_LONG) rights |= kWhiteLong;
    if (hostBits & CASTLE_BLACK_LONG) rights |= kBlackLong;
    return rights;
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

}  // namespace zuva::host
