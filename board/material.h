// Piece values, piece-square tables and material-signature arithmetic.
#pragma once

#include <cstdint>

#include "board/hidden_tables.h"
#include "board/types.h"

namespace zuva::board {

// By piece code; kings and codes 0-1 are 0.
inline constexpr std::int32_t PIECE_VALUE[14] = {0,   0,    224,  224,  776,  776, 840,
                                                 840, 1240, 1240, 2504, 2504, 0,   0};
ZUVA_BEGIN_HIDDEN_TABLES
extern const std::uint8_t PIECE_CLASS[14];  // exchange class: pawn 1 .. king 20, empty 0
extern const std::uint64_t SIGNATURE_CONTRIBUTION[14];
extern const std::uint64_t PROMOTION_DELTA[14];  // by the new piece's code
// PieceSquareTable[code][square], black mirrored top to bottom.
extern std::int8_t PieceSquareTable[14][64];
ZUVA_END_HIDDEN_TABLES
void BuildMaterialTables();  // called by BuildStaticTables
// The side to move's edge: a position's materialScore, from the view of the side that just moved,
// is that much lower.
constexpr std::int32_t TEMPO = 11;

// The material signature: the sum of the men's SIGNATURE_CONTRIBUTION, one count per byte.
//   byte 0     piece key sum: knight 1/3, bishop 5/7, rook 11/13, queen 17/19 (white/black)
//   byte 1     pawn counts, white's in the low nibble, black's in the high nibble
//   byte 2     men on the board, kings included
//   byte 3     phase: knight and bishop 3, rook 6, queen 13 (a promoted queen 12)
//   bytes 4-7  knight, bishop, rook and queen counts, nibbles as for the pawns
constexpr int SIGNATURE_PHASE_BYTE = 3;
constexpr std::uint32_t ENDGAME_PHASE_LIMIT = 37;
constexpr std::uint64_t SIGNATURE_PHASE_MASK = 0xFFull << (8 * SIGNATURE_PHASE_BYTE);
// The bytes that count men by colour and type: pawns and the upper half.
constexpr std::uint64_t SIGNATURE_COUNT_BYTES = 0xFFFFFFFF0000FF00ull;

constexpr int KeySumOf(std::uint64_t signature) {
    return int(signature & 0xFF);
}
constexpr int MenOf(std::uint64_t signature) {
    return int((signature >> 16) & 0xFF);
}
constexpr std::uint32_t PhaseOf(std::uint64_t signature) {
    return (signature >> (8 * SIGNATURE_PHASE_BYTE)) & 0xFF;
}
// The phase as the evaluation reads it, in seven bits: its multiplier 180 - phase and its scale
// factors stay in range even with many promoted queens.
constexpr int EvalPhaseOf(std::uint64_t signature) {
    return int(PhaseOf(signature) & 127);
}
// Bit position of the count of men with code c (pawn to queen, either colour).
constexpr int CountShift(PieceCode c) {
    return TypeOf(c) == PAWN ? 4 * c : 16 + 4 * c;
}
constexpr int CountOf(std::uint64_t signature, PieceCode c) {
    return int((signature >> CountShift(c)) & 15);
}
constexpr int PawnsOf(std::uint64_t signature) {
    return CountOf(signature, WHITE_PAWN) + CountOf(signature, BLACK_PAWN);
}
// Knights, bishops, rooks and queens of a colour.
constexpr int PiecesOf(std::uint64_t signature, int colour) {
    int n = 0;
    for (PieceCode type = KNIGHT; type <= QUEEN; type += 2) n += CountOf(signature, type | colour);
    return n;
}
// The piece counts (upper half): together with the key sum they tell a configuration apart.
constexpr std::uint32_t PieceCountsOf(std::uint64_t signature) {
    return std::uint32_t(signature >> 32);
}
// One man of code c (knight to queen) in the layout of PieceCountsOf.
constexpr std::uint32_t PieceCountUnit(PieceCode c) {
    return 1u << (CountShift(c) - 32);
}

// Byte-by-byte addition modulo 256 (no carry between bytes).
inline std::uint64_t AddBytewise(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t HIGH = 0x8080808080808080ull;
    return ((a & ~HIGH) + (b & ~HIGH)) ^ ((a ^ b) & HIGH);
}

// Removes a man's contribution, each 32-bit half on its own. The phase byte can hold less
// than the man's phase (a promoted queen counts 12, not 13); it stops at 0 instead of wrapping.
inline std::uint64_t RemoveContribution(std::uint64_t signature, PieceCode c) {
    std::uint64_t contribution = SIGNATURE_CONTRIBUTION[c];
    std::uint32_t phase = PhaseOf(signature), loss = PhaseOf(contribution);
    if (phase < loss)
        contribution = (contribution & ~SIGNATURE_PHASE_MASK) | std::uint64_t(phase)
                                                                    << (8 * SIGNATURE_PHASE_BYTE);
    std::uint32_t lo = std::uint32_t(signature) - std::uint32_t(contribution);
    std::uint32_t hi = std::uint32_t(signature >> 32) - std::uint32_t(contribution >> 32);
    return std::uint64_t(hi) << 32 | lo;
}

}  // namespace zuva::board
