#include "eval/pawn_hash.h"

#include <atomic>
#include <bit>
#include <cstring>

namespace zuva::eval {

using namespace board;

namespace {

std::atomic_ref<std::uint32_t> Word(PawnSlot& slot, int i) {
    return std::atomic_ref<std::uint32_t>(slot.words[i]);
}

// Set in every stored entry, so that a cleared slot never reads as a hit for a key whose
// check value happens to be 0.
constexpr std::uint8_t STORED_MARK = 0xA5;

}  // namespace

PawnTable MakePawnTable(void* memory, std::size_t bytes) {
    std::size_t n = bytes / sizeof(PawnSlot);
    if (!memory || n == 0) return {};
    return {static_cast<PawnSlot*>(memory), std::bit_floor(n)};
}

// A clear happens only while no search holds the table: one wide fill.
void ClearPawnTable(PawnTable table) {
    if (!table.slots) return;  // none attached: memset must not see a null pointer
    std::memset(static_cast<void*>(table.slots), 0, table.count * sizeof(PawnSlot));
}

bool ProbePawnTable(PawnTable table, std::uint32_t key, PawnEntry& out) {
    if (!table.count) return false;
    PawnSlot& slot = table.slots[key & (table.count - 1)];
    std::uint32_t head = Word(slot, 0).load(std::memory_order_acquire);
    if ((head & 0xFFFF) != (key >> 16)) return false;
    std::uint32_t words[16];
    words[0] = head;
    // Acquire loads, not a fence: a word from a newer store brings its complemented check value
    // with it, and the thread sanitizer understands per-access ordering (plain loads on x86).
    for (int i = 1; i < 16; ++i) words[i] = Word(slot, i).load(std::memory_order_acquire);
    // A writer that started meanwhile has complemented the check value.
    if (Word(slot, 0).load(std::memory_order_relaxed) != head) return false;
    std::memcpy(&out, words, sizeof out);
    return out.spare3[1] == STORED_MARK;
}

void StorePawnEntry(PawnTable table, std::uint32_t key, const PawnEntry& entry) {
    if (!table.count) return;
    PawnSlot& slot = table.slots[key & (table.count - 1)];
    PawnEntry marked = entry;
    marked.spare3[1] = STORED_MARK;
    std::uint32_t words[16];
    std::memcpy(words, &marked, sizeof words);
    std::uint16_t check = std::uint16_t(key >> 16);
    words[0] = check | (words[0] & 0xFFFF0000u);
    Word(slot, 0).store(std::uint16_t(~check), std::memory_order_relaxed);
    for (int i = 1; i < 16; ++i) Word(slot, i).store(words[i], std::memory_order_release);
    Word(slot, 0).store(words[0], std::memory_order_release);
}

}  // namespace zuva::eval
