/*
 * Scrambles and descrambles messages in place, and derives the keys for doing so from a module's
 * name. Descrambling treats each 32-bit word by its position, handles the odd tail bytes apart,
 * then reorders whole words in groups of four; scrambling runs the inverse steps in the opposite
 * order. A change to one direction therefore needs its mirror image in the other. Each module seed
 * is a hash of the name, started from the previous seed.
 */
#include "host/wire/channel_key.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

#include "host/wire/channel_constants.h"

namespace zuva::host {

namespace {

// The count is taken modulo 8, so a selector of 11 rotates by 3.
std::uint8_t Rotr8(std::uint8_t b, unsigned n) {
    n &= 7;
    return n == 0 ? b : static_cast<std::uint8_t>((b >> n) | (b << (8 - n)));
}

std::uint8_t Rotl8(std::uint8_t b, unsigned n) {
    n &= 7;
    return n == 0 ? b : static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

// Assembles the word low byte first, whatever the processor's byte order or the pointer's
// alignment.
std::uint32_t Load32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void Store32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint8_t ByteOf(std::uint32_t w, unsigned i) {
    return static_cast<std::uint8_t>(w >> (8 * i));
}

struct Tables {
    const SubstitutionTable& first;
    const SubstitutionTable& second;
    unsigned rotation;
    std::uint8_t mix;
};

// The block pass permutes whole words of each group of four; forward moves word src to dst.
void BlockPass(std::uint8_t* bytes, std::size_t words, std::uint32_t offset, bool forward) {
    // Words beyond the last full group stay where they are: of 10 words, 0 to 7 are permuted and 8
    // and 9 are not.
    for (std::size_t g = 0; g < words / 4; ++g) {
        std::uint8_t* block = bytes + 16 * g;
        // All four words are copied out first, since the stores would overwrite words still to be
        // moved.
        std::uint32_t old[4];
        for (int i = 0; i < 4; ++i) old[i] = Load32(block + 4 * i);
        const ShuffleRow& row = BYTE_SHUFFLE[(offset + static_cast<std::uint32_t>(g)) % 4];
        for (const ShufflePair& p : row) {
            if (forward)
                Store32(block + 4 * p.destination, old[p.source]);
            else
                Store32(block + 4 * p.source, old[p.destination]);
        }
    }
}

}  // namespace

// The seed itself is the word offset. For example, seed 0x25 gives offset 37 and selector 5.
ChannelKey ChannelKey::FromSeed(std::uint32_t seed) {
    return ChannelKey{seed, seed & 15u, seed ^ CHANNEL_KEY_CONSTANT};
}

void DescrambleMessage(std::uint8_t* bytes, std::size_t length, const ChannelKey& key) {
    if (bytes == nullptr || length == 0) return;
    const unsigned s = key.tableSelector & 15u;
    const SubstitutionTable& a = SUBSTITUTION_TABLES[s];
    // The second table mirrors the first, so selector 5 pairs tables 5 and 10. The two differ for
    // every selector, as s and 15 - s cannot be equal.
    const SubstitutionTable& b = SUBSTITUTION_TABLES[15 - s];
    const auto mix = static_cast<std::uint8_t>(key.mixWord);
    const std::size_t words = length / 4;
    for (std::size_t i = 0; i < words; ++i) {
        // This counter picks the pad word, the rotation and the shuffle row, and also enters the
        // final XOR. With offset 5 and word 30 it is 35: pad entry 35, rotation 3, row 3. Wrapping
        // past 32 bits is harmless, because 256, 32 and 4 all divide 2^32.
        std::uint32_t u = key.wordOffset + static_cast<std::uint32_t>(i);
        std::uint32_t x =
            std::rotr(Load32(bytes + 4 * i) ^ PAD_TABLE[u % 256], static_cast<int>(u % 32));
        std::uint32_t y = 0;
        for (const ShufflePair& p : BYTE_SHUFFLE[u % 4]) {
            std::uint8_t c = b[Rotr8(a[ByteOf(x, p.source)], s)] ^ mix;
            y |= std::uint32_t(c) << (8 * p.destination);
        }
        Store32(bytes + 4 * i, y ^ (key.mixWord - u));
    }
    // The last one to three bytes get the substitutions but no pad or shuffle; their index is
    // subtracted instead. A length of 10 leaves bytes 8 and 9, with j 0 and 1.
    for (std::size_t j = 0; j < length % 4; ++j) {
        std::uint8_t& c = bytes[4 * words + j];
        c = static_cast<std::uint8_t>((b[Rotr8(a[c], s)] ^ mix) - j);
    }
    // Has to follow the word loop, whose counters belong to the words' places in the scrambled
    // message.
    BlockPass(bytes, words, key.wordOffset, true);
}

void ScrambleMessage(std::uint8_t* bytes, std::size_t length, const ChannelKey& key) {
    if (bytes == nullptr || length == 0) return;
    const unsigned s = key.tableSelector & 15u;
    const SubstitutionTable& a = INVERSE_TABLES[s];
    const SubstitutionTable& b = INVERSE_TABLES[15 - s];
    const auto mix = static_cast<std::uint8_t>(key.mixWord);
    const std::size_t words = length / 4;
    // Puts the words back in their scrambled places first, so that the loop below gives each the
    // counter DescrambleMessage will use.
    BlockPass(bytes, words, key.wordOffset, false);
    for (std::size_t i = 0; i < words; ++i) {
        std::uint32_t c = key.wordOffset + static_cast<std::uint32_t>(i);
        std::uint32_t y = Load32(bytes + 4 * i) ^ (key.mixWord - c);
        std::uint32_t x = 0;
        for (const ShufflePair& p : BYTE_SHUFFLE[c % 4]) {
            // Undoes the substitutions from the outside in: mix, second table, rotation, first
            // table. Source and destination swap roles for the same reason.
            std::uint8_t v = a[Rotl8(b[ByteOf(y, p.destination) ^ mix], s)];
            x |= std::uint32_t(v) << (8 * p.source);
        }
        Store32(bytes + 4 * i, std::rotl(x, static_cast<int>(c % 32)) ^ PAD_TABLE[c % 256]);
    }
    for (std::size_t j = 0; j < length % 4; ++j) {
        std::uint8_t& v = bytes[4 * words + j];
        // Adding j comes before the mix because the subtraction was the last step of the other
        // direction; the cast wraps the sum to a byte.
        v = a[Rotl8(b[static_cast<std::uint8_t>(v + j) ^ mix], s)];
    }
}

void ScrambleDescriptor(std::uint8_t* bytes, std::size_t length, std::uint32_t seed) {
    if (bytes == nullptr) return;
    // Bytes after the last whole word stay unscrambled.
    std::size_t whole = length & ~std::size_t(3);
    std::uint32_t k = seed;
    // Runs from the last word to the first. For length 8 the word at 4 gets rotl(seed, 1) ^ 8, and
    // the word at 0 gets that key rotated once more and XORed with 4. The key never depends on the
    // data, which is why a second run restores the block.
    for (std::size_t offset = whole; offset >= 4; offset -= 4) {
        std::size_t wordOffset = offset - 4;
        k = std::rotl(k, 1) ^ static_cast<std::uint32_t>(wordOffset + 4);
        Store32(bytes + wordOffset, Load32(bytes + wordOffset) ^ k);
    }
}

namespace {

// Minimal-standard generator: state' = state * 16807 mod (2^31 - 1), never 0.
std::uint32_t ParkMiller(std::uint32_t state) {
    // The product needs 64 bits; in 32 it would overflow before the modulus.
    auto next = static_cast<std::uint32_t>((std::uint64_t(state) * 16807u) % 2147483647u);
    return next == 0 ? 1 : next;
}

std::uint32_t SeedState(std::uint32_t seed) {
    std::uint32_t state = (seed & HASH_MASK) % 2147483647u;
    return state == 0 ? 1 : state;
}

// Packs up to four bytes, low byte first, leaving absent ones zero: "ab" gives 0x6261. Going
// through uint8_t stops a negative char from spreading its sign bits.
std::uint32_t PackGroup(std::string_view bytes) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 4; ++i)
        v |= std::uint32_t(static_cast<std::uint8_t>(bytes[i])) << (8 * i);
    return v;
}

// The state advances once per group and once more at the end, so an empty name still gives a hash,
// from the state alone.
std::uint32_t HashFrom(std::string_view name, std::uint32_t seed) {
    std::uint32_t state = SeedState(seed);
    std::uint32_t acc = 0;
    for (std::size_t i = 0; i < name.size(); i += 4) {
        std::uint32_t group = PackGroup(name.substr(i, 4));  // the last one may be partial
        state = ParkMiller(state);
        acc = std::rotl(acc, 7) ^ (HASH_SCALE * state * group);
    }
    state = ParkMiller(state);
    return acc * HASH_FINAL_MULTIPLIER ^ state * HASH_FINAL_STATE_MULTIPLIER;
}

}  // namespace

