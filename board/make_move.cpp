#include "board/make_move.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/make_move_for.h"

namespace zuva::board {

MoveFacts MakeMove(const Position& p, Position& c, Move m) {
    return ColourOf(p.board[FromOf(m)]) == kWhite ? MakeMoveAs<kWhite>(p, c, m)
                                                  : MakeMoveAs<kBlack>(p, c, m);
}

// A null move negates material_score without the side-to-move term, so positions below one
// differ from the value derived from their board by a fixed offset that flips sign with every
// move: the child's offset is the negation of its parent's.
// Only the position is copied: helper threads may be folding results into the parent.
static std::int32_t DerivedMaterialOffset(const Position& parent) {
    Position fresh{};
    std::memcpy(fresh.board, parent.board, sizeof fresh.board);
    fresh.side = parent.side;
    fresh.state = parent.state;
    DeriveFromBoard(fresh);
    return fresh.material_score - parent.material_score;
}

void CheckPositionConsistency(const Position& parent, const Position& child, Move m) {
    Position fresh = child;
    DeriveFromBoard(fresh);
    // A promoted queen adds 12 to the phase byte where a queen set up counts 13.
    constexpr std::uint64_t kComparable = ~kSignaturePhaseMask;
    const char* field = nullptr;
    if (fresh.key != child.key)
        field = "key";
    else if (fresh.base_key != child.base_key)
        field = "base_key";
    else if (child.material_score - fresh.material_score != DerivedMaterialOffset(parent))
        field = "material_score";
    else if ((fresh.signature ^ child.signature) & kComparable)
        field = "signature";
    else if (fresh.pawn_king_key != child.pawn_king_key)
        field = "pawn_king_key";
    else if (fresh.occupied != child.occupied || fresh.occupied_ranks != child.occupied_ranks ||
             fresh.occupied_diag_a != child.occupied_diag_a ||
             fresh.occupied_diag_b != child.occupied_diag_b)
        field = "occupancy";
    else if (std::memcmp(fresh.bitboards, child.bitboards, sizeof fresh.bitboards))
        field = "bitboards";
    else if (fresh.checker != child.checker)
        field = "checker";
    else if (fresh.king_square[0] != child.king_square[0] ||
             fresh.king_square[1] != child.king_square[1])
        field = "king_square";
    if (!field) return;
    std::fprintf(stderr, "zuva: position check failed on %s after %s in %s\n", field,
                 MoveText(m).c_str(), ToFen(parent).c_str());
    std::abort();
}

}  // namespace zuva::board
