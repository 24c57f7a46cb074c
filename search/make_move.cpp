#include "search/make_move.h"

#include <bit>

#include "board/make_move_for.h"
#include "search/move_marks.h"
#include "search/node_flags.h"

namespace zuva::search {

namespace {

// The counters as one word: a ply down is the ply one up and the depth one down, unless the
// move is extended. The depth is the word's highest byte, so its borrow leaves the word, and the
// ply stays far below 255, so it carries into nothing.
constexpr std::uint32_t Word(PlyCounters c) {
    return std::bit_cast<std::uint32_t>(c);
}
static_assert(std::endian::native == std::endian::little);
constexpr std::uint32_t kPlyStep =
    Word({.saved_depth = 0, .clock_at_root = 0, .ply = 1, .depth = 0});
constexpr std::uint32_t kDepthStep =
    Word({.saved_depth = 0, .clock_at_root = 0, .ply = 0, .depth = 1});
constexpr std::uint32_t kRootClock =
    Word({.saved_depth = 0, .clock_at_root = 0xFF, .ply = 0, .depth = 0});
static_assert(kDepthStep == 1u << 24 && kFrameCount < 255);

// The board's move for one colour, then the node's side of it.
template <int Us>
PlyFrame& MakeMoveAs(PlyFrame& frame, board::Move m) {
    PlyFrame& c = *(&frame + 1);
    const std::uint8_t extend_if =
        board::ToOf(m) == board::ToOf(frame.last_move) ? EXTEND_RECAPTURE : EXTEND_OTHERS;
    const board::MoveFacts facts = board::MakeMoveAs<Us>(frame, c, m);
    std::uint32_t counters = Word(frame) + kPlyStep;
    if (!(ReadShared(frame.node_flags) & extend_if)) counters -= kDepthStep;
    // The root's clock lapses with the halfmove clock.
    if (c.halfmove_clock == 0) counters &= ~kRootClock;
    static_cast<PlyCounters&>(c) = std::bit_cast<PlyCounters>(counters);
    c.node_flags = facts.equal_trade ? EXTEND_RECAPTURE : 0;
    c.child_reduction = 0;
    if (facts.promotion || c.InCheck()) frame.child_reduction = 0;
    c.move_list_end = frame.move_list_end;
    c.split_block = frame.split_block;
    c.thread_block = frame.thread_block;
    *OwnerOf(frame).KeyAtPly(c.ply) = c.key;
    return c;
}

}  // namespace

PlyFrame& MakeMove(PlyFrame& frame, board::Move m) {
    return board::ColourOf(frame.board[board::FromOf(m)]) == board::kWhite
               ? MakeMoveAs<board::kWhite>(frame, m)
               : MakeMoveAs<board::kBlack>(frame, m);
}

PlyFrame& MakeNullMove(PlyFrame& p, std::int8_t depth) {
    PlyFrame& n = *(&p + 1);
    if (p.thread_index == 0) WriteCurrentLine(p, 0);
    static_cast<board::Position&>(n) = p;  // the key too: the side to move enters at probe time
    n.state = p.state & ~board::kEnPassantPossible;
    n.side = p.side ^ 1;
    n.checker = board::kNoChecker;
    n.halfmove_clock = p.halfmove_clock + 1;
    const board::Square k = p.king_square[p.side];
    n.last_move = board::EncodeMove(k, k) | kNullFlags;
    n.material_score = -p.material_score;
    for (int i = 0; i < eval::kEvalTermCount; ++i) n.eval_terms[i] = -p.eval_terms[i];
    n.move_list_end = p.move_list_end;
    n.split_block = p.split_block;
    n.thread_block = p.thread_block;
    n.clock_at_root = p.clock_at_root;
    n.saved_depth = p.saved_depth;
    n.ply = p.ply + 1;
    *OwnerOf(n).KeyAtPly(n.ply) = *OwnerOf(p).KeyAtPly(p.ply);
    n.node_flags = 0;
    n.depth = depth;
    n.child_reduction = 0;
    return n;
}

}  // namespace zuva::search
