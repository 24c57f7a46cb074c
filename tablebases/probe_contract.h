// The one calling contract of every tablebase back end: the outside library's "TBProbeList" and
// the internal prober answer the same arguments the same way.
#pragma once

#include <cstdint>

namespace zuva::tablebases {

// Squares of the probe are rank-major (a1 = 0, b1 = 1, ..., h8 = 63), unlike the engine's own.
constexpr int RankMajor(int engineSquare) {
    return (engineSquare & 7) * 8 + (engineSquare >> 3);
}

// counts: white pawns, knights, bishops, rooks, queens, then the same for black.
// A side's list: [0] king square, [1..3] unused, then four slots each for pawns, knights,
// bishops, rooks and queens from [4] on, filled from the first slot of each group.
constexpr int COUNT_SLOTS = 10;
constexpr int LIST_SLOTS = 24;
constexpr int ListSlot(int group, int index) {  // group 0 pawns .. 4 queens
    return 4 + group * 4 + index;
}

// Nonzero when the position was found. result: 0 draw; n > 0 the side to move mates in n moves;
// n < 0 the side to move is mated, -n counting the moves up to the mated position itself.
// side: 0 white to move, 1 black; enPassant: 0 or the square a double push just passed over.
extern "C" {
typedef int (*ProbeFunction)(const std::int32_t* counts, const std::int32_t* whiteList,
                             const std::int32_t* blackList, std::int32_t side,
                             std::int32_t enPassant, std::int32_t* result);
}

struct ProbeArguments {
    std::int32_t counts[COUNT_SLOTS] = {};
    std::int32_t white[LIST_SLOTS] = {};
    std::int32_t black[LIST_SLOTS] = {};
    std::int32_t side = 0;
    std::int32_t enPassant = 0;
};

}  // namespace zuva::tablebases
