#include "host/terms/board_terms.h"

#include <gtest/gtest.h>

namespace zuva::host {
namespace {

using namespace board;

TEST(BoardTerms, PiecesByTheirLowFourBits) {
    const std::pair<std::uint8_t, PieceCode> cases[] = {
        {HOST_EMPTY, kEmpty},
        {HOST_KING, kWhiteKing},
        {HOST_QUEEN, kWhiteQueen},
        {HOST_KNIGHT, kWhiteKnight},
        {HOST_BISHOP, kWhiteBishop},
        {HOST_ROOK, kWhiteRook},
        {HOST_PAWN, kWhitePawn},
        {HOST_KING | HOST_BLACK, kBlackKing},
        {HOST_PAWN | HOST_BLACK, kBlackPawn},
        {HOST_ROOK | HOST_BLACK | 0x30, kBlackRook},
        {7, kEmpty},
        {HOST_BLACK, kEmpty},
        {15, kEmpty},
    };
    for (auto [host, piece] : cases) EXPECT_EQ(boardPiece(host), piece) << int(host);
}

// zuva writes the board it keeps in the codes the module reads back into the same board.
TEST(BoardTerms, PiecesAndCastlingRoundTrip) {
    for (PieceCode p = kWhitePawn; p <= kBlackKing; ++p) EXPECT_EQ(boardPiece(hostPiece(p)), p);
    for (const PieceCode p : {PieceCode(kEmpty), PieceCode(1), PieceCode(14), PieceCode(255)})
        EXPECT_EQ(hostPiece(p), 0) << int(p);
    for (std::int32_t bits = 0; bits < 16; ++bits)
        EXPECT_EQ(hostCastling(boardCastling(bits)), bits) << bits;
}

TEST(BoardTerms, CastlingBits) {
    const std::pair<std::int32_t, std::uint8_t> cases[] = {
        {CASTLE_WHITE_SHORT, kWhiteShort},
        {CASTLE_WHITE_LONG, kWhiteLong},
        {CASTLE_BLACK_SHORT, kBlackShort},
        {CASTLE_BLACK_LONG, kBlackLong},
        {CASTLE_WHITE_SHORT | CASTLE_BLACK_LONG, kWhiteShort | kBlackLong},
        {0xF0 | 15, kCastlingRights},
    };
    for (auto [host, rights] : cases) EXPECT_EQ(boardCastling(host), rights) << host;
}

TEST(BoardTerms, RequestMoveKindsFromFlags) {
    const auto wire = [](int from, int to, std::uint8_t flags = 0, std::uint8_t promo = 0) {
        return WireMove{std::uint8_t(from), std::uint8_t(to), flags, promo};
    };
    EXPECT_EQ(KindOf(boardMove(wire(32, 48, 0x02))), kCastling);
    EXPECT_EQ(KindOf(boardMove(wire(33, 35, MOVE_FLAG_DOUBLE_PUSH))), kDoublePush);
    EXPECT_EQ(KindOf(boardMove(wire(38, 45, MOVE_FLAG_EN_PASSANT))), kEnPassant);
    const std::pair<std::uint8_t, std::uint32_t> promotions[] = {{HOST_QUEEN, kPromoteQueen},
                                                                 {HOST_ROOK, kPromoteRook},
                                                                 {HOST_BISHOP, kPromoteBishop},
                                                                 {HOST_KNIGHT, kPromoteKnight},
                                                                 {HOST_PAWN, kNormal}};
    for (auto [piece, kind] : promotions)
        EXPECT_EQ(KindOf(boardMove(wire(6, 7, MOVE_FLAG_PROMOTION, piece))), kind);
    const Move m = boardMove(wire(12, 13));
    EXPECT_EQ(FromOf(m), 12);
    EXPECT_EQ(ToOf(m), 13);
}

TEST(BoardTerms, ReportMovesCarryThePromotionPieceAndNoFlags) {
    const std::pair<std::uint32_t, std::uint8_t> cases[] = {
        {kNormal, 0},      {kDoublePush, 0},    {kCastling, 0},      {kPromoteQueen, 2},
        {kPromoteRook, 5}, {kPromoteBishop, 4}, {kPromoteKnight, 3},
    };
    for (auto [kind, piece] : cases) {
        const WireMove m = reportMove(EncodeMove(6, 7, kind, 200));
        EXPECT_EQ(m.from, 6);
        EXPECT_EQ(m.to, 7);
        EXPECT_EQ(m.flags, 0);
        EXPECT_EQ(m.promotionPiece, piece) << kind;
        EXPECT_EQ(promotionKind(piece), kind >= kPromoteQueen ? kind : kNormal) << kind;
    }
}

// The flags zuva sets on the moves it sends, and the move the module reads from them.
TEST(BoardTerms, RequestMovesCarryTheFlagOfTheirKind) {
    const std::pair<std::uint32_t, WireMove> cases[] = {
        {kNormal, {12, 13, 0, 0}},
        {kDoublePush, {12, 13, MOVE_FLAG_DOUBLE_PUSH, 0}},
        {kEnPassant, {12, 13, MOVE_FLAG_EN_PASSANT, 0}},
        {kCastling, {12, 13, MOVE_FLAG_CASTLING_ANY_SIDE, 0}},
        {kPromoteQueen, {12, 13, MOVE_FLAG_PROMOTION, HOST_QUEEN}},
        {kPromoteKnight, {12, 13, MOVE_FLAG_PROMOTION, HOST_KNIGHT}},
    };
    for (const auto& [kind, wire] : cases) {
        EXPECT_EQ(requestMove(EncodeMove(12, 13, kind, 99)), wire) << kind;
        EXPECT_EQ(boardMove(wire), EncodeMove(12, 13, kind)) << kind;
    }
}

}  // namespace
}  // namespace zuva::host
