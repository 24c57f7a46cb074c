/*
 * Splits a memory grant into a main table in 8 MiB steps and a pawn table whose size is a power of
 * two, then allocates each with 63 spare bytes so that a 64-byte aligned base fits. Sizing only
 * fills in the byte fields; the allocators start from them and write back what they obtained, so
 * sizing comes first.
 */
#include "control/hash_memory.h"

#include <cstring>

#include "platform/platform.h"

namespace zuva::control {

namespace {

std::uint32_t HighestBit(std::uint32_t x) {
    if (x == 0) return 0;
    return 1u << (31 - __builtin_clz(x));
}

}  // namespace

void SizeHashMemory(HashMemory& m, std::int64_t k, bool ntFamily) {
    // The upper limit keeps the byte count below 2 GiB, so it fits 32 bits; zero or less counts as
    // 1 MiB.
    std::int64_t kb = k <= 0 ? 1024 : k >= 0x200000 ? 0x1FFFFF : k;
    const std::uint32_t b = std::uint32_t(kb) * 1024u;
    std::uint32_t main;
    if (b >= 0x10000000) {
        m.pawnTableBytes = 0x2000000;
        main = b - 0x2000000;
    } else {
        // For 100 MiB, seven eighths (87.5) round down to 80, the remaining 20 give a 16 MiB pawn
        // table, and the 84 left become 80. A 4 MiB grant still gets an 8 MiB main table.
        std::uint32_t p = b - ((7u * b / 8) & 0x1F800000);
        p = p < PAWN_TABLE_MIN ? PAWN_TABLE_MIN : HighestBit(p);
        m.pawnTableBytes = p;
        main = b > p + MAIN_TABLE_STEP ? b - p : MAIN_TABLE_STEP;
    }
    main -= main % MAIN_TABLE_STEP;
    m.mainTableBytes = main < MAIN_TABLE_STEP ? MAIN_TABLE_STEP : main;
    if (m.mainTableBytes > MAIN_TABLE_LIMIT_9X && !ntFamily) m.mainTableBytes = MAIN_TABLE_LIMIT_9X;
}

bool AllocateMainTable(HashMemory& m, search::TranspositionTable& table) {
    std::uint32_t n = m.mainTableBytes - m.mainTableBytes % MAIN_TABLE_STEP;
    if (n == 0) n = MAIN_TABLE_STEP;
    // Detached before the free, so the table never refers to freed memory; after a failed
    // allocation it stays detached.
    table.Detach();
    if (m.mainTableBlock) {
        platform::FreeMemory(m.mainTableBlock);
        m.mainTableBlock = m.mainTableBase = nullptr;
    }
    void* block;
    while (!(block = platform::AllocateMemory(std::size_t(n) + 63))) {
        if (n <= MAIN_TABLE_STEP) return false;
        n -= MAIN_TABLE_STEP;
    }
    m.mainTableBlock = block;
    m.mainTableBytes = n;
    m.mainTableBase = platform::AlignUp64(block);
    table.Attach(m.mainTableBase, n);
    ClearHash(table);
    return true;
}

bool AllocatePawnTable(HashMemory& m) {
    std::uint32_t s = HighestBit(m.pawnTableBytes);
    if (s < PAWN_TABLE_MIN) s = PAWN_TABLE_MIN;
    if (m.pawnTableBlock) {
        platform::FreeMemory(m.pawnTableBlock);
        m.pawnTableBlock = m.pawnTableBase = nullptr;
    }
    void* block;
    while (!(block = platform::AllocateMemory(std::size_t(s) + 63))) {
        if (s <= PAWN_TABLE_MIN) return false;
        s /= 2;
    }
    m.pawnTableBlock = block;
    m.pawnTableBytes = s;
    m.pawnTableBase = platform::AlignUp64(block);
    std::memset(m.pawnTableBase, 0, s);
    return true;
}

void ReleaseHashMemory(HashMemory& m, search::TranspositionTable& table) {
    table.Detach();
    platform::FreeMemory(m.mainTableBlock);
    platform::FreeMemory(m.pawnTableBlock);
    m.mainTableBlock = m.mainTableBase = nullptr;
    m.pawnTableBlock = m.pawnTableBase = nullptr;
}

void ClearHash(search::TranspositionTable& table) {
    table.Clear();
}

}  // namespace zuva::control
