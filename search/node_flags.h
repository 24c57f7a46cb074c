// Bits of a frame's nodeFlags byte; the table stores them with every entry.
#pragma once

#include <cstdint>

namespace zuva::search {

enum : std::uint8_t {
    ALPHA_RAISED = 0x01,
    FAIL_HIGH = 0x02,
    SINGULAR = 0x04,
    HAS_BEST_MOVE = 0x08,
    EXTEND_RECAPTURE = 0x10,  // extend a child move to the square of this frame's last move
    EXTEND_OTHERS = 0x20,     // extend every other child move
    MATE_THREAT = 0x40,
    NULL_UNSAFE = 0x80,
};
constexpr std::uint8_t EXTEND_BOTH = EXTEND_RECAPTURE | EXTEND_OTHERS;
// Knowledge that a hit carries back into the frame, whatever the stored depth.
constexpr std::uint8_t CARRIED_FLAGS = SINGULAR | MATE_THREAT | NULL_UNSAFE;

}  // namespace zuva::search
