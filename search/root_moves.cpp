#include "search/root_moves.h"

#include <algorithm>
#include <iterator>

#include "board/attacks.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/evaluation.h"
#include "search/make_move.h"

namespace zuva::search {

using namespace board;

void LoadRoot(ThreadFrames& thread0, const RootState& root) {
    PlyFrame& r = thread0.Root();
    static_cast<Position&>(r) = root.position;
    std::copy(std::begin(root.keys), std::end(root.keys), thread0.key_history);
    r.move_list_end = thread0.moves;
    r.hash_move = 0;
    r.ply = 0;
    r.alpha = kNoScore;
    r.beta = kMateValue;
}

void PrepareRoot(ThreadFrames& thread0, RootState& root, RootMoveList& list, eval::PawnTable pawns,
                 const HistoryTable& history) {
    RefreshRoot(root);
    LoadRoot(thread0, root);
    PlyFrame& r = thread0.Root();
    // The root's terms as a child of its (absent) parent: the view of the side not to move.
    eval::EvalFrame work[2];
    eval::EvaluateStatic(r, work, pawns);
    for (int i = 0; i < eval::kEvalTermCount; ++i) r.eval_terms[i] = work[1].eval_terms[i];

    MoveList all = GenerateAll(r, ListStart(r), history);
    const bool in_check = r.InCheck();
    Move* out = all.begin;
    int n = 0;
    for (Move* p = all.begin; p < all.end && n < kMaxRootMoves; ++p) {
        const Move m = *p & kNoKeyMask;
        if (in_check && KindOf(m) == kCastling) continue;
        PlyFrame& child = MakeMove(r, m);
        if (LeftKingInCheck(child)) continue;
        list.scores[n] = EvaluateChild(r, child, pawns);
        out[n++] = m;
    }
    list.moves = all.begin;
    list.count = n;
    r.move_list_end = all.begin + n;
}

void SortRootMoves(Move* moves, std::int32_t* scores, int count) {
    // Bubble sort: neighbours swap only when the later score is strictly higher.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < count; ++i)
            if (scores[i + 1] > scores[i]) {
                std::swap(scores[i], scores[i + 1]);
                std::swap(moves[i], moves[i + 1]);
                swapped = true;
            }
    }
}

int ExcludeRootMoves(Move* moves, std::int32_t* scores, int count, const Move* excluded,
                     int excluded_count) {
    for (int e = 0; e < excluded_count; ++e) {
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            if ((moves[i] & kNoKeyMask) == (excluded[e] & kNoKeyMask)) continue;  // from, to, flags
            moves[kept] = moves[i];
            scores[kept] = scores[i];
            ++kept;
        }
        count = kept;
    }
    return count;
}

}  // namespace zuva::search
