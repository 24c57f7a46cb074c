// The search's per-ply frame and the per-thread array of them, with the key history, the
// current line and the move buffer beside it.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/root.h"
#include "board/types.h"
#include "eval/eval_frame.h"

namespace zuva::search {

constexpr int FRAME_COUNT = 102;
constexpr int MOVE_BUFFER_SIZE = 6000;
// Thread 0's current line: the search writes the end marker after its last move, and each
// iteration starts from the empty fill. Both have a top bit of the from or to byte set, which
// no move has, so that bit ends the line.
constexpr std::uint32_t LINE_END_MARKER = 0xC0C0C0C0u;
constexpr std::uint32_t LINE_EMPTY_FILL = 0xFFFFFFFFu;
constexpr bool IsLineEnd(std::uint32_t entry) {
    return (entry & 0xC0C0) != 0;
}

struct SplitBlock;
struct ThreadSlot;

// What a move carries from a node into its child, a byte each: the full-width depth after the
// parent's reduction, the root's halfmove clock (0 once a capture or a pawn move reset the clock
// on the way), the distance from the root and the depth left. The search's make step moves all
// four as one word (search/make_move.cpp).
struct PlyCounters {
    std::uint8_t savedDepth;
    std::uint8_t clockAtRoot;
    std::uint8_t ply;
    std::int8_t depth;
};

// Where a node stands in the search: how deep it is, its window and best score so far, its
// flags. A helper that joins the node takes these over with the position.
struct NodeStanding : PlyCounters {
    std::int32_t alpha;
    std::int32_t beta;
    std::int32_t best;
    std::int32_t savedAlpha;  // the window as set up on entry, for re-searches at the depth
    std::uint8_t nodeFlags;   // search/nodeFlags.h
};

// The search's part of a frame: the node's standing, what it learned for move ordering, the
// moves it counts for the reduction, and its links.
struct SearchNode : NodeStanding {
    std::int32_t savedBeta;
    board::Move bestMove;
    std::uint32_t hashMove;  // ShortMove in a word
    std::uint32_t killer1;   // ShortMove in a word
    board::ShortMove killer2;
    std::uint8_t movesCounted;
    std::uint8_t childReduction;  // plies taken off the next child's depth (0 or 1)
    std::uint8_t savedFlags;      // nodeFlags before the null-move step
    std::uint8_t threadIndex;
    std::uint8_t frameIndex;
    board::Move* moveListEnd;
    SplitBlock* splitBlock;   // the split point the node belongs to
    ThreadSlot* threadBlock;  // the owning thread's slot, the same in every frame of a thread
};

// One complete position per ply with its evaluation and its node. Copy-make: the child is the
// next element of the array.
struct PlyFrame : eval::EvalFrame, SearchNode {};

// While a node shares its move list with helper threads, they fold their results into its
// best, alpha, bestMove, nodeFlags and movesCounted under the split block's lock, and the
// node's own children read alpha and nodeFlags without it: both sides use these.
template <typename T>
inline T ReadShared(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
template <typename T>
inline void WriteShared(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// Everything one search thread works in. The search owns one per thread; nothing here is global.
struct alignas(16) ThreadFrames {
    PlyFrame frames[FRAME_COUNT];  // first: OwnerOf steps back from a frame to its array
    // keyHistory[board::GAME_KEY_COUNT + p] is the key of the frame at ply p; the entries before
    // it hold the game positions before the root, newest last.
    std::uint64_t keyHistory[board::GAME_KEY_COUNT + FRAME_COUNT];
    // Thread 0's moves along the current path, read by the reporting thread.
    std::atomic<std::uint32_t> currentLine[FRAME_COUNT + 1];
    board::Move moves[MOVE_BUFFER_SIZE];

    // Gives every frame its indices and the thread's slot, clears hash move and killers, and roots
    // the move list.
    void Init(std::uint8_t threadIndex, ThreadSlot* slot);
    PlyFrame& Root() { return frames[0]; }
    const PlyFrame& Root() const { return frames[0]; }
    std::uint64_t* KeyAtPly(int ply) { return &keyHistory[board::GAME_KEY_COUNT + ply]; }
};

// The owner of a frame, found from the frame's index in its array.
inline ThreadFrames& OwnerOf(PlyFrame& f) {
    return *reinterpret_cast<ThreadFrames*>(&f - f.frameIndex);
}

// Start of the frame's move list: the parent's list end, or the buffer start at the root.
inline board::Move* ListStart(PlyFrame& f) {
    return f.frameIndex == 0 ? OwnerOf(f).moves : (&f - 1)->moveListEnd;
}

}  // namespace zuva::search
