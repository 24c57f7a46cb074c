#include "board/make_move.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/make_move_for.h"

namespace zuva::board {

MoveFacts MakeMove(const Position& p, Position& c, Move m) {
    return ColourOf(p.board[FromOf(m)]) == WHITE ? MakeMoveAs<WHITE>(p, c, m)
                                                 : MakeMoveAs<BLACK>(p, c, m);
}

// A null move negates materialScore without the side-to-move term, so positions below one
// differ from the value derived from their board by a fixed offset that flips sign with every
// move: the child's offset is the negation of its parent's.
// Only the position is copied: helper threads may be folding results into the parent.
static std::int32_t DerivedMaterialOffset(const Position& parent) {
    Position fresh{};
    std::memcpy(fresh.board, parent.board, sizeof fresh.board);
    fresh.side = parent.side;
    fresh.state = parent.state;
    DeriveFromBoard(fresh);
    return fresh.materialScore - parent.materialScore;
}

void CheckPositionConsistency(const Position& parent, const Position& child, Move m) {
    Position fresh = child;
    DeriveFromBoard(fresh);
    // A promoted queen adds 12 to the phase byte where a queen set up counts 13.
    constexpr std::uint64_t COMPARABLE = ~SIGNATURE_PHASE_MASK;
    const char* field = nullptr;
    if (fresh.key != child.key)
        field = "key";
    else if (fresh.baseKey != child.baseKey)
        field = "base_key";
    else if (child.materialScore - fresh.materialScore != DerivedMaterialOffset(parent))
        field = "material_score";
    else if ((fresh.signature ^ child.signature) & COMPARABLE)
        field = "signature";
    else if (fresh.pawnKingKey != child.pawnKingKey)
        field = "pawn_king_key";
    else if (fresh.occupied != child.occupied || fresh.occupiedRanks != child.occupiedRanks ||
             fresh.occupiedDiagA != child.occupiedDiagA ||
             fresh.occupiedDiagB != child.occupiedDiagB)
        field = "occupancy";
    else if (std::memcmp(fresh.bitboards, child.bitboards, sizeof fresh.bitboards))
        field = "bitboards";
    else if (fresh.checker != child.checker)
        field = "checker";
    else if (fresh.kingSquare[0] != child.kingSquare[0] ||
             fresh.kingSquare[1] != child.kingSquare[1])
        field = "king_square";
    if (!field) return;
    std::fprintf(stderr, "zuva: position check failed on %s after %s in %s\n", field,
                 MoveText(m).c_str(), ToFen(parent).c_str());
    std::abort();
}

}  // namespace zuva::board
