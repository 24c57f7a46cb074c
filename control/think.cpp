/*
 * Drives one search from the prepared root moves to the final report. Think runs one pass or more;
 * a pass deepens iteration by iteration, and each iteration hands the sorted root moves to the
 * search core one at a time, in a single-line or a multi-line loop. Scores flow back into
 * rootScores_, which orders the next iteration, and into bestScore_, from which the reported lines
 * are built. Reset must come before Think, since it sets the line count, the start time and the
 * opening values of the kept scores. Other threads reach a running search through the control
 * flags and the atomic members.
 */
#include "control/think.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/movegen.h"
#include "control/search_core.h"
#include "platform/platform.h"
#include "search/move_marks.h"
#include "search/root_moves.h"
#include "search/scores.h"

namespace zuva::control {

using namespace board;
using search::MERGE_BY_CALLER;
using search::PlyFrame;

namespace {

using search::MATE_SCORE_LIMIT;
using search::MATE_STEP;
using search::MATE_VALUE;
using search::NO_SCORE;
// Beyond it a score is reported as a mate distance.
constexpr std::int32_t MATE_REPORT_LIMIT = 20480;
// Aspiration: the first window reaches this far either side of the last iteration's score;
// each fail high of the first move doubles the step, and past the widest step beta opens.
// Later moves that fail high over their null window start again from the later step.
constexpr std::int32_t ASPIRATION_FIRST_STEP = 72;
constexpr std::int32_t ASPIRATION_LATER_STEP = 40;
constexpr std::int32_t ASPIRATION_WIDEST_STEP = 160;
// Multi-line: the window around the kept lines' scores.
constexpr std::int32_t MULTI_LINE_MARGIN = 64;
// Bits of rootFlags_, which record how the windows of the current iteration have failed so far.
constexpr std::uint8_t FAILED_LOW = 1, FAILED_HIGH = 2;
constexpr std::uint8_t BOUND_RAISED = 10, BOUND_FINAL = 8;
// From this iteration on a new line goes out at once, and the root-move reports begin.
constexpr int FULL_REPORT_DEPTH = 9;
// Report timings, in ms since the search started: a short search stays quiet, so a GUI is not
// flooded with lines for a move it gets within a fraction of a second.
// A new iteration's depth is announced only after this long.
constexpr std::int32_t DEPTH_REPORT_AFTER_MS = 200;
// A principal variation held back goes out at the end of its iteration after this long.
constexpr std::int32_t HELD_LINE_SENT_AFTER_MS = 250;
// Until this long, a principal variation below FULL_REPORT_DEPTH is held back: the next
// iteration's line often follows within milliseconds and replaces it.
constexpr std::int32_t HOLD_LINE_UNTIL_MS = 351;
// The move being searched is reported only after this long and past this depth: before,
// moves change too fast to be read.
constexpr std::int32_t CURRENT_MOVE_AFTER_MS = 950;
constexpr int CURRENT_MOVE_AFTER_DEPTH = 6;
// The deepest selective depth a report carries.
constexpr int MAX_REPORTED_DEPTH = 99;

}  // namespace

// Mate scores ignore the contempt c; all others have it subtracted. 256 internal units make 100
// centipawns, and the added 128 rounds to nearest: s = 128 with c = 0 gives 12928 >> 8 = 50.
ScoreValue ConvertScore(std::int32_t s, std::int32_t c) {
    if (s > MATE_REPORT_LIMIT) return {(MATE_VALUE - s) / MATE_STEP, ScoreKind::Mate};
    if (s < -MATE_REPORT_LIMIT) return {(-MATE_VALUE - s) / MATE_STEP, ScoreKind::Mate};
    ScoreValue v{0, ScoreKind::Centipawns};
    if (s != 0) v.value = static_cast<std::int32_t>(((std::int64_t(s) - c) * 100 + 128) >> 8);
    // A small advantage must not read as a dead draw: s = 1 with c = 0 rounds to 0 and is reported
    // as 1, s = -1 as -1. A score of exactly 0 stays 0 whatever the contempt.
    if (v.value == 0 && s != 0 && s != c) v.value = s > c ? 1 : -1;
    return v;
}

void ThinkDriver::Reset(const TimeControl& request, std::uint32_t reportStartMs) {
    lines_ = std::max(request.lines, 1);
    rootMoveReports_ = request.rootMoveReports;
    reportBounds_ = request.scoreBounds;
    // Moves beyond the array's 256 places are dropped; a count of 0 later means that there is no
    // restriction.
    searchMoveCount_ =
        static_cast<int>(std::min(request.searchMoves.size(), std::size(searchMoves_)));
    std::copy_n(request.searchMoves.begin(), searchMoveCount_, searchMoves_);
    reportStart_ = reportStartMs;
    rootMoveCount_.store(0, std::memory_order_relaxed);
    passCount_.store(0, std::memory_order_relaxed);
    researchRequested_.store(false, std::memory_order_relaxed);
    SetIterationDepth(0);
    maxDepthReached_ = 0;
    reportPending_ = 0;
    // These extremes leave the first multi-line window fully open: the margins are added and then
    // clamped to NO_SCORE and MATE_VALUE.
    worstKeptScore_ = NO_SCORE;
    bestKeptScore_ = MATE_VALUE;
    principalVariation_[0] = 0;
    scoreBound_ = ScoreBound::Exact;
    SetFailLowThis(false);
    SetFailLowLast(false);
}

std::int32_t ThinkDriver::SinceStart() const {
    // Only the low 32 bits of the difference count, so a tick counter that wraps during the search
    // still gives the right span.
    return static_cast<std::int32_t>(platform::TickCount() - reportStart_);
}

void ThinkDriver::ExcludeBestMove() {
    // With a single root move in the first pass there is no other move to turn to, so the command
    // is ignored.
    if (rootMoveCount_.load(std::memory_order_relaxed) <= 1 && PassCount() <= 0) return;
    // The request first, then the stop: the pass that ends must see it.
    researchRequested_.store(true, std::memory_order_relaxed);
    flags_.SetRun(RUN_STOP);
    core::StopSplitPoints();
}

void ThinkDriver::Think(ReportSink& sink) {
    sink_ = &sink;
    clock_.Start(platform::TickCount());
    principalVariation_[0] = 0;
    // BeginSearch sets rootMoves_ and fills rootScores_ before KeepSearchMoves filters both, so
    // the count stored is that of the moves really searched.
    rootMoveCount_.store(KeepSearchMoves(core::BeginSearch(rootMoves_, rootScores_)),
                         std::memory_order_relaxed);
    if (rootMoveCount_.load(std::memory_order_relaxed) == 0 || flags_.Run(RUN_STOP)) return;
    passCount_.store(0, std::memory_order_relaxed);
    do {
        RunPass();
    } while (researchRequested_.load(std::memory_order_relaxed));
}

// One full deepening run over the root moves left after the exclusions. The caller repeats it for
// as long as researchRequested_ is set when it ends.
void ThinkDriver::RunPass() {
    ApplyExclusions();
    materialBalance_ = -core::GetRootState().material;
    // The first iteration has no earlier score, so its aspiration window is centred on the
    // material balance.
    bestScore_ = materialBalance_;
    researchRequested_.store(false, std::memory_order_relaxed);
    mateMemory_ = false;
    core::StartHelpers();
    for (int d = 1; d <= clock_.MaxIterations() && !flags_.Stopped(); ++d)
        if (!Iterate(d)) break;
    passCount_.fetch_add(1, std::memory_order_relaxed);
    // The order matters: the stop bit ends the helpers' work, the wait sees them finished, and
    // only then is the bit cleared. Cleared earlier, a helper could miss it; left set, the next
    // pass would start no helpers.
    flags_.SetRun(RUN_STOP);
    core::StopSplitPoints();
    core::WaitForHelpers();
    flags_.ClearRun(RUN_STOP);
}

// Pass n excludes the best moves of the n passes before it. The best move of the pass just ended
// is found by sorting, and is kept at index n of excludedMoves_, so index 0 is unused.
void ThinkDriver::ApplyExclusions() {
    const int pass = PassCount();
    if (pass == 0) return;
    int count = rootMoveCount_.load(std::memory_order_relaxed);
    if (count <= 1 && pass == 1) {
        passCount_.store(0, std::memory_order_relaxed);
        return;
    }
    search::SortRootMoves(rootMoves_, rootScores_, count);
    if (pass < 256) excludedMoves_[pass] = rootMoves_[0];
    principalVariation_[0] = 0;
    // This rebuilds the full root list, so the moves excluded for earlier passes are back in it
    // and all of them have to be taken out again below.
    count = KeepSearchMoves(core::BeginSearch(rootMoves_, rootScores_));
    rootMoveCount_.store(count, std::memory_order_relaxed);
    // Every move has had its turn, so the cycle starts over with the full list. With 3 root moves,
    // passes 1 and 2 leave two moves and one; pass 3 finds 3 >= 3 and becomes pass 0.
    if (pass >= count || pass >= 256) {
        passCount_.store(0, std::memory_order_relaxed);
        return;
    }
    count = search::ExcludeRootMoves(rootMoves_, rootScores_, count, excludedMoves_ + 1, pass);
    rootMoveCount_.store(count, std::memory_order_relaxed);
}

bool ThinkDriver::Iterate(int d) {
    const int count = rootMoveCount_.load(std::memory_order_relaxed);
    // The sort needs the scores of the iteration before, so it must precede the fills below that
    // wipe them.
    search::SortRootMoves(rootMoves_, rootScores_, count);
    clock_.SetTimeShift(ComputeTimeShift(bestScore_, materialBalance_));
    if (lines_ == 1)
        std::fill(std::begin(rootScores_), std::end(rootScores_), NO_SCORE);
    else if (d == 1)
        std::fill(std::begin(rootScores_), std::end(rootScores_), bestScore_);
    else if (lines_ < 256)
        std::fill(rootScores_ + lines_, std::end(rootScores_), NO_SCORE);

    if (!flags_.Stopped()) {
        SetIterationDepth(d);
        // Both the depth reached and the current line start afresh, so that RescanMaxDepth does
        // not count plies left from the iteration before.
        maxDepthReached_ = d;
        if (SinceStart() > DEPTH_REPORT_AFTER_MS) sink_->Depth(d, 0);
        for (auto& entry : core::MainThread().currentLine)
            entry.store(search::LINE_EMPTY_FILL, std::memory_order_relaxed);
    }

    if (lines_ > 1)
        MultiLineLoop(d);
    else
        SingleLineLoop(d);

    // End of the iteration.
    if (lines_ == 1) {
        // Bit 1 marks a line that ReportLine held back and no later line has replaced.
        if ((reportPending_ & 1) &&
            (d >= FULL_REPORT_DEPTH || SinceStart() > HELD_LINE_SENT_AFTER_MS)) {
            reportPending_ = 0;
            sink_->SendPrincipalVariation();
        }
    } else if (d < FULL_REPORT_DEPTH && sink_->MultiLineListHasEntries()) {
        sink_->SendMultiLineList();
    }
    if (rootMoveReports_ && sink_->RootMoveListHasEntries()) sink_->SendRootMoveList();

    // Checked only after the reports above, so that a stopped iteration still delivers the lines
    // it found.
    if (flags_.Stopped()) return false;

    // With several lines, the best and the worst kept score must both be mates for the same side;
    // otherwise some line can still gain from more depth.
    const bool mate =
        lines_ == 1 ? (bestScore_ > MATE_SCORE_LIMIT || bestScore_ < -MATE_SCORE_LIMIT)
                    : ((worstKeptScore_ > MATE_SCORE_LIMIT && bestKeptScore_ > MATE_SCORE_LIMIT) ||
                       (worstKeptScore_ < -MATE_SCORE_LIMIT && bestKeptScore_ < -MATE_SCORE_LIMIT));
    if (mate) {
        // A mate ends the search at once from depth 7, but at depths 5 and 6 only when the
        // iteration before found one too. A mate first seen at depth 4 and again at 5 stops there.
        if (d >= 7 || (d >= 5 && mateMemory_)) return false;
        mateMemory_ = true;
    } else {
        mateMemory_ = false;
    }

    const std::int32_t target = clock_.TimeTarget();
    // A forced move needs little thought: depth 13 or a tenth of the target is enough, 300 for a
    // target of 3000. While pondering or without a time limit the search goes on and only notes
    // that the budget is spent. Later passes are exempt, because there a single move may be left
    // merely through exclusions.
    if (PassCount() == 0 && count <= 1 && (d >= 13 || clock_.CheckTime(target / 10))) {
        if (flags_.Run(RUN_PONDER) || flags_.Limit(LIMIT_NO_TIME))
            flags_.SetLimit(LIMIT_BUDGET_SPENT);
        else
            return false;
    }
    // A new iteration is not begun once half the target is used, since it would be unlikely to
    // finish.
    if (clock_.CheckTime(target / 2)) return false;
    return !flags_.Run(RUN_STOP);
}

int ThinkDriver::KeepSearchMoves(int count) {
    if (searchMoveCount_ == 0) return count;
    auto requested = [&](Move m) {
        // The kind is read from the generated move, so castling or an en passant capture matches
        // by its squares alone, while each promotion piece has to be named.
        const bool promotion = KindOf(m) >= PROMOTE_QUEEN;
        for (int j = 0; j < searchMoveCount_; ++j) {
            const Move r = searchMoves_[j];
            if (FromOf(r) == FromOf(m) && ToOf(r) == ToOf(m) &&
                (!promotion || KindOf(r) == KindOf(m)))
                return true;
        }
        return false;
    };
    // Moves and scores are compacted together, in their old order. kept never exceeds i, so no
    // unread entry is overwritten, and without a match nothing is written and the full list stays
    // intact.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (!requested(rootMoves_[i])) continue;
        rootMoves_[kept] = rootMoves_[i];
        rootScores_[kept] = rootScores_[i];
        ++kept;
    }
    // None of them legal here: the restriction cannot be met, and every move is searched.
    if (kept == 0) return count;
    return kept;
}

