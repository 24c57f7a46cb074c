// The shared transposition table: 8 MiB segments of 64-byte buckets, four entries each,
// reached through a 256-entry segment directory. Lock-free: each entry's check words are
// the key halves XORed with its data words, so a torn entry reads as a miss.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zuva::search {

constexpr std::size_t SEGMENT_BYTES = 0x800000;
constexpr std::uint32_t BUCKETS_PER_SEGMENT = 0x20000;
constexpr std::uint32_t EMPTY_INFO = 0x7F000080;  // depth -128, generation 0, flags 0, ply 127

// One bucket, stored column-wise: checkLo[4], info[4], checkHi[4], data[4].
struct alignas(64) HashBucket {
    std::atomic<std::uint32_t> word[16];
};
static_assert(sizeof(HashBucket) == 64);

// The two key halves of a position with its side to move.
struct HashKey {
    std::uint32_t lo;  // low key half, complemented when white is to move
    std::uint32_t hi;
};
constexpr HashKey MakeHashKey(std::uint64_t key, int side) {
    return {std::uint32_t(key) ^ (std::uint32_t(side) - 1u), std::uint32_t(key >> 32)};
}

struct HashEntry {
    std::int32_t score;
    std::int8_t depth;
    std::uint8_t generation;
    std::uint8_t flags;
    std::uint8_t ply;
    std::uint16_t move;     // ShortMove: from | to << 8
    std::uint8_t kindBits;  // the two low bits of the stored move's kind
};

// What a store writes besides the key.
struct HashStore {
    std::int32_t score;
    std::uint32_t move;  // a Move word; only from, to and the two low kind bits are kept
    std::int8_t depth;
    std::uint8_t flags;
    std::uint8_t ply;
    bool reversibleShort;  // fewer than 11 reversible plies since the root or last capture
};

class TranspositionTable {
  public:
    // Maps the table onto `bytes` (a multiple of SEGMENT_BYTES) at a 64-byte aligned base.
    void Attach(void* base, std::size_t bytes);
    void Detach();
    bool Attached() const { return segmentCount_ != 0; }
    std::size_t SegmentCount() const { return segmentCount_; }
    HashBucket* Segment(int directoryIndex) const { return directory_[directoryIndex]; }

    void Clear();
    void SetGeneration(std::uint8_t g) { generation_ = g; }
    std::uint8_t Generation() const { return generation_; }

    HashBucket& BucketOf(HashKey k) const { return directory_[k.hi >> 24][k.lo & 0x1FFFF]; }
    bool Probe(HashKey k, HashEntry& out) const;
    void Store(HashKey k, const HashStore& s);

  private:
    HashBucket* directory_[256] = {};
    std::size_t segmentCount_ = 0;
    std::uint8_t generation_ = 0;
};

}  // namespace zuva::search
