/*
 * Fills a host's search request by hand, runs it through ControlRequest and compares the result
 * with the engine's own terms. One test works on the position and two on the time control, with
 * the rest of the request left at its defaults. The tests hold references into the request and
 * change fields between calls, so whatever was set earlier is still in force at the next
 * translation.
 */
#include "host/request_translation.h"

#include <gtest/gtest.h>

namespace zuva::host {
namespace {

using namespace board;

TEST(ControlRequest, PositionInTheBoardsTerms) {
    SearchRequest r;
    PositionBlock& p = r.position;
    p.positionFlags = POSITION_GIVEN;
    p.sideToMove = 2;  // anything but 0 is Black
    p.castling = CASTLE_WHITE_SHORT | CASTLE_BLACK_LONG;
    p.epSquare = 200;  // as sent: search control checks it
    p.halfmoveClock = 45;
    p.board[32] = HOST_KING;
    p.board[39] = HOST_KING | HOST_BLACK;
    // Squares count up the files, eight to a file, so 33 to 35 is e2 to e4. Game moves keep their
    // flag, unlike root moves, and an entry with equal squares is passed on, not dropped.
    p.gameMoves = {{33, 35, MOVE_FLAG_DOUBLE_PUSH, 0}, {9, 9, 0, 0}};
    const control::RequestPosition got = ControlRequest(r).position;
    EXPECT_TRUE(got.given);
    EXPECT_EQ(got.side, BLACK);
    EXPECT_EQ(got.castling, WHITE_SHORT | BLACK_LONG);
    EXPECT_EQ(got.epSquare, 200);
    EXPECT_EQ(got.halfmoveClock, 45);
    EXPECT_EQ(got.board[32], WHITE_KING);
    EXPECT_EQ(got.board[39], BLACK_KING);
    EXPECT_EQ(got.board[0], EMPTY);
    EXPECT_EQ(got.gameMoves,
              (std::vector<Move>{EncodeMove(33, 35, DOUBLE_PUSH), EncodeMove(9, 9)}));

    // A nonzero word is not enough: 2 lacks POSITION_GIVEN, so the position counts as not given
    // although the board is still filled.
    p.positionFlags = 2;
    EXPECT_FALSE(ControlRequest(r).position.given);
}

TEST(ControlRequest, ModesAndOptionsAsFlags) {
    struct Case {
        std::int32_t mode;
        bool clock, depth, infinite;
    };
    // Modes can be combined. The last row also sets 0x100, which must disturb none of the three
    // flags.
    const Case cases[] = {
        {0, false, false, false},
        {MODE_CLOCK, true, false, false},
        {MODE_DEPTH, false, true, false},
        {MODE_DEPTH_ALT, false, true, false},
        {MODE_INFINITE, false, false, true},
        {MODE_CLOCK | MODE_INFINITE | 0x100, true, false, true},
    };
    for (const Case& c : cases) {
        SearchRequest r;
        r.timeControl.mode = c.mode;
        const control::TimeControl t = ControlRequest(r).timeControl;
        EXPECT_EQ(t.clockMode, c.clock) << c.mode;
        EXPECT_EQ(t.depthMode, c.depth) << c.mode;
        EXPECT_EQ(t.infiniteMode, c.infinite) << c.mode;
    }

    SearchRequest r;
    TimeControlBlock& t = r.timeControl;
    // All nine values differ, so a mixed-up field would show. The first, second, third, seventh
    // and eighth reach the engine's clock; the secondary clock's ones must not.
    t.primaryClock = {30000, 100, 40, 1, 2, 3, 6000, 20, 4};
    t.secondaryClock = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    t.lines = 3;
    t.fixedDepth = 12;
    t.options = OPTION_THINK_LONGER | OPTION_STATISTICS;
    // This needs more than 32 bits: cut to one word it would arrive as 0x23456789.
    t.nodeLimit = 0x123456789LL;
    t.reportFlags = REPORT_SCORE_BOUNDS;
    control::TimeControl got = ControlRequest(r).timeControl;
    EXPECT_EQ(got.clock, (control::GameClock{30000, 100, 40, 6000, 20}));
    EXPECT_EQ(got.lines, 3);
    EXPECT_EQ(got.fixedDepth, 12);
    EXPECT_TRUE(got.thinkLonger);
    EXPECT_FALSE(got.rootMoveReports);
    EXPECT_TRUE(got.statistics);
    EXPECT_EQ(got.nodeLimit, 0x123456789LL);
    EXPECT_TRUE(got.scoreBounds);

    // A ponder search is asked for with exactly 1.
    for (auto [word, ponder] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
        t.ponder = word;
        EXPECT_EQ(ControlRequest(r).timeControl.ponder, ponder) << word;
    }
    t.options = OPTION_ROOT_MOVE_REPORTS;
    EXPECT_TRUE(ControlRequest(r).timeControl.rootMoveReports);
}

// A root move to search is its squares and, for a promotion, the piece's kind, whatever the
// flags and the colour bit say.
TEST(ControlRequest, SearchMovesBySquaresAndPromotionPiece) {
    SearchRequest r;
    // The second move becomes a promotion without the promotion flag, and the third comes out as a
    // plain knight although it is sent as a black one.
    r.timeControl.searchMoves = {{12, 28, MOVE_FLAG_DOUBLE_PUSH, 0},
                                 {54, 55, 0, HOST_QUEEN},
                                 {9, 8, MOVE_FLAG_PROMOTION, HOST_KNIGHT | HOST_BLACK},
                                 {32, 48, CASTLE_WHITE_SHORT, 0}};
    EXPECT_EQ(ControlRequest(r).timeControl.searchMoves,
              (std::vector<Move>{EncodeMove(12, 28), EncodeMove(54, 55, PROMOTE_QUEEN),
                                 EncodeMove(9, 8, PROMOTE_KNIGHT), EncodeMove(32, 48)}));
}

}  // namespace
}  // namespace zuva::host