// Gives the root frame its starting evaluation before each move. The contempt is rounded down to a
// multiple of 8, so 29 counts as 24 and -5 as -8. The list entry itself keeps its key bits; only
// the returned copy is masked.
Move ThinkDriver::FetchRootMove(int i) {
    PlyFrame& root = core::MainThread().Root();
    const std::int32_t baseline =
        core::GetRootState().material - (clock_.ContemptInEffect() & ~std::int32_t(7));
    root.materialScore = baseline;
    for (std::int32_t& term : root.evalTerms) term = baseline;
    return (rootMoves_[i] & NO_KEY_MASK) | MERGE_BY_CALLER;
}

// Searches the first move in a window around the last score and the others in a null window above
// the best so far. A move is searched again with a moved window until its score fits or a stop
// rule applies. An abort returns the last score recorded.
std::int32_t ThinkDriver::SingleLineLoop(int d) {
    if (flags_.Stopped()) return bestScore_;
    if (d == 1) {
        SetFailLowThis(false);
        SetFailLowLast(false);
    } else {
        // The fail-low mark moves on to the last iteration before it is cleared; the time check
        // after a fail high reads both.
        const bool was = FailLowThisIteration();
        SetFailLowLast(was);
        SetFailLowThis(false);
        if (was) clock_.LowerTimeShift();
    }
    PlyFrame& root = core::MainThread().Root();
    root.depth = static_cast<std::int8_t>(d);
    root.movesCounted = 0;
    root.childReduction = 0;
    // A last score of 100 gives the window 28 to 172.
    root.alpha = std::max(bestScore_ - ASPIRATION_FIRST_STEP, NO_SCORE);
    root.beta = std::min(bestScore_ + ASPIRATION_FIRST_STEP, MATE_VALUE);
    aspirationDelta_ = ASPIRATION_FIRST_STEP;
    rootFlags_ = 0;
    const std::int32_t target = clock_.TimeTarget(), maximum = clock_.TimeMaximum();
    const int count = rootMoveCount_.load(std::memory_order_relaxed);

    for (rootMoveIndex_ = 0; rootMoveIndex_ < count; ++rootMoveIndex_) {
        const int i = rootMoveIndex_;
        CurrentMoveReport();
        const Move move = FetchRootMove(i);
        for (;;) {
            const std::int32_t score = core::SearchMove(root, move);
            if (score == core::ABORT_VALUE) return bestScore_;
            // Re-searches may only raise the ordering score, which is why the fail-low branch
            // resets the first move's entry.
            if (score > rootScores_[i]) rootScores_[i] = score;
            RootMoveReport(move, score);

            bool raised = score > root.alpha;
            if (!raised) {
                // A later move that does not beat alpha is done. So is a move that failed high and
                // then falls back: the score recorded at the fail high stands.
                if (i != 0 || (rootFlags_ & FAILED_HIGH)) break;
                // The window is already as low as it can go. Without this case a first move
                // scoring NO_SCORE would be searched in the same window for ever.
                if (score + 1 == root.beta) {
                    raised = true;
                } else {
                    if (!FailLowThisIteration()) clock_.LowerTimeShift();
                    rootFlags_ |= FAILED_LOW;
                    SetFailLowThis(true);
                    // The first move disappointed, so its true score is sought below. In the
                    // window 28 to 172 a score of 10 leads to a re-search from NO_SCORE to 11.
                    root.beta = score + 1;
                    root.alpha = NO_SCORE;
                    rootScores_[0] = NO_SCORE;
                    RecordBest(score, ScoreBound::Upper);
                    continue;
                }
            }
            root.alpha = score;
            RecordBest(score, score >= root.beta ? ScoreBound::Lower : ScoreBound::Exact);
            core::StoreRootResult(root, score, move, BOUND_RAISED);
            if (score < root.beta) break;
            // A better move is already known here, so when time runs short its lower bound is
            // accepted instead of searching for the exact score. A fail low in this or the last
            // iteration suspends the rule.
            if (!FailLowLastIteration() && !(rootFlags_ & FAILED_LOW) &&
                (clock_.CheckTime(target / 2 * 3) || clock_.CheckTime(maximum / 4 * 3))) {
                core::StoreRootResult(root, bestScore_, root.bestMove, BOUND_FINAL);
                return bestScore_;
            }
            // From a first window of 28 to 172, a score of 180 sets beta to 252, a further 260
            // sets it to 404, and the next fail high opens it. Later moves step by 40, 80 and 160
            // before that.
            root.beta = aspirationDelta_ > ASPIRATION_WIDEST_STEP ? MATE_VALUE
                                                                  : root.alpha + aspirationDelta_;
            rootFlags_ |= FAILED_HIGH;
            aspirationDelta_ *= 2;
        }
        // Null-window scores are only bounds, so a growing deduction keeps the old order among
        // equals: two moves scoring 50 at indices 2 and 5 become 34 and 10. A move that failed
        // high keeps its full score and can rise to the front.
        if (d != 1 && root.alpha != NO_SCORE && !(rootFlags_ & FAILED_HIGH))
            rootScores_[i] -= 8 * i;
        root.beta = root.alpha + 1;
        // FAILED_LOW stays set for the rest of the iteration, so the milder time limits remain
        // suspended and only the maximum can end it between moves.
        rootFlags_ &= ~FAILED_HIGH;
        aspirationDelta_ = ASPIRATION_LATER_STEP;
        if ((!(rootFlags_ & FAILED_LOW) && i >= 10 && clock_.CheckTime(2 * target)) ||
            clock_.CheckTime(maximum))
            return bestScore_;
    }
    core::StoreRootResult(root, bestScore_, root.bestMove, BOUND_FINAL);
    return bestScore_;
}

