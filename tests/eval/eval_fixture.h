// Positions from FEN for the evaluation tests.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "board/root.h"
#include "board/tables.h"
#include "eval/eval_trace.h"
#include "eval/evaluate.h"

namespace zuva::test {

struct EvalBoard {
    std::unique_ptr<board::RootState> root = std::make_unique<board::RootState>();
    eval::EvalFrame line[8]{};  // the root's position, then the positions played below it
    eval::EvalFrame work[2];

    EvalBoard() { board::BuildStaticTables(); }
    const board::Position& Set(const std::string& fen) {
        std::string error;
        if (!board::SetupFromFen(*root, fen, error)) throw std::runtime_error(error);
        static_cast<board::Position&>(line[0]) = root->position;
        return root->position;
    }
    // Side to move's view, no pawn table.
    int Eval(const std::string& fen) { return eval::EvaluateStatic(Set(fen), work, {}); }
};

}  // namespace zuva::test
