// The wire's numbers: the tags of the host's messages and of the engine's reports, and the codes
// those reports carry. The module and every host spell them from here alone.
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

// ScoreRecord kinds; only the low 16 bits of the kind word select.
inline constexpr std::int32_t SCORE_KIND_MASK = 0xFFFF;
inline constexpr std::int32_t SCORE_CENTIPAWNS = 1;
inline constexpr std::int32_t SCORE_MATE = 2;  // moves; positive: the side to move mates
constexpr std::int32_t scoreKindOf(std::int32_t kindWord) {
    return kindWord & SCORE_KIND_MASK;
}
// The score record's extra word: 0, unless the search request asked for the bounds
// (REPORT_SCORE_BOUNDS); then an exact score, or the bound a failed aspiration search gave.
inline constexpr std::int32_t SCORE_EXACT = 0;
inline constexpr std::int32_t SCORE_LOWER_BOUND = 1;
inline constexpr std::int32_t SCORE_UPPER_BOUND = 2;

}  // namespace zuva::host