// The first lines_ moves get a window around the kept scores, so each obtains a score of its own;
// the rest only have to prove that they beat the worst kept line.
std::int32_t ThinkDriver::MultiLineLoop(int d) {
    if (flags_.Stopped()) return bestScore_;
    PlyFrame& root = core::MainThread().Root();
    root.depth = static_cast<std::int8_t>(d);
    rootFlags_ = 0;
    multiBestScore_ = NO_SCORE;
    SetFailLowThis(false);
    SetFailLowLast(false);
    const int count = rootMoveCount_.load(std::memory_order_relaxed);

    for (rootMoveIndex_ = 0; rootMoveIndex_ < count; ++rootMoveIndex_) {
        const int i = rootMoveIndex_;
        CurrentMoveReport();
        const bool kept = i < lines_;
        if (kept) {
            // With kept scores from 20 to 90 the window is -44 to 154, and a move beyond the kept
            // ones gets 20 to 21.
            root.alpha = std::max(worstKeptScore_ - MULTI_LINE_MARGIN, NO_SCORE);
            root.beta = std::min(bestKeptScore_ + MULTI_LINE_MARGIN, MATE_VALUE);
        } else {
            root.alpha = worstKeptScore_;
            root.beta = worstKeptScore_ + 1;
        }
        const Move move = FetchRootMove(i);
        for (;;) {
            const std::int32_t score = core::SearchMove(root, move);
            if (score == core::ABORT_VALUE) return multiBestScore_;
            rootScores_[i] = score;
            if (score <= root.alpha) {
                if (!kept || (rootFlags_ & FAILED_HIGH)) break;
                if (score + 1 != root.beta) {
                    RecordLine(score, ScoreBound::Upper);
                    rootFlags_ |= FAILED_LOW;
                    root.beta = score + 1;
                    root.alpha = NO_SCORE;
                    continue;
                }
            }
            root.alpha = score;
            // After a fail low, a score at or above the narrowed beta is taken as exact and not
            // searched again, which prevents the window from swinging between both sides.
            RecordLine(score, score >= root.beta && !(rootFlags_ & FAILED_LOW) ? ScoreBound::Lower
                                                                               : ScoreBound::Exact);
            core::StoreRootResult(root, score, move, BOUND_RAISED);
            if (score >= root.beta && !(rootFlags_ & FAILED_LOW)) {
                rootFlags_ |= FAILED_HIGH;
                root.alpha = score;
                root.beta = MATE_VALUE;
                continue;
            }
            break;
        }
        // Unlike in the single-line loop both marks are cleared, because each move has its own
        // window and its own right to a re-search.
        rootFlags_ &= ~(FAILED_LOW | FAILED_HIGH);
    }
    core::StoreRootResult(root, multiBestScore_, root.bestMove, BOUND_FINAL);
    return multiBestScore_;
}

