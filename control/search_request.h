// A search as search control takes it: the base position and the game moves in the board's own
// terms, the side to move's clock and the limits. host/ builds it from the host's message; the
// request ring copies it whole.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/types.h"

namespace zuva::control {

struct RequestPosition {
    bool given = false;  // false: the starting position; the members up to the moves are unused
    std::array<board::PieceCode, 64> board{};
    int side = board::WHITE;
    std::uint8_t castling = 0;  // the rights asked for (board bits), checked against the board
    std::int32_t epSquare = 0;  // the en passant target as sent, 0 none; checked before use
    std::int32_t halfmoveClock = 0;
    std::vector<board::Move> gameMoves;  // oldest first; from == to: the side to move passes
    bool operator==(const RequestPosition&) const = default;
};

// The side to move's clock, in centiseconds.
struct GameClock {
    std::int32_t remaining = 0;
    std::int32_t increment = 0;        // per move
    std::int32_t movesToGo = 0;        // to the next control; 0 and below, or 32767 and more: none
    std::int32_t nextPeriodTime = 0;   // added at the next control
    std::int32_t nextPeriodMoves = 0;  // moves of the next period
    bool operator==(const GameClock&) const = default;
};

struct TimeControl {
    GameClock clock;
    std::int32_t lines = 0;       // best lines to search; below 1 counts as 1
    std::int32_t fixedDepth = 0;  // the iteration limit of a depth search
    bool ponder = false;          // start as a ponder search
    // The kinds of search; a host may ask for more than one. A clock budgets the time; a depth
    // search stops at fixedDepth; both a depth search and an infinite one have no time limit.
    bool clockMode = false;
    bool depthMode = false;
    bool infiniteMode = false;
    bool thinkLonger = false;      // a larger share of the clock
    bool rootMoveReports = false;  // the root-move list from iteration 9 on
    bool statistics = false;       // the move statistics reports
    std::int64_t nodeLimit = 0;    // the search stops once it has counted this many nodes; 0 none
    bool scoreBounds = false;      // a line's score says when it is only a bound
    // The root moves to search, empty: all of them. A promotion names its piece by its kind;
    // every other move by its squares alone.
    std::vector<board::Move> searchMoves;
    bool operator==(const TimeControl&) const = default;
};

struct SearchRequest {
    RequestPosition position;
    TimeControl timeControl;
    bool operator==(const SearchRequest&) const = default;
};

}  // namespace zuva::control
