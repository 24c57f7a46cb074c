/*
 * Turns an engine position into probe arguments, passes them to the active back end and converts a
 * found result into a search score. ProbeTablebase runs these steps in that order, and the one
 * piece of shared state is the atomic hit counter. A position that is not found leaves both the
 * score and the counter as they were.
 */
#include "tablebases/probe.h"

#include <atomic>

#include "tablebases/tablebase_access.h"

namespace zuva::tablebases {

namespace {

// Counted by every search thread; a relaxed add is all the reports need.
std::atomic<std::int32_t> Hits{0};

}  // namespace

ProbeArguments ProbeArgumentsOf(const board::Position& f) {
    ProbeArguments a;
    for (int sq = 0; sq < 64; ++sq) {
        const board::PieceCode p = f.board[sq];
        if (p == board::EMPTY) continue;
        const int colour = board::ColourOf(p);
        std::int32_t* list = colour == board::WHITE ? a.white : a.black;
        if (board::TypeOf(p) == board::KING) {
            list[0] = RankMajor(sq);
            continue;
        }
        const int group = board::TypeOf(p) / 2 - 1;  // pawn 0 .. queen 4
        std::int32_t& count = a.counts[colour * 5 + group];
        // A fifth man of one kind has no slot; no table covers such material anyway.
        if (count < 4) list[ListSlot(group, count)] = RankMajor(sq);
        // The count goes on past four, so that FillSide in the internal prober sees the surplus
        // and refuses the position instead of probing without the fifth man.
        ++count;
    }
    a.side = f.side;
    const board::Move last = f.lastMove;
    // The midpoint is the square passed over: e2 is 33 and e4 is 35 in the engine's file-major
    // numbering, so 34 is e3, which RankMajor turns into 20.
    if (board::KindOf(last) == board::DOUBLE_PUSH && !board::IsNullMove(last))
        a.enPassant = RankMajor((board::FromOf(last) + board::ToOf(last)) / 2);
    return a;
}

std::int32_t ScoreOfResult(std::int32_t r) {
    if (r == 0) return 0;
    // For r < 0 the product is negative, so r = -1, already mated, lies one MATE_STEP above
    // NO_SCORE.
    return r > 0 ? board::MATE_VALUE - board::MATE_STEP * r
                 : board::NO_SCORE - board::MATE_STEP * r;
}

bool ProbeTablebase(const board::Position& f, std::int32_t& score) {
    const ProbeArguments a = ProbeArgumentsOf(f);
    std::int32_t result = 0;
    if (!ActiveProbe()(a.counts, a.white, a.black, a.side, a.enPassant, &result)) return false;
    Hits.fetch_add(1, std::memory_order_relaxed);
    score = ScoreOfResult(result);
    return true;
}

std::int32_t TablebaseHits() {
    return Hits.load(std::memory_order_relaxed);
}

void ResetTablebaseHits() {
    Hits.store(0, std::memory_order_relaxed);
}

}  // namespace zuva::tablebases