// The name's own first four bytes serve as the seed.
std::uint32_t HashModuleName(std::string_view name) {
    return HashFrom(name, PackGroup(name));
}

std::uint32_t HashModuleNameSeeded(std::string_view name, std::uint32_t seed) {
    return HashFrom(name, seed);
}

std::string ModuleNameFromPath(std::string_view path, char separator) {
    // The cut to 510 characters comes before the search, so a longer path yields its name from the
    // shortened text. Lowercasing first makes the folder match, and hence the keys, independent of
    // case.
    std::string lower(path.substr(0, std::min<std::size_t>(path.size(), 510)));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string folder = std::string(1, separator) + "engines" + separator;
    std::size_t at = lower.rfind(folder);
    // Subfolders stay in the name: "/Opt/Engines/Sub/A.so" gives "sub/a.so".
    if (at != std::string::npos) return lower.substr(at + folder.size());
    std::size_t slash = lower.rfind(separator);
    return slash == std::string::npos ? lower : lower.substr(slash + 1);
}

// The order is fixed, as each seed feeds the next hash. Both ends must start from the same name to
// get matching keys.
ModuleKeys DeriveModuleKeys(std::string_view moduleName) {
    ModuleKeys keys;
    keys.descriptorSeed = HashModuleName(moduleName);
    keys.inboundSeed = HashModuleNameSeeded(moduleName, keys.descriptorSeed);
    keys.outboundSeed = HashModuleNameSeeded(moduleName, keys.inboundSeed);
    keys.inbound = ChannelKey::FromSeed(keys.inboundSeed);
    keys.outbound = ChannelKey::FromSeed(keys.outboundSeed);
    return keys;
}

}  // namespace zuva::host
