// The per-ply position frame, the per-thread frame array and move buffer, and the
// position record exchanged with search control.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "board/types.h"

namespace zuva::board {

constexpr int kFrameCount = 102;
constexpr int kMoveBufferSize = 6000;
constexpr int kGameKeyCount = 200;  // keys of game positions kept before the root
constexpr std::uint32_t kLineEndMarker = 0xC0C0C0C0u;

// The slots of a frame's eval_terms, each the evaluation's score so far from the view of the
// side that moved into the frame: what a child's lazy exits lean on.
enum EvalTerm : int {
    kMaterialTerm,  // material with the endgame knowledge, scaled
    kPawnTerm,      // plus the pawn structure, scaled
    kEstimateTerm,  // the whole evaluation, or its estimate when a lazy exit stopped it
    kResultTerm,    // what Evaluate returned: the estimate, or the bound of a lazy exit
    kEvalTermCount,
};

// A position with everything derived from it that MakeMove keeps up to date: the piece boards,
// the rotated occupancy, the keys, the material and the check information.
struct Position {
    PieceCode board[64];
    Bitboard bitboards[14];  // 0 white, 1 black, 2..13 by piece code
    Bitboard occupied;       // the four occupancy boards side by side, in the order of Line
    Bitboard occupied_ranks;
    Bitboard occupied_diag_a;
    Bitboard occupied_diag_b;
    std::uint64_t key;        // base_key with the state key of state & 31
    std::uint64_t base_key;   // the men alone
    std::uint64_t signature;  // MaterialSignature (board/material.h)
    std::uint32_t pawn_king_key;
    std::int32_t material_score;  // from the view of the side that made last_move
    Move last_move;
    std::uint8_t state;
    std::uint8_t side;
    std::uint8_t checker;  // kNoChecker, a square, or kDoubleCheck
    std::uint8_t king_square[2];
    std::uint8_t halfmove_clock;
    // Grows with every move by how much it may have changed the evaluation; the evaluation sets
    // it back to 0 when it has seen the whole position, and picks its lazy margin by it.
    std::uint8_t margin_index;

    int Us() const { return side; }
    int Them() const { return side ^ 1; }
    bool InCheck() const { return checker != kNoChecker; }
};

// One complete position per ply. Copy-make: the child is the next element of the array.
struct PlyFrame : Position {
    std::int32_t eval_terms[kEvalTermCount];
    // search fields
    std::int32_t alpha;
    std::int32_t beta;
    std::int32_t best;
    std::int32_t saved_alpha;
    std::int32_t saved_beta;
    Move best_move;
    std::uint32_t hash_move;  // ShortMove in a word
    std::uint32_t killer1;    // ShortMove in a word
    ShortMove killer2;
    std::int8_t depth;
    std::uint8_t saved_depth;
    std::uint8_t ply;
    std::uint8_t node_flags;
    std::uint8_t clock_at_root;
    std::uint8_t moves_counted;
    std::uint8_t child_reduction;
    std::uint8_t saved_flags;
    std::uint8_t thread_index;
    std::uint8_t frame_index;
    Move* move_list_end;
    void* split_block;
    void* thread_block;  // the owning thread's slot (search control's type)
};

// While a node shares its move list with helper threads, they fold their results into its
// best, alpha, best_move, node_flags and moves_counted under the split block's lock, and the
// node's own children read alpha and node_flags without it: both sides use these.
template <typename T>
inline T ReadShared(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
template <typename T>
inline void WriteShared(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// Everything one search thread works in. The search owns one per thread; nothing here is global.
struct alignas(16) ThreadBoard {
    PlyFrame frames[kFrameCount];  // first: OwnerOf steps back from a frame to its array
    // key_history[kGameKeyCount + p] is the key of the frame at ply p; the entries before
    // kGameKeyCount hold the game positions before the root, newest last.
    std::uint64_t key_history[kGameKeyCount + kFrameCount];
    // Thread 0's moves along the current path, read by the reporting thread.
    std::atomic<std::uint32_t> current_line[kFrameCount + 1];
    Move moves[kMoveBufferSize];

    // Gives every frame its indices, clears hash move and killers, and roots the move list.
    void Init(std::uint8_t thread_index, void* thread_block);
    PlyFrame& Root() { return frames[0]; }
    const PlyFrame& Root() const { return frames[0]; }
    std::uint64_t* KeyAtPly(int ply) { return &key_history[kGameKeyCount + ply]; }
};

// The owner of a frame, found from the frame's index in its array.
inline ThreadBoard& OwnerOf(PlyFrame& f) {
    return *reinterpret_cast<ThreadBoard*>(&f - f.frame_index);
}

// Start of the frame's move list: the parent's list end, or the buffer start at the root.
inline Move* ListStart(PlyFrame& f) {
    return f.frame_index == 0 ? OwnerOf(f).moves : (&f - 1)->move_list_end;
}

// 68 bytes: the position as search control hands it in and gets it back.
struct PositionRecord {
    PieceCode board[64];
    std::uint8_t side;
    std::uint8_t en_passant;  // target square, 0 when none
    std::uint8_t castling;    // state bits 0-3
    std::uint8_t spare;
};
static_assert(sizeof(PositionRecord) == 68);

PositionRecord StartPositionRecord();

}  // namespace zuva::board
