// A root set up from FEN and a line of positions below it, for the board tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/root.h"

namespace zuva::board {

constexpr Square Sq(const char* name) {
    return MakeSquare(name[0] - 'a', name[1] - '1');
}
constexpr ShortMove Short(const char* from, const char* to) {
    return ShortMove(Sq(from) | Sq(to) << 8);
}

struct Board {
    RootState root;
    HistoryTable history;
    Move moves[MAX_MOVES];  // where the tests' generators write
    Position line[16];      // the root's position and the positions the tests play below it

    explicit Board(const char* fen = START_FEN) {
        std::string error;
        EXPECT_TRUE(SetupFromFen(root, fen, error)) << error;
        line[0] = root.position;
    }
    Position& Root() { return line[0]; }
};

// The move played from f into the next position of its line.
inline Position& MakeNext(Position& f, Move m) {
    Position& child = *(&f + 1);
    MakeMove(f, child, m);
    return child;
}

// Moves as "e2e4" text plus key, for readable comparisons.
inline std::vector<std::string> Texts(MoveList list) {
    std::vector<std::string> out;
    for (Move* m = list.begin; m < list.end; ++m) out.push_back(MoveText(*m));
    return out;
}

inline const Move* Find(MoveList list, const char* text) {
    for (Move* m = list.begin; m < list.end; ++m)
        if (MoveText(*m) == text) return m;
    return nullptr;
}

}  // namespace zuva::board
