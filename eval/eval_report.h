// A readable account of one static evaluation: the four terms, the stages and, on request, what
// each term group gave each colour. Used by `zuva eval` and the UCI `eval` command.
#pragma once

#include <string>

#include "board/position.h"

namespace zuva::eval {

std::string EvaluationReport(const board::Position& position, bool groups);

}  // namespace zuva::eval
