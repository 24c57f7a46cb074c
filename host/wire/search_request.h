// A search as the host sends it: the base position with the game moves, the time control and a
// carried move block, in the wire's numbers (host/wire/vocabulary.h). host/ turns it into search
// control's own request.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/wire/vocabulary.h"

namespace zuva::host {

struct PositionBlock {
    std::int32_t positionFlags = 0;        // POSITION_GIVEN: the members below give the position
    std::int32_t sideToMove = 0;           // 0 White, else Black
    std::int32_t castling = 0;             // CASTLE_* bits
    std::int32_t epSquare = 0;             // en passant target square, 0 none
    std::array<std::uint8_t, 64> board{};  // piece code per square (low four bits)
    std::vector<WireMove> gameMoves;       // from the base position, oldest first
    std::int32_t carriedWord0 = 0;         // carried, not consulted
    std::int32_t carriedWord1 = 0;
    // Plies since the last capture or pawn move at the given base position. An optional word
    // after the game moves: a host that sends only the board and the moves leaves it out, and
    // it reads as 0.
    std::int32_t halfmoveClock = 0;
    bool operator==(const PositionBlock&) const = default;
};

struct ClockBlock {
    std::int32_t remaining = 0;  // centiseconds left on the clock
    std::int32_t increment = 0;  // centiseconds added per move
    std::int32_t movesToGo = 0;  // moves to the next control; MOVES_TO_GO_NONE or more: none
    std::int32_t carriedWord3 = 0;
    std::int32_t carriedWord4 = 0;
    std::int32_t carriedWord5 = 0;
    std::int32_t nextPeriodTime = 0;   // centiseconds added at the next control
    std::int32_t nextPeriodMoves = 0;  // moves of the next period
    std::int32_t carriedWord8 = 0;
    bool operator==(const ClockBlock&) const = default;
};

struct TimeControlBlock {
    ClockBlock primaryClock;      // the engine budgets its thinking time from this one
    ClockBlock secondaryClock;    // carried, not consulted
    std::int32_t lines = 0;       // best lines to search; below 1 counts as 1
    std::int32_t fixedDepth = 0;  // iteration limit in depth mode
    std::int32_t ponder = 0;      // exactly 1: start as a ponder search
    std::int32_t mode = 0;        // MODE_* bits
    std::int32_t options = 0;     // OPTION_* bits
    // Optional words after `options`, read up to the block's end: a host that ends the block
    // with `options` leaves them out and searches without any of them.
    std::int64_t nodeLimit = 0;  // the search stops once it has counted this many nodes; 0 none
    // REPORT_SCORE_BOUNDS: a line's score record marks, in its otherwise zero extra word, a
    // score that a search outside its window found to be only a bound.
    std::int32_t reportFlags = 0;
    std::vector<WireMove> searchMoves;  // the root moves to search; empty: all of them
    bool operator==(const TimeControlBlock&) const = default;
};

struct ExtraMoveBlock {
    std::int32_t carriedWord0 = 0;
    std::int32_t carriedWord1 = 0;
    std::vector<WireMove> moves;
    bool operator==(const ExtraMoveBlock&) const = default;
};

struct SearchRequest {
    PositionBlock position;
    TimeControlBlock timeControl;
    ExtraMoveBlock extraMoves;
    bool operator==(const SearchRequest&) const = default;
};

}  // namespace zuva::host
