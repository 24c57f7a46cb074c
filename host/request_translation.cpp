/*
 * Turns a decoded host request into the structs that search control reads. ControlRequest builds
 * the position and the time control separately and returns them joined, so no state passes between
 * calls. Piece codes, castling bits and game moves go through the board-terms functions, while the
 * host's flag words are split into one field per question.
 */
#include "host/request_translation.h"

#include "host/terms/board_terms.h"

namespace zuva::host {

namespace {

control::RequestPosition ControlPosition(const PositionBlock& p) {
    control::RequestPosition out;
    out.given = p.positionFlags & POSITION_GIVEN;
    for (int sq = 0; sq < 64; ++sq) out.board[sq] = BoardPiece(p.board[sq]);
    // Zero is White; every other value counts as Black.
    out.side = p.sideToMove == 0 ? board::WHITE : board::BLACK;
    out.castling = BoardCastling(p.castling);
    out.epSquare = p.epSquare;
    out.halfmoveClock = p.halfmoveClock;
    out.gameMoves.reserve(p.gameMoves.size());
    for (const WireMove& m : p.gameMoves) out.gameMoves.push_back(BoardMove(m));
    return out;
}

// A root move to search is told by its squares and, for a promotion, the piece's kind whatever
// its colour bit and flags.
board::Move SearchMove(const WireMove& m) {
    // Castling, double-push and en passant flags are not looked at, so such a root move comes out
    // as NORMAL, unlike a game move from BoardMove.
    return board::EncodeMove(m.from, m.to, PromotionKind(m.promotionPiece & HOST_KIND_BITS));
}

control::TimeControl ControlTimeControl(const TimeControlBlock& t) {
    control::TimeControl out;
    const ClockBlock& c = t.primaryClock;
    // The values are matched to the clock's members by position, so their order matters.
    out.clock = {c.remaining, c.increment, c.movesToGo, c.nextPeriodTime, c.nextPeriodMoves};
    out.lines = t.lines;
    out.fixedDepth = t.fixedDepth;
    // Exactly 1 means pondering; another non-zero value does not.
    out.ponder = t.ponder == 1;
    out.clockMode = t.mode & MODE_CLOCK;
    // Either of the two depth bits turns depth mode on.
    out.depthMode = t.mode & (MODE_DEPTH | MODE_DEPTH_ALT);
    out.infiniteMode = t.mode & MODE_INFINITE;
    out.thinkLonger = t.options & OPTION_THINK_LONGER;
    out.rootMoveReports = t.options & OPTION_ROOT_MOVE_REPORTS;
    out.statistics = t.options & OPTION_STATISTICS;
    out.nodeLimit = t.nodeLimit;
    out.scoreBounds = t.reportFlags & REPORT_SCORE_BOUNDS;
    out.searchMoves.reserve(t.searchMoves.size());
    for (const WireMove& m : t.searchMoves) out.searchMoves.push_back(SearchMove(m));
    return out;
}

}  // namespace

control::SearchRequest ControlRequest(const SearchRequest& request) {
    return {ControlPosition(request.position), ControlTimeControl(request.timeControl)};
}

}  // namespace zuva::host
