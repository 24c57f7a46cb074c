#include "board/material.h"

namespace zuva::board {

const std::uint8_t PIECE_CLASS[14] = {0, 0, 1, 1, 3, 3, 3, 3, 5, 5, 9, 9, 20, 20};

namespace {

// Bytes: 0 piece key sum, 1 pawn counts, 2 men, 3 phase, 4-7 knight/bishop/rook/queen counts.
constexpr std::uint64_t Bytes(unsigned b0, unsigned b1, unsigned b2, unsigned b3, unsigned b4,
                              unsigned b5, unsigned b6, unsigned b7) {
    return std::uint64_t(b0) | std::uint64_t(b1) << 8 | std::uint64_t(b2) << 16 |
           std::uint64_t(b3) << 24 | std::uint64_t(b4) << 32 | std::uint64_t(b5) << 40 |
           std::uint64_t(b6) << 48 | std::uint64_t(b7) << 56;
}

// White's tables, eighth rank first, files a..h.
constexpr std::int8_t WHITE_TABLES[5][64] = {
    {0,  0, 0,  0,   0,   0,   0,  0,  96, 96, 96,  96,  96, 96, 96, 96, 8, 32,  48, 64, 64, 48,
     32, 8, -8, 8,   16,  56,  56, 16, 8,  -8, -24, 0,   8,  48, 48, 8,  0, -24, -8, -8, 8,  16,
     16, 0, -8, -16, -24, -16, -8, -8, -8, 8,  -8,  -24, 0,  0,  0,  0,  0, 0,   0,  0},
    {-32, 8,  24, 24, 24,  24, 8,  -32, -8, 24, 48,  48,  48,  48, 24, -8, 0,  32,  64, 96, 96, 64,
     32,  0,  -8, 32, 80,  80, 80, 80,  32, -8, -16, 32,  48,  64, 64, 48, 32, -16, 0,  32, 40, 48,
     48,  48, 32, 0,  -32, 24, 32, 32,  32, 32, 24,  -32, -48, 0,  8,  8,  8,  8,   -8, -48},
    {0,  0,  0,  8, 8, 0,  0, 0, -32, 8, 8,  8, 8,  8,  8,  -32, 8, 8, 8, 16, 16, 8,
     8,  8,  8,  8, 8, 8,  8, 8, 8,   8, 8,  8, 16, 16, 16, 8,   8, 8, 8, 16, 16, 16,
     16, 16, 16, 8, 8, 24, 8, 8, 8,   8, 32, 8, 8,  0,  8,  0,   0, 0, 0, 16},
    {24, 24, 24, 32, 32, 24, 24, 24, 16, 16, 16, 24, 24, 16, 16, 16, 8, 8, 8, 16, 16, 8,
     8,  8,  0,  0,  0,  8,  8,  0,  0,  0,  0,  0,  0,  8,  8,  0,  0, 0, 0, 0,  0,  8,
     8,  0,  0,  0,  0,  0,  0,  8,  8,  0,  0,  0,  0,  0,  0,  8,  8, 0, 0, 0},
    {0,  0,  16, 24, 24, 16, 0,  0,  0,  16, 24, 32, 32, 24, 16, 0,  0,  16, 32, 40, 40, 32,
     16, 0,  8,  16, 24, 24, 24, 24, 16, 8,  8,  16, 16, 16, 16, 16, 16, 8,  0,  24, 32, 32,
     32, 32, 24, 0,  0,  16, 24, 24, 24, 24, 16, 0,  0,  0,  0,  16, 16, 0,  0,  0},
};

}  // namespace

const std::uint64_t SIGNATURE_CONTRIBUTION[14] = {
    0,
    0,
    Bytes(0, 0x01, 1, 0, 0, 0, 0, 0),
    Bytes(0, 0x10, 1, 0, 0, 0, 0, 0),
    Bytes(1, 0, 1, 3, 0x01, 0, 0, 0),
    Bytes(3, 0, 1, 3, 0x10, 0, 0, 0),
    Bytes(5, 0, 1, 3, 0, 0x01, 0, 0),
    Bytes(7, 0, 1, 3, 0, 0x10, 0, 0),
    Bytes(11, 0, 1, 6, 0, 0, 0x01, 0),
    Bytes(13, 0, 1, 6, 0, 0, 0x10, 0),
    Bytes(17, 0, 1, 13, 0, 0, 0, 0x01),
    Bytes(19, 0, 1, 13, 0, 0, 0, 0x10),
    Bytes(0, 0, 1, 0, 0, 0, 0, 0),
    Bytes(0, 0, 1, 0, 0, 0, 0, 0),
};

// A pawn becomes the piece: the pawn count drops, the men count stays, a queen adds 12 phase.
const std::uint64_t PROMOTION_DELTA[14] = {
    0,
    0,
    0,
    0,
    Bytes(1, 0xFF, 0, 3, 0x01, 0, 0, 0),
    Bytes(3, 0xF0, 0, 3, 0x10, 0, 0, 0),
    Bytes(5, 0xFF, 0, 3, 0, 0x01, 0, 0),
    Bytes(7, 0xF0, 0, 3, 0, 0x10, 0, 0),
    Bytes(11, 0xFF, 0, 6, 0, 0, 0x01, 0),
    Bytes(13, 0xF0, 0, 6, 0, 0, 0x10, 0),
    Bytes(17, 0xFF, 0, 12, 0, 0, 0, 0x01),
    Bytes(19, 0xF0, 0, 12, 0, 0, 0, 0x10),
    0,
    0,
};

std::int8_t PieceSquareTable[14][64];

void BuildMaterialTables() {
    for (int type = 0; type < 5; ++type) {
        for (int row = 0; row < 8; ++row) {
            for (int file = 0; file < 8; ++file) {
                int rank = 7 - row;
                std::int8_t v = WHITE_TABLES[type][row * 8 + file];
                PieceSquareTable[2 + 2 * type][MakeSquare(file, rank)] = v;
                PieceSquareTable[3 + 2 * type][MakeSquare(file, 7 - rank)] = v;
            }
        }
    }
}

}  // namespace zuva::board
