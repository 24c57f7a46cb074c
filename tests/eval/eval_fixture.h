// Positions from FEN for the evaluation tests.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "board/tables.h"
#include "eval/eval_trace.h"
#include "eval/evaluate.h"

namespace zuva::test {

struct EvalBoard {
    std::unique_ptr<board::ThreadBoard> thread = std::make_unique<board::ThreadBoard>();
    board::RootState root;
    board::PlyFrame work[2];

    EvalBoard() {
        board::BuildStaticTables();
        thread->Init(0, nullptr);
    }
    const board::PlyFrame& Set(const std::string& fen) {
        std::string error;
        if (!board::SetupFromFen(*thread, root, fen, error)) throw std::runtime_error(error);
        return thread->Root();
    }
    // Side to move's view, no pawn table.
    int Eval(const std::string& fen) { return eval::EvaluateStatic(Set(fen), work, {}); }
};

}  // namespace zuva::test
