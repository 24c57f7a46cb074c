// The search's make step for one colour, inline for the node that makes moves by the million:
// the board's move into the next frame, then the node's side of it.
#pragma once

#include <bit>
#include <cstdint>

#include "board/make_move_for.h"
#include "search/frame.h"
#include "search/move_marks.h"
#include "search/node_flags.h"

namespace zuva::search::make_detail {

// The counters as one word: a ply down is the ply one up and the depth one down, unless the
// move is extended. The depth is the word's highest byte, so its borrow leaves the word, and the
// ply stays far below 255, so it carries into nothing.
constexpr std::uint32_t Word(PlyCounters c) {
    return std::bit_cast<std::uint32_t>(c);
}
static_assert(std::endian::native == std::endian::little);
constexpr std::uint32_t PLY_STEP = Word({.savedDepth = 0, .clockAtRoot = 0, .ply = 1, .depth = 0});
constexpr std::uint32_t DEPTH_STEP =
    Word({.savedDepth = 0, .clockAtRoot = 0, .ply = 0, .depth = 1});
constexpr std::uint32_t ROOT_CLOCK =
    Word({.savedDepth = 0, .clockAtRoot = 0xFF, .ply = 0, .depth = 0});
static_assert(DEPTH_STEP == 1u << 24 && FRAME_COUNT < 255);

// The board's move for one colour, then the node's side of it.
template <int Us>
inline __attribute__((always_inline)) PlyFrame& MakeMoveAs(PlyFrame& frame, board::Move m) {
    PlyFrame& c = *(&frame + 1);
    const std::uint8_t extendIf =
        board::ToOf(m) == board::ToOf(frame.lastMove) ? EXTEND_RECAPTURE : EXTEND_OTHERS;
    const board::MoveFacts facts = board::MakeMoveAs<Us>(frame, c, m);
    std::uint32_t counters = Word(frame) + PLY_STEP;
    if (!(ReadShared(frame.nodeFlags) & extendIf)) counters -= DEPTH_STEP;
    // The root's clock lapses with the halfmove clock.
    if (c.halfmoveClock == 0) counters &= ~ROOT_CLOCK;
    static_cast<PlyCounters&>(c) = std::bit_cast<PlyCounters>(counters);
    c.nodeFlags = facts.equalTrade ? EXTEND_RECAPTURE : 0;
    c.childReduction = 0;
    if (facts.promotion || c.InCheck()) frame.childReduction = 0;
    c.moveListEnd = frame.moveListEnd;
    c.splitBlock = frame.splitBlock;
    *OwnerOf(frame).KeyAtPly(c.ply) = c.key;
    return c;
}

// MakeMove (search/make_move.h) inline.
inline __attribute__((always_inline)) PlyFrame& MakeMoveInline(PlyFrame& frame, board::Move m) {
    return board::ColourOf(frame.board[board::FromOf(m)]) == board::WHITE
               ? MakeMoveAs<board::WHITE>(frame, m)
               : MakeMoveAs<board::BLACK>(frame, m);
}

}  // namespace zuva::search::make_detail
