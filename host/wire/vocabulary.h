// The wire's numbers: the tags of the host's messages and of the engine's reports, the codes those
// reports carry, the piece codes, castling bits and move flags, the four-byte move and the bits of
// a search request. The module and every host spell them from here alone.
#pragma once

#include <cstdint>

namespace zuva::host {

// The host's messages, by the tag of their payload record.
enum MessageTag : std::int32_t {
    MSG_INIT = 1,
    MSG_EXIT = 2,
    MSG_MEMORY = 3,
    MSG_SEARCH = 4,
    MSG_UNUSED_5 = 5,
    MSG_STOP = 6,
    MSG_PONDER_HIT = 7,
    MSG_EXCLUDE_BEST = 8,
    MSG_PARAMETER = 9,
    MSG_NEW_GAME = 10,
    MSG_OPTIONS = 11,
    MSG_UNUSED_12 = 12,
    MSG_PROGRESS = 13,  // zuva's own: a count report now; other hosts never send it
};
inline constexpr int MESSAGE_TAG_COUNT = 13;
// The record types inside the initialisation and memory messages.
inline constexpr std::int32_t HOST_LINK_RECORD_TYPE = 1;
inline constexpr std::int32_t MEMORY_RECORD_TYPE = 2;
inline constexpr std::int32_t FOLDER_RECORD_TYPE = 3;

// The engine's reports, by tag: a status, the five signals that end a command or mark a
// search's start and end, and the records of a search.
enum ReportTag : std::int32_t {
    REPORT_STATUS = 1,
    SIGNAL_INIT_DONE = 2,
    SIGNAL_EXIT_DONE = 3,
    SIGNAL_MEMORY_DONE = 4,
    SIGNAL_SEARCH_STARTED = 5,
    SIGNAL_SEARCH_FINISHED = 6,
    REPORT_DEPTH = 7,
    REPORT_CURRENT_MOVE = 8,
    REPORT_COUNT = 9,
    REPORT_SCORE = 10,
    REPORT_TIME = 11,
    REPORT_CURRENT_LINE = 12,
    REPORT_LINE = 13,
    REPORT_MULTI_LINE = 14,
    REPORT_ROOT_MOVES = 15,
    REPORT_STATISTICS = 22,
};

// StatusReport codes and origins.
inline constexpr std::int32_t STATUS_EXCEPTION = 0;
inline constexpr std::int32_t STATUS_NO_HASH_MEMORY = 7;
inline constexpr std::int32_t STATUS_ALREADY_INITIALISED = 8;
inline constexpr std::int32_t ORIGIN_NONE = 0;
inline constexpr std::int32_t ORIGIN_SEARCH = 1;
inline constexpr std::int32_t ORIGIN_COMMAND = 2;

// The kinds of the options the engine offers.
enum OptionType : std::int32_t {
    OPTION_CHECK = 1,
    OPTION_SPIN = 2,
    OPTION_TEXT = 3,
    OPTION_CHOICE = 4,
};

// ScoreRecord kinds; only the low 16 bits of the kind word select.
inline constexpr std::int32_t SCORE_KIND_MASK = 0xFFFF;
inline constexpr std::int32_t SCORE_CENTIPAWNS = 1;
inline constexpr std::int32_t SCORE_MATE = 2;  // moves; positive: the side to move mates
constexpr std::int32_t ScoreKindOf(std::int32_t kindWord) {
    return kindWord & SCORE_KIND_MASK;
}
// The score record's extra word: 0, unless the search request asked for the bounds
// (REPORT_SCORE_BOUNDS); then an exact score, or the bound a failed aspiration search gave.
inline constexpr std::int32_t SCORE_EXACT = 0;
inline constexpr std::int32_t SCORE_LOWER_BOUND = 1;
inline constexpr std::int32_t SCORE_UPPER_BOUND = 2;

// Piece codes: White 1 king, 2 queen, 3 knight, 4 bishop, 5 rook, 6 pawn; Black adds 8. A board
// byte is read by its low four bits, a promotion piece by its kind alone.
enum HostPiece : std::uint8_t {
    HOST_EMPTY = 0,
    HOST_KING = 1,
    HOST_QUEEN = 2,
    HOST_KNIGHT = 3,
    HOST_BISHOP = 4,
    HOST_ROOK = 5,
    HOST_PAWN = 6,
};
inline constexpr std::uint8_t HOST_BLACK = 8;
inline constexpr std::uint8_t HOST_PIECE_BITS = 15;  // of a board byte
inline constexpr std::uint8_t HOST_KIND_BITS = 7;    // the piece without its colour

// Castling rights of a position, and the castling side in a move's flags.
inline constexpr std::int32_t CASTLE_WHITE_LONG = 1;
inline constexpr std::int32_t CASTLE_WHITE_SHORT = 2;
inline constexpr std::int32_t CASTLE_BLACK_LONG = 4;
inline constexpr std::int32_t CASTLE_BLACK_SHORT = 8;

// Move flags. Castling is any of bits 0-3: a host may set the CASTLE_* bit of the side that
// castles, or bit 0 alone for every castling move (zuva does). The engine's own moves in its
// reports carry no flags.
inline constexpr std::uint8_t MOVE_FLAG_CASTLING = 0x0F;
inline constexpr std::uint8_t MOVE_FLAG_CASTLING_ANY_SIDE = 0x01;
inline constexpr std::uint8_t MOVE_FLAG_EN_PASSANT = 0x10;
inline constexpr std::uint8_t MOVE_FLAG_DOUBLE_PUSH = 0x20;
inline constexpr std::uint8_t MOVE_FLAG_PROMOTION = 0x40;

// The four-byte move; squares are file * 8 + rank (a1 = 0, a2 = 1, ..., h8 = 63). From == to
// is a null move: the side to move passes.
struct WireMove {
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    std::uint8_t flags = 0;           // MOVE_FLAG_*
    std::uint8_t promotionPiece = 0;  // a piece code, read only for promotions

    // The word form: from in the low byte, then to, flags, promotion piece.
    constexpr std::uint32_t ToWord() const {
        return std::uint32_t(from) | std::uint32_t(to) << 8 | std::uint32_t(flags) << 16 |
               std::uint32_t(promotionPiece) << 24;
    }
    static constexpr WireMove FromWord(std::uint32_t w) {
        return {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 24)};
    }
    constexpr bool IsNull() const { return from == to; }
    bool operator==(const WireMove&) const = default;
};

// The search request. The record types of its blocks:
inline constexpr std::int32_t POSITION_BLOCK_TYPE = 1;
inline constexpr std::int32_t TIME_CONTROL_BLOCK_TYPE = 2;
inline constexpr std::int32_t CLOCK_BLOCK_TYPE = 3;
inline constexpr std::int32_t EXTRA_MOVE_BLOCK_TYPE = 4;
// positionFlags: the block gives the base position (else it is the starting position).
inline constexpr std::int32_t POSITION_GIVEN = 1;
// A clock's moves to go from this count on: no control ahead.
inline constexpr std::int32_t MOVES_TO_GO_NONE = 32767;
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

}  // namespace zuva::host
