#include "board/perft.h"

#include <vector>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"

namespace zuva::board {

namespace {

// The side to move's men that stand alone between their king and an enemy slider on its line.
Bitboard PinnedMen(const Position& f) {
    const int us = f.side, them = us ^ 1;
    const Bitboard* b = f.bitboards;
    const Square k = f.kingSquare[us];
    Bitboard pinners = (RookRays[k] & (b[ROOK | them] | b[QUEEN | them])) |
                       (BishopRays[k] & (b[BISHOP | them] | b[QUEEN | them]));
    Bitboard pinned = 0;
    while (pinners) {
        Bitboard between = Between[PopLowest(pinners)][k] & f.occupied;
        if (between && !(between & (between - 1))) pinned |= between & b[us];
    }
    return pinned;
}

// Legality of pseudo-legal moves from the pins, found once per node. The generators give only
// check-resolving moves in check, so a move that is no king move and no en passant capture is
// legal unless its man is pinned and leaves the pin's line.
struct Legality {
    const Position& f;
    const Bitboard pinned = PinnedMen(f);
    const Square king = f.kingSquare[f.side];

    // King moves and en passant captures: the pins alone cannot tell.
    bool NeedsFullTest(Move m) const { return FromOf(m) == king || KindOf(m) == EN_PASSANT; }
    bool LeavesPin(Move m) const {
        const Square from = FromOf(m);
        return (pinned & SquareBit[from]) &&
               DirectionIndex[ToOf(m)][king] != DirectionIndex[from][king];
    }
    // A king move when not in check (castling too: the generator tested the square passed
    // over) is legal when its target is not attacked. The king may stay on its square for the
    // test: a slider whose line to the target ran through it would be giving check.
    bool KingMoveSafe(Move m) const { return !IsAttacked(f, ToOf(m), f.side ^ 1); }
};

std::uint64_t CountLegal(const Position& f, Position& child, const MoveList& list) {
    const Legality legal{f};
    const bool inCheck = f.InCheck();
    std::uint64_t count = 0;
    for (Move* m = list.begin; m < list.end; ++m) {
        if (!legal.NeedsFullTest(*m)) {
            count += !legal.LeavesPin(*m);
        } else if (FromOf(*m) == legal.king && !inCheck) {
            count += legal.KingMoveSafe(*m);
        } else {
            MakeMove(f, child, *m);
            count += !LeftKingInCheck(child);
        }
    }
    return count;
}

}  // namespace

std::uint64_t Perft(Position* line, int depth, const HistoryTable& history, PerftLeaves leaves) {
    if (depth <= 0) return 1;
    const Position& f = line[0];
    Position& child = line[1];
    Move moves[MAX_MOVES];
    MoveList list =
        f.InCheck() ? GenerateEvasions(f, moves, history) : GenerateAll(f, moves, history);
    if (leaves == PerftLeaves::Made) {
        std::uint64_t count = 0;
        for (Move* m = list.begin; m < list.end; ++m) {
            MakeMove(f, child, *m);
            if (!LeftKingInCheck(child)) count += Perft(line + 1, depth - 1, history, leaves);
        }
        return count;
    }
    if (depth == 1) return CountLegal(f, child, list);
    const Legality legal{f};
    std::uint64_t count = 0;
    for (Move* m = list.begin; m < list.end; ++m) {
        const bool fullTest = legal.NeedsFullTest(*m);
        if (!fullTest && legal.LeavesPin(*m)) continue;
        MakeMove(f, child, *m);
        if (fullTest && LeftKingInCheck(child)) continue;
        count += Perft(line + 1, depth - 1, history, leaves);
    }
    return count;
}

std::uint64_t Perft(const Position& p, int depth, const HistoryTable& history, PerftLeaves leaves) {
    std::vector<Position> line(std::size_t(depth > 0 ? depth + 1 : 1));
    line[0] = p;
    return Perft(line.data(), depth, history, leaves);
}

}  // namespace zuva::board
