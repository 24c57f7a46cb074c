/*
 * Builds the root's move list in thread 0's first frame and move buffer. The root position is
 * refreshed, copied in and evaluated; then each generated move is made on a child frame, dropped
 * if it leaves the king in check, and scored. Sorting and exclusion work on parallel move and
 * score arrays, so entries must move in both together.
 */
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
    // Only the Position part is copied; the frame's other fields keep their old values unless set
    // below.
    static_cast<Position&>(r) = root.position;
    std::copy(std::begin(root.keys), std::end(root.keys), thread0.keyHistory);
    r.moveListEnd = thread0.moves;
    r.hashMove = 0;
    r.ply = 0;
    r.alpha = NO_SCORE;
    r.beta = MATE_VALUE;
}

void PrepareRoot(ThreadFrames& thread0, RootState& root, RootMoveList& list, eval::PawnTable pawns,
                 const HistoryTable& history) {
    RefreshRoot(root);
    LoadRoot(thread0, root);
    PlyFrame& r = thread0.Root();
    // The root's terms as a child of its (absent) parent: the view of the side not to move.
    eval::EvalFrame work[2];
    eval::EvaluateStatic(r, work, pawns);
    for (int i = 0; i < eval::EVAL_TERM_COUNT; ++i) r.evalTerms[i] = work[1].evalTerms[i];

    MoveList all = GenerateAll(r, ListStart(r), history);
    const bool inCheck = r.InCheck();
    // Survivors are packed in place: out[n] never passes p, because n counts only moves already
    // read.
    Move* out = all.begin;
    int n = 0;
    for (Move* p = all.begin; p < all.end && n < MAX_ROOT_MOVES; ++p) {
        const Move m = *p & NO_KEY_MASK;
        // Testing the king only after the move could let castling out of check through.
        if (inCheck && KindOf(m) == CASTLING) continue;
        PlyFrame& child = MakeMove(r, m);
        if (LeftKingInCheck(child)) continue;
        list.scores[n] = EvaluateChild(r, child, pawns);
        out[n++] = m;
    }
    list.moves = all.begin;
    list.count = n;
    r.moveListEnd = all.begin + n;
}

// The strict comparison also ends the loop: equal neighbours would otherwise swap on every pass.
// Scores 10, 30, 20 become 30, 20, 10.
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
                     int excludedCount) {
    for (int e = 0; e < excludedCount; ++e) {
        // kept never exceeds i, so each pass can pack both arrays in place; an excluded move that
        // is absent leaves count unchanged.
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            if ((moves[i] & NO_KEY_MASK) == (excluded[e] & NO_KEY_MASK))
                continue;  // from, to, flags
            moves[kept] = moves[i];
            scores[kept] = scores[i];
            ++kept;
        }
        count = kept;
    }
    return count;
}

}  // namespace zuva::search
