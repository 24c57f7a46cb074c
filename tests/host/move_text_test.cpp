/*
 * Checks the text form of wire moves and the parsing of square names and piece letters. Squares
 * are numbered file by file, which the expected texts depend on.
 */
#include "host/wire/move_text.h"

#include <gtest/gtest.h>

namespace zuva::host {
namespace {

// Report moves carry the promotion piece with a flag byte of 0; the letter follows the piece.
TEST(MoveText, PromotionLetterComesFromThePiece) {
    // A square is file * 8 + rank, both from 0: 54 = 6 * 8 + 6 is g7, 12 = 1 * 8 + 4 is b5. The
    // letter is lower case for both colours, and the flag without a piece gives '?'.
    const std::pair<WireMove, const char*> cases[] = {
        {{54, 55, 0, HOST_QUEEN}, "g7g8q"},
        {{9, 8, 0, HOST_KNIGHT | HOST_BLACK}, "b2b1n"},
        {{54, 55, MOVE_FLAG_PROMOTION, HOST_ROOK}, "g7g8r"},
        {{54, 55, MOVE_FLAG_PROMOTION, 0}, "g7g8?"},
        {{12, 28, 0, 0}, "b5d5"},
    };
    for (const auto& [move, text] : cases) EXPECT_EQ(MoveText(move), text);
}

TEST(MoveText, NullMovesAndSquareNames) {
    // Equal from and to squares mean a null move, whatever the square.
    EXPECT_EQ(MoveText({9, 9, 0, 0}), "0000");
    const std::pair<const char*, int> squares[] = {
        {"a1", 0},  {"a2", 1},  {"e4", 35}, {"h8", 63},  {"i1", -1},
        {"a9", -1}, {"A1", -1}, {"e", -1},  {"e44", -1}, {"", -1},
    };
    for (auto [name, square] : squares) EXPECT_EQ(ParseSquare(name), square) << name;
}

TEST(MoveText, PieceLetters) {
    const std::pair<char, std::uint8_t> cases[] = {
        {'K', HOST_KING},   {'q', HOST_QUEEN | HOST_BLACK},
        {'N', HOST_KNIGHT}, {'b', HOST_BISHOP | HOST_BLACK},
        {'R', HOST_ROOK},   {'p', HOST_PAWN | HOST_BLACK},
        {'x', 0},           {'1', 0},
    };
    for (auto [letter, piece] : cases) EXPECT_EQ(PieceOfLetter(letter), piece) << letter;
    // A king, a pawn, no piece and a bare colour bit have no promotion letter.
    for (const std::uint8_t piece :
         {std::uint8_t(HOST_KING), std::uint8_t(HOST_PAWN), std::uint8_t(0), HOST_BLACK})
        EXPECT_EQ(PromotionLetter(piece), 0) << int(piece);
}

}  // namespace
}  // namespace zuva::host
