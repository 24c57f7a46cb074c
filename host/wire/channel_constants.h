// Fixed values shared by the module and every host: the scrambling tables, the key constant and
// the constants of the two module-name hashes. They were chosen once and never change: a host
// built from them must keep interoperating with every module built from them.
#pragma once

#include <array>
#include <cstdint>

namespace zuva::host {

struct ShufflePair {
    std::uint8_t source;
    std::uint8_t destination;
};
using ShuffleRow = std::array<ShufflePair, 4>;
using SubstitutionTable = std::array<std::uint8_t, 256>;

extern const std::array<std::uint32_t, 256> PAD_TABLE;
// Four rows of four byte moves; in every row the sources and the destinations are each a
// permutation of 0..3. The same rows order the four words of a block.
extern const std::array<ShuffleRow, 4> BYTE_SHUFFLE;
// Sixteen permutations of 0..255 and their inverses (INVERSE_TABLES[k] undoes
// SUBSTITUTION_TABLES[k]).
extern const std::array<SubstitutionTable, 16> SUBSTITUTION_TABLES;
extern const std::array<SubstitutionTable, 16> INVERSE_TABLES;

// XORed with a key's seed to give its mix word.
inline constexpr std::uint32_t CHANNEL_KEY_CONSTANT = 0x13616B61u;

// The module-name hashes: a minimal-standard (Park-Miller) generator whose seed is masked with
// HASH_MASK, groups of four name bytes mixed through HASH_SCALE, and two final multipliers.
inline constexpr std::uint32_t HASH_MASK = 0x462EFFFFu;
inline constexpr std::uint32_t HASH_SCALE = 0x491C5B1Du;
inline constexpr std::uint32_t HASH_FINAL_MULTIPLIER = 0x90A8DFDBu;
inline constexpr std::uint32_t HASH_FINAL_STATE_MULTIPLIER = 0x141CAC95u;

}  // namespace zuva::host
