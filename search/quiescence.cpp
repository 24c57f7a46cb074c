// The quiescence search: stand pat, then captures (and at its first ply also quiet checks
// and pawn pushes to the seventh rank), each filtered by delta pruning and the exchange test.
#include "board/material.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "search/hash_probe.h"
#include "search/node_internal.h"

namespace zuva::search::detail {

namespace {

// With less material than this on the board every capture is searched.
constexpr std::uint32_t DELTA_PRUNING_PHASE = 20;

const board::PieceCode SLIDER_CODES[] = {board::BISHOP, board::ROOK, board::QUEEN};

// Would the move give check, judged on the board before it (direct or discovered)?
bool GivesCheck(const PlyFrame& c, Move m) {
    using namespace board;
    const Square from = FromOf(m), to = ToOf(m);
    const PieceCode piece = c.board[from];
    const int type = TypeOf(piece);
    const Square king = c.kingSquare[c.side ^ 1];
    const std::uint8_t rel = MoveRelation[to][king];
    bool direct = false;
    switch (type) {
        case PAWN:
            // The step bits alone do not exclude a straight push, which attacks nothing, so the
            // king must also stand on another file.
            direct = (rel & (c.side == WHITE ? REL_WHITE_STEP : REL_BLACK_STEP)) &&
                     FileOf(to) != FileOf(king);
            break;
        case KNIGHT:
            direct = rel & REL_KNIGHT;
            break;
        case BISHOP:
            direct = rel & REL_DIAGONAL;
            break;
        case ROOK:
            direct = rel & REL_STRAIGHT;
            break;
        case QUEEN:
            direct = rel & (REL_DIAGONAL | REL_STRAIGHT);
            break;
        default:
            break;
    }
    if (direct && type != PAWN && type != KNIGHT && (Between[to][king] & c.occupied))
        direct = false;
    if (direct) return true;
    // Discovered: from the king along the line through the from-square, which is skipped.
    const int dir = DirectionIndex[from][king];
    if (dir == NOT_ALIGNED) return false;
    const int step = DIRECTION_OFFSET[dir];
    for (Square s = king;;) {
        const Square next = s + step;
        // A step that wraps round the board's edge lands more than one square away; reaching the
        // destination means the moved piece itself still blocks the line.
        if (next < 0 || next > 63 || SquareDistance[s][next] != 1 || next == to) return false;
        s = next;
        if (s == from || c.board[s] == EMPTY) continue;
        const PieceCode p = c.board[s];
        if (ColourOf(p) != c.side) return false;
        for (PieceCode sc : SLIDER_CODES)
            if (TypeOf(p) == sc) return true;
        return false;
    }
}

}  // namespace

std::int32_t DeltaBase(const PlyFrame& c) {
    if (board::PhaseOf(c.signature) < DELTA_PRUNING_PHASE) return NO_DELTA_PRUNING;
    return SearchMargin(c) - c.evalTerms[ESTIMATE_TERM];
}

// Skips a move whose optimistic gain cannot reach alpha. With base 50, a victim worth 300 and
// alpha 400, the threshold is 350: the move is dropped unless an exemption below applies, and best
// rises to at least 350.
bool DeltaPrune(PlyFrame& c, Move m, std::int32_t base) {
    using namespace board;
    const Square to = ToOf(m);
    const std::int32_t threshold = base + PIECE_VALUE[c.board[to]];
    if (threshold >= c.alpha) return false;
    // The man on the target square does not measure what these moves gain: en passant finds it
    // empty and a promotion adds a new piece.
    if (KindOf(m) >= EN_PASSANT) return false;  // en passant, castling and promotions
    const int rank = RankOf(to);
    if (TypeOf(c.board[FromOf(m)]) == PAWN && (rank == 0 || rank == 7)) return false;
    if (GivesCheck(c, m)) return false;
    // Raising best keeps the node's returned bound from falling below what the skipped move might
    // have scored.
    if (threshold > c.best) c.best = threshold;
    return true;
}

// e is the evaluation from the parent's view, so -e is the stand-pat score. With e = -120 and a
// parent beta of 50, alpha starts at -50 and is raised to 120.
std::int32_t QuiescenceDepthZero(PlyFrame& c, std::int32_t e) {
    PlyFrame& frame = Parent(c);
    c.best = -e;
    c.alpha = -frame.beta;
    if (-e > c.alpha) {
        c.alpha = -e;
        c.nodeFlags |= ALPHA_RAISED;
    }
    // Helpers at a split point may raise the parent's alpha while this node starts, hence the
    // shared read.
    c.beta = -ReadShared(frame.alpha);

    const HashProbe probe = ProbeHash(c, *ContextOf(c).table);
    c.hashMove = probe.move;
    if (probe.hit && probe.depth >= 0 && HashBoundTest(c, probe.score, probe.flags))
        return EndNode(probe.score);

    board::HistoryTable& history = HistoryOf(c);
    const auto loses = [&c](Move m) { return board::SeeLoses(c, m); };
    // Tried before any list is generated, so a cutoff here saves that work; each later stage runs
    // only if the one before returned Continue.
    Flow flow = SearchHashMove(c);
    if (flow == Flow::Continue) {
        Generate(c, board::GenerateCaptures, history);
        const std::int32_t base = DeltaBase(c);
        flow = SearchPickedMoves(c, [&](Move m) { return DeltaPrune(c, m, base) || loses(m); });
    }
    if (flow == Flow::Continue) {
        Generate(c, board::GenerateQuietChecks, history);
        flow = SearchPickedMoves(c, loses);
    }
    if (flow == Flow::Continue) {
        Generate(c, board::GeneratePawnPushesToSeventh, history);
        flow = SearchPickedMoves(c, loses);
    }
    if (flow == Flow::Abort) return ABORT_VALUE;
    if (flow == Flow::Cutoff) return OnCutoff(c);
    return FinishNode(c);
}

// Depths other than zero search captures only and probe no hash table; the caller supplies
// parentAlpha, but depth zero reads the parent's alpha afresh.
std::int32_t QuiescenceAboveStandPat(PlyFrame& c, std::int32_t e, std::int32_t parentAlpha) {
    PlyFrame& frame = Parent(c);
    if (c.depth == 0) return QuiescenceDepthZero(c, e);

    c.best = -e;
    c.alpha = -frame.beta > -e ? -frame.beta : -e;
    c.beta = -parentAlpha;
    // No probe is made here, so a move left from an earlier use of the frame must not linger.
    c.hashMove = 0;
    Generate(c, board::GenerateCaptures, HistoryOf(c));
    const std::int32_t base = DeltaBase(c);
    const Flow flow = SearchPickedMoves(
        c, [&c, base](Move m) { return DeltaPrune(c, m, base) || board::SeeLoses(c, m); });
    if (flow == Flow::Abort) return ABORT_VALUE;
    if (flow == Flow::Cutoff) return OnCutoff(c);
    return FinishNode(c);
}

}  // namespace zuva::search::detail
