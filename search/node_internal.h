// Pieces of the node shared by its files: the node body, quiescence and selectivity.
#pragma once

#include <cstdint>

#include "board/history.h"
#include "board/material.h"
#include "board/movegen.h"
#include "search/context.h"
#include "search/frame.h"
#include "search/node.h"
#include "search/node_flags.h"
#include "search/scores.h"

namespace zuva::search::detail {

using board::Move;
using eval::ESTIMATE_TERM;
using eval::MATERIAL_TERM;
using eval::PAWN_TERM;
using eval::RESULT_TERM;

// How a step of the node ends.
enum class Flow {
    Continue,  // go on with the next step
    Cutoff,    // a merge failed high: bestMove cut, finish through OnCutoff
    Finish,    // go to FinishNode
    Return,    // the node's result is ready (already from the caller's view)
    Abort,
};

inline PlyFrame& Parent(PlyFrame& c) {
    return *(&c - 1);
}
inline PlyFrame& Child(PlyFrame& c) {
    return *(&c + 1);
}
inline bool IsCapture(const PlyFrame& c, Move m) {
    return c.board[board::ToOf(m)] != 0;
}
inline bool Uncounted(Move lastMove) {
    return (lastMove & UNCOUNTED_MARK) == UNCOUNTED_MARK;
}
// Passed-pawn push or null move: no null move, ProbCut or losing-move test after it.
inline bool QuietFollowUp(Move lastMove) {
    return (lastMove & (board::PASSED_PAWN_PUSH | board::NULL_MARK)) != 0;
}
// A null move's flags byte is exactly NULL_FLAGS; UNCOUNTED_MARK also sets bit 18, so test the
// whole byte.
inline bool IsNullLastMove(Move lastMove) {
    return board::FlagsOf(lastMove) == board::FlagsOf(NULL_FLAGS);
}

// Counts from the material signature.
inline int Men(const PlyFrame& f) {
    return board::MenOf(f.signature);
}
inline int Pawns(const PlyFrame& f) {
    return board::PawnsOf(f.signature);
}
inline int Pieces(const PlyFrame& f, int colour) {
    return board::PiecesOf(f.signature, colour);
}

// The search's margin for a frame: LAZY_MARGIN entry marginIndex + 1, held at the last entry.
std::int32_t SearchMargin(const PlyFrame& c);

// The node exit: killers, store, mate distance, negation. Returns the caller's view.
std::int32_t FinishNode(PlyFrame& c);
// Exit without store or killers: mate distance and negation of score.
inline std::int32_t EndNode(std::int32_t score) {
    return -MateDistanceStep(score);
}
// Ends the node with score s as a fail-high without killers: store, then the mate-distance step
// and the negation of EndNode.
std::int32_t EndWithFailHigh(PlyFrame& c, std::int32_t s);
// After a cutoff by c.best_move: history, the singular test, or FinishNode.
std::int32_t OnCutoff(PlyFrame& c);
// The time poll of thread 0, then FinishNode.
std::int32_t PollAndFinish(PlyFrame& c);

// The shared inner loops: each searches with MERGE_BY_CALLER clear, so every child merges
// itself; they stop at a cutoff or an abort.
Flow SearchHashMove(PlyFrame& c);
template <typename Skip>
Flow SearchPickedMoves(PlyFrame& c, Skip skip);
inline Flow SearchPickedMoves(PlyFrame& c) {
    return SearchPickedMoves(c, [](Move) { return false; });
}

// Quiescence, entered with the stand-pat score `e` (the view of the side that just moved). The
// stand pat is tested inline: most quiescence nodes end with it, and need no call.
std::int32_t QuiescenceAboveStandPat(PlyFrame& c, std::int32_t e, std::int32_t parentAlpha);
inline std::int32_t Quiescence(PlyFrame& c, std::int32_t e) {
    const std::int32_t parentAlpha = ReadShared(Parent(c).alpha);
    if (e <= parentAlpha) return e;  // stand pat: the caller's merge only raises its best
    return QuiescenceAboveStandPat(c, e, parentAlpha);
}
std::int32_t QuiescenceDepthZero(PlyFrame& c, std::int32_t e);  // after the stand pat
// Delta pruning of capture m: its bar is the node's base (DeltaBase, the same for every capture
// of the node, taken once) plus the victim's value. Raises best to the bar of a pruned move.
constexpr std::int32_t NO_DELTA_PRUNING = 1 << 24;  // a base no bar reaches alpha from
std::int32_t DeltaBase(const PlyFrame& c);
bool DeltaPrune(PlyFrame& c, Move m, std::int32_t base);
inline bool DeltaPrune(PlyFrame& c, Move m) {
    return DeltaPrune(c, m, DeltaBase(c));
}

// Full-width search, from setting the window on (the null-move search enters here too).
std::int32_t FullWidth(PlyFrame& c, int d);

// Selectivity steps.
Flow NullMoveStep(PlyFrame& c, int d, std::int32_t& result);
Flow ProbCut(PlyFrame& c);
void LosingMoveTest(PlyFrame& c);
Flow NodeFutility(PlyFrame& c, int d);
Flow OrderingPreSearch(PlyFrame& c, int d);
Flow SingularTest(PlyFrame& c);

// The thread's shared history table.
inline board::HistoryTable& HistoryOf(const PlyFrame& c) {
    return *ContextOf(c).history;
}

// One of the board's generators on the node's own move list: the hash move left out, the
// killers keyed.
using Generator = board::MoveList (*)(const board::Position&, Move*, const board::HistoryTable&,
                                      board::ShortMove, board::ShortMove, board::ShortMove);
inline board::MoveList Generate(PlyFrame& c, Generator generate,
                                const board::HistoryTable& history) {
    const board::MoveList list = generate(c, ListStart(c), history, board::ShortMove(c.hashMove),
                                          board::ShortMove(c.killer1), c.killer2);
    c.moveListEnd = list.end;
    return list;
}

template <typename Skip>
Flow SearchPickedMoves(PlyFrame& c, Skip skip) {
    Move* start = ListStart(c);
    while (c.moveListEnd > start) {
        const Move m = board::PickBest(start, c.moveListEnd);
        if (skip(m)) continue;
        const Move plain = m & ~MERGE_BY_CALLER;
        if (SearchMove(c, plain) == ABORT_VALUE) return Flow::Abort;
        if (c.nodeFlags & FAIL_HIGH) return Flow::Cutoff;
    }
    return Flow::Continue;
}

}  // namespace zuva::search::detail
