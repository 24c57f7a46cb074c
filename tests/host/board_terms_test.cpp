/*
 * Checks the conversions between the host's codes for pieces, castling rights and moves and the
 * board's own. BoardPiece, BoardCastling and BoardMove take host values in, while HostPiece,
 * HostCastling and RequestMove go the other way, so several tests chain a pair and expect the
 * starting value. ReportMove is the narrower way out, keeping only the squares and a promotion
 * piece. Input without a counterpart is expected to give EMPTY, 0 or NORMAL. The tests share no
 * state.
 */
#include "host/terms/board_terms.h"

#include <gtest/gtest.h>

namespace zuva::host {
namespace {

using namespace board;

TEST(BoardTerms, PiecesByTheirLowFourBits) {
    // The 0x30 case sets bits above the low four, which must not change the piece. 7, 15 and the
    // colour bit alone name no piece, so they read as EMPTY.
    const std::pair<std::uint8_t, PieceCode> cases[] = {
        {HOST_EMPTY, EMPTY},
        {HOST_KING, WHITE_KING},
        {HOST_QUEEN, WHITE_QUEEN},
        {HOST_KNIGHT, WHITE_KNIGHT},
        {HOST_BISHOP, WHITE_BISHOP},
        {HOST_ROOK, WHITE_ROOK},
        {HOST_PAWN, WHITE_PAWN},
        {HOST_KING | HOST_BLACK, BLACK_KING},
        {HOST_PAWN | HOST_BLACK, BLACK_PAWN},
        {HOST_ROOK | HOST_BLACK | 0x30, BLACK_ROOK},
        {7, EMPTY},
        {HOST_BLACK, EMPTY},
        {15, EMPTY},
    };
    for (auto [host, piece] : cases) EXPECT_EQ(BoardPiece(host), piece) << int(host);
}

// zuva writes the board it keeps in the codes the module reads back into the same board.
TEST(BoardTerms, PiecesAndCastlingRoundTrip) {
    for (PieceCode p = WHITE_PAWN; p <= BLACK_KING; ++p) EXPECT_EQ(BoardPiece(HostPiece(p)), p);
    // Codes outside the loop's range, below and above it, must give 0, which the host side reads
    // as no piece.
    for (const PieceCode p : {PieceCode(EMPTY), PieceCode(1), PieceCode(14), PieceCode(255)})
        EXPECT_EQ(HostPiece(p), 0) << int(p);
    // All 16 combinations, so no right may depend on, or be lost beside, another.
    for (std::int32_t bits = 0; bits < 16; ++bits)
        EXPECT_EQ(HostCastling(BoardCastling(bits)), bits) << bits;
}

TEST(BoardTerms, CastlingBits) {
    // The last case sets the upper bits as well: 0xFF must give just the four rights.
    const std::pair<std::int32_t, std::uint8_t> cases[] = {
        {CASTLE_WHITE_SHORT, WHITE_SHORT},
        {CASTLE_WHITE_LONG, WHITE_LONG},
        {CASTLE_BLACK_SHORT, BLACK_SHORT},
        {CASTLE_BLACK_LONG, BLACK_LONG},
        {CASTLE_WHITE_SHORT | CASTLE_BLACK_LONG, WHITE_SHORT | BLACK_LONG},
        {0xF0 | 15, CASTLING_RIGHTS},
    };
    for (auto [host, rights] : cases) EXPECT_EQ(BoardCastling(host), rights) << host;
}

TEST(BoardTerms, RequestMoveKindsFromFlags) {
    const auto wire = [](int from, int to, std::uint8_t flags = 0, std::uint8_t promo = 0) {
        return WireMove{std::uint8_t(from), std::uint8_t(to), flags, promo};
    };
    // Squares run file by file, eight to a file, so 32 to 48 is e1 to g1.
    EXPECT_EQ(KindOf(BoardMove(wire(32, 48, 0x02))), CASTLING);
    EXPECT_EQ(KindOf(BoardMove(wire(33, 35, MOVE_FLAG_DOUBLE_PUSH))), DOUBLE_PUSH);
    EXPECT_EQ(KindOf(BoardMove(wire(38, 45, MOVE_FLAG_EN_PASSANT))), EN_PASSANT);
    // A pawn is no promotion piece: despite the promotion flag, the move falls back to NORMAL.
    const std::pair<std::uint8_t, std::uint32_t> promotions[] = {{HOST_QUEEN, PROMOTE_QUEEN},
                                                                 {HOST_ROOK, PROMOTE_ROOK},
                                                                 {HOST_BISHOP, PROMOTE_BISHOP},
                                                                 {HOST_KNIGHT, PROMOTE_KNIGHT},
                                                                 {HOST_PAWN, NORMAL}};
    for (auto [piece, kind] : promotions)
        EXPECT_EQ(KindOf(BoardMove(wire(6, 7, MOVE_FLAG_PROMOTION, piece))), kind);
    const Move m = BoardMove(wire(12, 13));
    EXPECT_EQ(FromOf(m), 12);
    EXPECT_EQ(ToOf(m), 13);
}

TEST(BoardTerms, ReportMovesCarryThePromotionPieceAndNoFlags) {
    const std::pair<std::uint32_t, std::uint8_t> cases[] = {
        {NORMAL, 0},       {DOUBLE_PUSH, 0},    {CASTLING, 0},       {PROMOTE_QUEEN, 2},
        {PROMOTE_ROOK, 5}, {PROMOTE_BISHOP, 4}, {PROMOTE_KNIGHT, 3},
    };
    for (auto [kind, piece] : cases) {
        // The 200 packed into the move has no field in WireMove and must not leak into one.
        const WireMove m = ReportMove(EncodeMove(6, 7, kind, 200));
        EXPECT_EQ(m.from, 6);
        EXPECT_EQ(m.to, 7);
        EXPECT_EQ(m.flags, 0);
        EXPECT_EQ(m.promotionPiece, piece) << kind;
        // The comparison relies on the promotion kinds being numbered from PROMOTE_QUEEN upwards.
        // PROMOTE_ROOK gives 5 and comes back as itself; CASTLING gives 0 and comes back as
        // NORMAL.
        EXPECT_EQ(PromotionKind(piece), kind >= PROMOTE_QUEEN ? kind : NORMAL) << kind;
    }
}

// The flags zuva sets on the moves it sends, and the move the module reads from them.
TEST(BoardTerms, RequestMovesCarryTheFlagOfTheirKind) {
    // The squares stay 12 and 13 throughout, so the flag and promotion piece alone must decide the
    // kind.
    const std::pair<std::uint32_t, WireMove> cases[] = {
        {NORMAL, {12, 13, 0, 0}},
        {DOUBLE_PUSH, {12, 13, MOVE_FLAG_DOUBLE_PUSH, 0}},
        {EN_PASSANT, {12, 13, MOVE_FLAG_EN_PASSANT, 0}},
        {CASTLING, {12, 13, MOVE_FLAG_CASTLING_ANY_SIDE, 0}},
        {PROMOTE_QUEEN, {12, 13, MOVE_FLAG_PROMOTION, HOST_QUEEN}},
        {PROMOTE_KNIGHT, {12, 13, MOVE_FLAG_PROMOTION, HOST_KNIGHT}},
    };
    for (const auto& [kind, wire] : cases) {
        EXPECT_EQ(RequestMove(EncodeMove(12, 13, kind, 99)), wire) << kind;
        // The 99 is lost on the wire, so the expected move is encoded without it.
        EXPECT_EQ(BoardMove(wire), EncodeMove(12, 13, kind)) << kind;
    }
}

}  // namespace
}  // namespace zuva::host