void ThinkDriver::RecordBest(std::int32_t score, ScoreBound bound) {
    bestScore_ = score;
    scoreBound_ = bound;
    const Move move = rootMoves_[rootMoveIndex_] & NO_KEY_MASK;
    core::MainThread().Root().bestMove = move;
    BuildPrincipalVariation(move);
    ReportLine();
}

// bestScore_ holds the score of the line just recorded, as BuildLine expects, while
// multiBestScore_ holds the best of the iteration.
void ThinkDriver::RecordLine(std::int32_t score, ScoreBound bound) {
    bestScore_ = score;
    scoreBound_ = bound;
    const Move move = rootMoves_[rootMoveIndex_] & NO_KEY_MASK;
    // The first move always replaces the best, so a re-search after its fail low can correct the
    // bound downwards.
    if (rootMoveIndex_ == 0 || score > multiBestScore_) {
        multiBestScore_ = score;
        core::MainThread().Root().bestMove = move;
    }
    BuildPrincipalVariation(move);
    ReportLine();
}

// Plays the first move and then follows the stored best moves from frame to frame, until none is
// stored, one does not fit the position, or the line is full. The length limit also ends a line
// that repeats positions.
void ThinkDriver::BuildPrincipalVariation(Move first) {
    PlyFrame* f = &core::MakeMove(core::MainThread().Root(), first);
    principalVariation_[0] = first;
    int n = 1;
    while (n < MAX_LINE_MOVES) {
        const Move stored = core::StoredBestMove(*f);
        if (!stored) break;
        Move m = ValidateMove(*f, ShortOf(stored));
        if (!m) break;
        // The validated move takes its promotion kind from the stored one, so an underpromotion
        // survives.
        if (KindOf(stored) >= PROMOTE_QUEEN) m = (m & ~KIND_MASK) | (stored & KIND_MASK);
        PlyFrame& child = core::MakeMove(*f, m);
        if (LeftKingInCheck(child)) break;
        principalVariation_[n++] = m;
        f = &child;
    }
    // The array has one element more than MAX_LINE_MOVES, so the closing zero fits even after a
    // full line.
    principalVariation_[n] = 0;
}

