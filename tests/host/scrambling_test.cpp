/*
 * Pins down the scrambling that host and module must agree on without exchanging a key. The
 * module's path gives a name, the name gives a chain of seeds, and each channel seed gives a
 * ChannelKey that scrambles messages in place; the descriptor has a simpler scheme that takes a
 * bare seed. The tests check the constant tables, then that each scheme can be undone, then fixed
 * results that catch a change made consistently on both sides, which a round trip alone would
 * miss.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "host/wire/channel_constants.h"
#include "host/wire/channel_key.h"

namespace zuva::host {
namespace {

TEST(ChannelTables, AreConsistentPermutations) {
    for (int k = 0; k < 16; ++k) {
        // A set drops duplicates, so 256 distinct values mean that no two inputs share an output.
        // Without that the substitution could not be undone.
        std::set<int> seen(SUBSTITUTION_TABLES[k].begin(), SUBSTITUTION_TABLES[k].end());
        EXPECT_EQ(seen.size(), 256u) << "table " << k;
        for (int i = 0; i < 256; ++i) EXPECT_EQ(INVERSE_TABLES[k][SUBSTITUTION_TABLES[k][i]], i);
    }
    for (const ShuffleRow& row : BYTE_SHUFFLE) {
        // Each row must move four byte positions onto four different ones. If two pairs shared a
        // destination, one byte of the word would be lost.
        std::set<int> sources, destinations;
        for (const ShufflePair& p : row) {
            sources.insert(p.source);
            destinations.insert(p.destination);
        }
        EXPECT_EQ(sources, (std::set<int>{0, 1, 2, 3}));
        EXPECT_EQ(destinations, (std::set<int>{0, 1, 2, 3}));
    }
}

TEST(Scrambling, RoundTripsEveryLengthUpTo40) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 rng(12345);
    // The last key is written out field by field, so the round trip is also tried with a key that
    // does not come from FromSeed.
    const ChannelKey keys[] = {ChannelKey::FromSeed(0), ChannelKey::FromSeed(0xFFFFFFFF),
                               ChannelKey::FromSeed(0x9E3779B9),
                               ChannelKey{0xFFFFFFFE, 7, 0x12345678}};
    for (const ChannelKey& key : keys) {
        for (std::size_t n = 0; n <= 40; ++n) {
            std::vector<std::uint8_t> plain(n);
            for (auto& b : plain) b = static_cast<std::uint8_t>(rng());
            std::vector<std::uint8_t> wire = plain;
            ScrambleMessage(wire.data(), n, key);
            // A length of 0 has nothing to change, and for 1 to 3 bytes no claim is made. From one
            // whole word on, the bytes must differ from the plain ones.
            if (n >= 4) {
                EXPECT_NE(wire, plain) << "length " << n;
            }
            // Works on the same buffer and needs the same length and key as the scrambling did.
            DescrambleMessage(wire.data(), n, key);
            EXPECT_EQ(wire, plain) << "length " << n << " offset " << key.wordOffset;
        }
    }
}

TEST(Scrambling, DifferentKeysDisagree) {
    std::vector<std::uint8_t> plain(24);
    std::iota(plain.begin(), plain.end(), 0);
    std::vector<std::uint8_t> a = plain, b = plain;
    ScrambleMessage(a.data(), a.size(), ChannelKey::FromSeed(1));
    ScrambleMessage(b.data(), b.size(), ChannelKey::FromSeed(2));
    EXPECT_NE(a, b);
    // Undoing with the wrong key must not bring the plain bytes back, which is how a module with
    // another name shows up as noise.
    DescrambleMessage(a.data(), a.size(), ChannelKey::FromSeed(2));
    EXPECT_NE(a, plain);
}

// The constants are shared with every host for good: these figures must never change.
TEST(Scrambling, FixedValuesStayFixed) {
    // 22 bytes are five whole words and a tail of two, so the expected bytes fix the treatment of
    // both.
    std::vector<std::uint8_t> bytes(22);
    std::iota(bytes.begin(), bytes.end(), 1);
    ScrambleMessage(bytes.data(), bytes.size(), ChannelKey::FromSeed(0xC0FFEE));
    const std::vector<std::uint8_t> expected = {0xC0, 0x04, 0x7B, 0xC9, 0x9D, 0x63, 0x40, 0x51,
                                                0x70, 0xF5, 0x9D, 0x73, 0xD7, 0xE4, 0x67, 0xCD,
                                                0x2C, 0x7D, 0x2E, 0xA7, 0x73, 0x67};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(HashModuleName("zuva.so"), 0x221E3279u);
    EXPECT_EQ(HashModuleNameSeeded("zuva.so", 77), 0xB787E7B5u);
    EXPECT_EQ(ChannelKey::FromSeed(0x12345678),
              (ChannelKey{0x12345678, 8, 0x12345678 ^ CHANNEL_KEY_CONSTANT}));
}

TEST(DescriptorScrambling, CoversWholeWordsOnlyAndUndoesItself) {
    // The lengths 0 and 3 hold no whole word, 4 and 64 have no tail, and 9 and 23 have both.
    for (std::size_t n : {0, 3, 4, 9, 23, 64}) {
        std::vector<std::uint8_t> plain(n);
        std::iota(plain.begin(), plain.end(), 100);
        std::vector<std::uint8_t> block = plain;
        ScrambleDescriptor(block.data(), n, 0xABCDEF01);
        // Rounds down to a multiple of 4: 9 gives 8 and 23 gives 20. The bytes from there on must
        // stay as they were.
        std::size_t whole = n & ~std::size_t(3);
        for (std::size_t w = 0; w < whole; w += 4)
            EXPECT_FALSE(std::equal(block.begin() + w, block.begin() + w + 4, plain.begin() + w))
                << "word at " << w << " of " << n;
        EXPECT_TRUE(std::equal(block.begin() + whole, block.end(), plain.begin() + whole));
        // The same call with the same seed is its own inverse, so no separate function is needed
        // for reading a descriptor.
        ScrambleDescriptor(block.data(), n, 0xABCDEF01);
        EXPECT_EQ(block, plain);
    }
}

TEST(ModuleName, TakesThePathAfterTheLastEnginesFolder) {
    struct Case {
        const char* path;
        char separator;
        const char* name;
    };
    // The separator is an argument, so both path styles can be tried on one platform. The folder
    // is found whatever its case, the result is in lower case, and a path without the folder gives
    // what follows its last separator.
    const Case cases[] = {
        {"c:\\host\\engines\\sample.engine", '\\', "sample.engine"},
        {"c:\\host\\engines\\sub\\sample.engine", '\\', "sub\\sample.engine"},
        {"c:\\engines\\a\\engines\\b.dll", '\\', "b.dll"},
        {"c:\\host\\other\\Sample.DLL", '\\', "sample.dll"},
        {"C:\\HOST\\ENGINES\\ZUVA.DLL", '\\', "zuva.dll"},
        {"/opt/host/engines/zuva.so", '/', "zuva.so"},
        {"/opt/host/lib/zuva.so", '/', "zuva.so"},
        {"zuva.so", '/', "zuva.so"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModuleNameFromPath(c.path, c.separator), c.name) << c.path;
}

TEST(ModuleKeys, FollowFromTheNameAlone) {
    ModuleKeys a = DeriveModuleKeys("zuva.so");
    ModuleKeys b = DeriveModuleKeys(ModuleNameFromPath("/X/ENGINES/ZUVA.SO", '/'));
    EXPECT_EQ(a.descriptorSeed, b.descriptorSeed);
    EXPECT_EQ(a.inbound, b.inbound);
    EXPECT_EQ(a.outbound, b.outbound);
    // The seeds form a chain: the descriptor seed feeds the inbound seed, which feeds the outbound
    // seed. Changing the order would change both channel keys.
    EXPECT_EQ(a.inboundSeed, HashModuleNameSeeded("zuva.so", a.descriptorSeed));
    EXPECT_EQ(a.outboundSeed, HashModuleNameSeeded("zuva.so", a.inboundSeed));
    EXPECT_EQ(a.inbound, ChannelKey::FromSeed(a.inboundSeed));
    EXPECT_NE(DeriveModuleKeys("zuvb.so").descriptorSeed, a.descriptorSeed);
    // Every byte of the name counts, also in a last partial group.
    EXPECT_NE(HashModuleName("abcde"), HashModuleName("abcdf"));
    EXPECT_NE(HashModuleName(""), HashModuleName("a"));
}

}  // namespace
}  // namespace zuva::host
