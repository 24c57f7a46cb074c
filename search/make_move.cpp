#include "search/make_move.h"

namespace zuva::search {

using board::Move;

PlyFrame& MakeNullMove(PlyFrame& p, std::int8_t depth) {
    PlyFrame& n = *(&p + 1);
    if (p.thread_index == 0) WriteCurrentLine(p, 0);
    static_cast<board::Position&>(n) = p;  // the key too: the side to move enters at probe time
    n.state = p.state & ~board::kEnPassantPossible;
    n.side = p.side ^ 1;
    n.checker = board::kNoChecker;
    n.halfmove_clock = p.halfmove_clock + 1;
    const board::Square k = p.king_square[p.side];
    n.last_move = board::EncodeMove(k, k) | board::kNullFlags;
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

void WriteCurrentLine(PlyFrame& f, Move m) {
    ThreadFrames& owner = OwnerOf(f);
    owner.current_line[f.ply].store(m, std::memory_order_relaxed);
    owner.current_line[f.ply + 1].store(kLineEndMarker, std::memory_order_relaxed);
}

}  // namespace zuva::search
