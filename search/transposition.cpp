/*
 * Keeps search results by position key in memory that the caller supplies, using relaxed atomic
 * words and no lock. Attach must come before Probe or Store, because both reach their bucket
 * through the directory it fills. Store chooses which of a bucket's four entries to overwrite, and
 * Probe returns the first one that matches the key.
 */
#include "search/transposition.h"

#include <cstring>

namespace zuva::search {

namespace {

constexpr auto RELAXED = std::memory_order_relaxed;

std::uint32_t Load(const HashBucket& b, int i) {
    return b.word[i].load(RELAXED);
}

// Entry i of a bucket matches when both check words give back the key halves.
bool Matches(const HashBucket& b, int i, HashKey k) {
    return (Load(b, i) ^ Load(b, 4 + i)) == k.lo && (Load(b, 8 + i) ^ Load(b, 12 + i)) == k.hi;
}

// The cast keeps the sign, so the low byte 0x80 of EMPTY_INFO reads as -128 and an empty entry
// counts as the shallowest.
std::int8_t InfoDepth(std::uint32_t info) {
    return std::int8_t(info & 0xFF);
}
std::uint8_t InfoGeneration(std::uint32_t info) {
    return std::uint8_t(info >> 8);
}
std::uint8_t InfoPly(std::uint32_t info) {
    return std::uint8_t(info >> 24);
}

}  // namespace

void TranspositionTable::Attach(void* base, std::size_t bytes) {
    segmentCount_ = bytes / SEGMENT_BYTES;
    auto* first = static_cast<HashBucket*>(base);
    // Segments repeat until the directory is full: with three, entries 0, 3 and 6 share the first.
    // The count must be 1 to 256, as zero would divide by zero here and Clear indexes the
    // directory by segment.
    for (int i = 0; i < 256; ++i) directory_[i] = first + (i % segmentCount_) * BUCKETS_PER_SEGMENT;
}

void TranspositionTable::Detach() {
    for (auto& d : directory_) d = nullptr;
    segmentCount_ = 0;
}

// A clear happens only while no search holds the table, so whole buckets are copied from an
// empty one: wide stores, a quarter of the word-by-word stores' count.
void TranspositionTable::Clear() {
    static constexpr std::uint32_t EMPTY[16] = {0,          0,          0,          0,
                                                EMPTY_INFO, EMPTY_INFO, EMPTY_INFO, EMPTY_INFO};
    for (std::size_t s = 0; s < segmentCount_; ++s) {
        HashBucket* seg = directory_[s];
        for (std::uint32_t b = 0; b < BUCKETS_PER_SEGMENT; ++b)
            std::memcpy(static_cast<void*>(&seg[b]), EMPTY, sizeof EMPTY);
    }
}

bool TranspositionTable::Probe(HashKey k, HashEntry& out) const {
    const HashBucket& b = BucketOf(k);
    for (int i = 0; i < 4; ++i) {
        // Read each word once so the returned fields are the ones the check approved.
        std::uint32_t checkLo = Load(b, i), info = Load(b, 4 + i);
        std::uint32_t checkHi = Load(b, 8 + i), data = Load(b, 12 + i);
        if ((checkLo ^ info) != k.lo || (checkHi ^ data) != k.hi) continue;
        out.score = std::int16_t(data & 0xFFFF);
        out.depth = InfoDepth(info);
        out.generation = InfoGeneration(info);
        out.flags = std::uint8_t(info >> 16);
        out.ply = InfoPly(info);
        // Bits 16-21 hold from, 22-23 the kind and 24-29 to. From 12 and to 28 come back as 12 |
        // 28 << 8 = 7180.
        out.move = std::uint16_t(((data >> 16) & 63) | ((data >> 24) & 63) << 8);
        out.kindBits = std::uint8_t((data >> 22) & 3);
        return true;
    }
    return false;
}

void TranspositionTable::Store(HashKey k, const HashStore& s) {
    HashBucket& b = BucketOf(k);
    const std::uint32_t m = s.move;
    const std::uint32_t data = (std::uint32_t(s.score) & 0xFFFF) | (m & 63) << 16 |
                               ((m >> 21) & 3) << 22 | ((m >> 8) & 63) << 24;
    const std::uint32_t info = std::uint8_t(s.depth) | std::uint32_t(generation_) << 8 |
                               std::uint32_t(s.flags) << 16 | std::uint32_t(s.ply) << 24;

    int victim = -1;
    for (int i = 0; i < 4; ++i) {
        if (!Matches(b, i, k)) continue;
        // With reversibleShort set and the generation current, an old depth of 9 survives a new 7,
        // but an old 8 is overwritten.
        const std::uint32_t old = Load(b, 4 + i);
        // A deeper entry of this position survives while draw detection could still differ.
        if (s.reversibleShort && InfoDepth(old) - s.depth >= 2 &&
            InfoGeneration(old) >= generation_)
            return;
        victim = i;
        break;
    }
    if (victim < 0) {
        const std::uint32_t info0 = Load(b, 4);
        int value;
        // The value is the depth another entry must be below to be replaced instead of entry 0. At
        // 127 entry 0 is kept if any other is shallower than that; at -128 nothing can be lower,
        // so it is overwritten.
        if (InfoPly(info0) <= 1)
            value = 127;
        else if (InfoGeneration(info0) < generation_)
            value = -128;
        else
            value = InfoDepth(info0) >= s.depth ? 127 : -128;
        victim = 0;
        // The shallowest of the others goes, whatever its generation, and the first one on a tie.
        // Starting from 127, depths 6, 3, 3 select entry 2.
        for (int i = 1; i < 4; ++i) {
            const int d = InfoDepth(Load(b, 4 + i));
            if (d < value) {
                victim = i;
                value = d;
            }
        }
    }
    b.word[12 + victim].store(data, RELAXED);
    b.word[4 + victim].store(info, RELAXED);
    b.word[8 + victim].store(k.hi ^ data, RELAXED);
    b.word[victim].store(k.lo ^ info, RELAXED);
}

}  // namespace zuva::search