// Walks the current line from the iteration's depth to its first end mark. At depth 10 with
// entries up to ply 17 it yields 18. The result never falls within an iteration; true means that
// it grew.
bool ThinkDriver::RescanMaxDepth() {
    const auto& line = core::MainThread().currentLine;
    int ply = IterationDepth();
    while (ply <= MAX_REPORTED_DEPTH && ply < int(std::size(line)) &&
           !search::IsLineEnd(line[ply].load(std::memory_order_relaxed)))
        ++ply;
    const int reached = std::min(std::max(ply, maxDepthReached_), MAX_REPORTED_DEPTH);
    const bool grew = reached > maxDepthReached_;
    maxDepthReached_ = reached;
    return grew;
}

void ThinkDriver::BuildLine(LineData& line) {
    line = LineData{};
    while (line.moveCount < MAX_LINE_MOVES && principalVariation_[line.moveCount])
        line.moves[line.moveCount] = principalVariation_[line.moveCount], ++line.moveCount;
    line.score = ConvertScore(bestScore_, clock_.ContemptInEffect());
    // The bound travels only to a host that asked for it: for all others the word stays 0.
    line.score.bound = reportBounds_ ? scoreBound_ : ScoreBound::Exact;
    line.timeMs = SinceStart();
    // Must run before maxDepthReached_ is read below.
    RescanMaxDepth();
    line.depth = IterationDepth();
    line.selectiveDepth = maxDepthReached_;
    line.counts = core::GetCounts();
    line.rawScore = bestScore_;
    line.lineDepth = IterationDepth();
}

