// A search as the host asks for it: the base position with the game moves, the time control and
// a carried move block. Plain data, copied whole into the request ring.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zuva::control {

// The host's four-byte move form.
struct RequestMove {
    std::uint8_t from = 0;  // square index, file * 8 + rank
    std::uint8_t to = 0;
    std::uint8_t moveFlags = 0;       // see MOVE_FLAG_*
    std::uint8_t promotionPiece = 0;  // host piece code, read only for promotions

    // The word form on the wire: from in the low byte, then to, flags, promotion piece.
    std::uint32_t toWord() const {
        return std::uint32_t(from) | std::uint32_t(to) << 8 | std::uint32_t(moveFlags) << 16 |
               std::uint32_t(promotionPiece) << 24;
    }
    static RequestMove fromWord(std::uint32_t w) {
        return {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 24)};
    }
    bool isNull() const { return from == to; }
    bool operator==(const RequestMove&) const = default;
};

inline constexpr std::uint8_t MOVE_FLAG_CASTLING = 0x0F;  // any of bits 0-3
inline constexpr std::uint8_t MOVE_FLAG_EN_PASSANT = 0x10;
inline constexpr std::uint8_t MOVE_FLAG_DOUBLE_PUSH = 0x20;
inline constexpr std::uint8_t MOVE_FLAG_PROMOTION = 0x40;

// Host piece codes: White 1 king, 2 queen, 3 knight, 4 bishop, 5 rook, 6 pawn; Black adds 8.
inline constexpr std::uint8_t HOST_BLACK = 8;
enum HostPiece : std::uint8_t {
    HOST_EMPTY = 0,
    HOST_KING = 1,
    HOST_QUEEN = 2,
    HOST_KNIGHT = 3,
    HOST_BISHOP = 4,
    HOST_ROOK = 5,
    HOST_PAWN = 6,
};

// Castling bits of the request.
inline constexpr std::int32_t CASTLE_WHITE_LONG = 1;
inline constexpr std::int32_t CASTLE_WHITE_SHORT = 2;
inline constexpr std::int32_t CASTLE_BLACK_LONG = 4;
inline constexpr std::int32_t CASTLE_BLACK_SHORT = 8;

struct PositionBlock {
    std::int32_t positionFlags = 0;        // bit 0: the members below give the base position
    std::int32_t sideToMove = 0;           // 0 White, else Black
    std::int32_t castling = 0;             // CASTLE_* bits
    std::int32_t epSquare = 0;             // en passant target square, 0 none
    std::array<std::uint8_t, 64> board{};  // host piece code per square (low four bits)
    std::vector<RequestMove> gameMoves;    // from the base position, oldest first
    std::int32_t carriedWord0 = 0;         // carried, not consulted
    std::int32_t carriedWord1 = 0;
    // Plies since the last capture or pawn move at the given base position. An optional word
    // after the game moves: a host that sends only the board and the moves leaves it out, and
    // it reads as 0.
    std::int32_t halfmoveClock = 0;
    bool operator==(const PositionBlock&) const = default;
};

inline constexpr std::int32_t POSITION_GIVEN = 1;

struct ClockBlock {
    std::int32_t remaining = 0;  // centiseconds left on the clock
    std::int32_t increment = 0;  // centiseconds added per move
    std::int32_t movesToGo = 0;  // moves to the next control; 32767 or more: none
    std::int32_t carriedWord3 = 0;
    std::int32_t carriedWord4 = 0;
    std::int32_t carriedWord5 = 0;
    std::int32_t nextPeriodTime = 0;   // centiseconds added at the next control
    std::int32_t nextPeriodMoves = 0;  // moves of the next period
    std::int32_t carriedWord8 = 0;
    bool operator==(const ClockBlock&) const = default;
};

// mode bits
inline constexpr std::int32_t MODE_CLOCK = 1 << 0;
inline constexpr std::int32_t MODE_DEPTH = 1 << 1;
inline constexpr std::int32_t MODE_INFINITE = 1 << 2;
inline constexpr std::int32_t MODE_DEPTH_ALT = 1 << 4;
// options bits
inline constexpr std::int32_t OPTION_THINK_LONGER = 1 << 0;
inline constexpr std::int32_t OPTION_ROOT_MOVE_REPORTS = 1 << 4;
inline constexpr std::int32_t OPTION_STATISTICS = 1 << 10;
// reportFlags bits
inline constexpr std::int32_t REPORT_SCORE_BOUNDS = 1 << 0;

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
    std::vector<RequestMove> searchMoves;  // the root moves to search; empty: all of them
    bool operator==(const TimeControlBlock&) const = default;
};

struct ExtraMoveBlock {
    std::int32_t carriedWord0 = 0;
    std::int32_t carriedWord1 = 0;
    std::vector<RequestMove> moves;
    bool operator==(const ExtraMoveBlock&) const = default;
};

struct SearchRequest {
    PositionBlock position;
    TimeControlBlock timeControl;
    ExtraMoveBlock extraMoves;
    bool operator==(const SearchRequest&) const = default;
};

}  // namespace zuva::control
