// Division of the host's hash grant between the transposition table and the pawn table,
// and their allocation. Runs only while no search runs.
#pragma once

#include <cstdint>

#include "search/transposition.h"

namespace zuva::control {

struct HashMemory {
    std::uint32_t mainTableBytes = 0;
    std::uint32_t pawnTableBytes = 0;
    void* mainTableBlock = nullptr;
    void* pawnTableBlock = nullptr;
    void* mainTableBase = nullptr;  // 64-byte aligned inside the block
    void* pawnTableBase = nullptr;
};

constexpr std::uint32_t MAIN_TABLE_STEP = 0x800000;
constexpr std::uint32_t PAWN_TABLE_MIN = 0x20000;
constexpr std::uint32_t MAIN_TABLE_LIMIT_9X = 0xF800000;

// Computes the two sizes from a grant in kilobytes; allocates nothing. Systems outside the
// NT family cannot map more than 248 MiB for one table.
void SizeHashMemory(HashMemory& m, std::int64_t hashKilobytes, bool ntFamily = true);

// (Re)allocate one table each, shrinking on failure down to the minimum; false if even the
// minimum failed. The transposition table is attached to its memory and cleared.
bool AllocateMainTable(HashMemory& m, search::TranspositionTable& table);
bool AllocatePawnTable(HashMemory& m);
void ReleaseHashMemory(HashMemory& m, search::TranspositionTable& table);

// Writes the empty pattern into every bucket.
void ClearHash(search::TranspositionTable& table);

}  // namespace zuva::control