// The sink receives a single line even when it is held back, so a later one simply replaces it.
// Bit 2 of reportPending_, set by SendFinalReports, overrides the holding.
void ThinkDriver::ReportLine() {
    BuildLine(line_);
    if (lines_ > 1) {
        sink_->AddMultiLine(line_, lines_, bestKeptScore_, worstKeptScore_);
        if (IterationDepth() >= FULL_REPORT_DEPTH) sink_->SendMultiLineList();
        return;
    }
    sink_->SetPrincipalVariation(line_);
    if (SinceStart() < HOLD_LINE_UNTIL_MS && IterationDepth() < FULL_REPORT_DEPTH &&
        !(reportPending_ & 2)) {
        reportPending_ = 1;
    } else {
        reportPending_ = 0;
        sink_->SendPrincipalVariation();
    }
}

void ThinkDriver::CurrentMoveReport() {
    if (flags_.Stopped() || flags_.Run(RUN_STOP)) return;
    if (SinceStart() <= CURRENT_MOVE_AFTER_MS || IterationDepth() <= CURRENT_MOVE_AFTER_DEPTH)
        return;
    if (RescanMaxDepth()) sink_->Depth(IterationDepth(), maxDepthReached_);
    sink_->Count(core::GetCounts());
    sink_->CurrentMove(rootMoveIndex_ + 1, rootMoveCount_.load(std::memory_order_relaxed),
                       rootMoves_[rootMoveIndex_]);
}

void ThinkDriver::RootMoveReport(Move move, std::int32_t score) {
    if (!rootMoveReports_ || IterationDepth() < FULL_REPORT_DEPTH) return;
    LineData line;
    line.moves[line.moveCount++] = move;
    // Read straight after the move's search, while the next frame still holds the reply to it. The
    // squares are checked because the field need not contain a playable move.
    const Move reply = core::MainThread().frames[1].bestMove;
    if (reply && FromOf(reply) < 64 && ToOf(reply) < 64 && FromOf(reply) != ToOf(reply))
        line.moves[line.moveCount++] = reply;
    line.score = ConvertScore(score, clock_.ContemptInEffect());
    line.timeMs = SinceStart();
    line.depth = IterationDepth();
    sink_->AddRootMoveLine(line);
}

// Does nothing without a sink. A held line is rebuilt with the current time and counts; otherwise
// the last lines are sent again, or, if there are none, the first root move.
void ThinkDriver::SendFinalReports() {
    if (!sink_) return;
    if (reportPending_ & 1) {
        reportPending_ |= 2;
        ReportLine();
        return;
    }
    sink_->Count(core::GetCounts());
    if (lines_ > 1) {
        if (sink_->MultiLineListHasEntries())
            sink_->SendMultiLineList();
        else
            ReportFirstRootMove();
    } else if (sink_->PrincipalVariationHasMoves()) {
        sink_->SendPrincipalVariation();
    } else {
        ReportFirstRootMove();
    }
}

void ThinkDriver::ReportFirstRootMove() {
    const int count = rootMoveCount_.load(std::memory_order_relaxed);
    if (count == 0 || clock_.MaxIterations() < 1) return;  // depth 0 asks for no line
    // Before the first iteration the list is still in the order of its preparation.
    if (IterationDepth() == 0) search::SortRootMoves(rootMoves_, rootScores_, count);
    // BuildLine fills in bestScore_, so the score has to be cleared after it and before the line
    // is handed over.
    BuildPrincipalVariation(rootMoves_[0] & NO_KEY_MASK);
    BuildLine(line_);
    line_.score = {};  // no search of it ended: there is no score to give
    if (lines_ > 1) {
        sink_->AddMultiLine(line_, lines_, bestKeptScore_, worstKeptScore_);
        sink_->SendMultiLineList();
    } else {
        sink_->SetPrincipalVariation(line_);
        sink_->SendPrincipalVariation();
    }
}

}  // namespace zuva::control
