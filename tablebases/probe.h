// The search's tablebase probe: the position's men as probe arguments, the active back end's answer
// as a score, and the count of hits for the reports.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "tablebases/probe_contract.h"

namespace zuva::tablebases {

// The men of the position in the probe's form, the en passant square only after a double push.
ProbeArguments ProbeArgumentsOf(const board::Position& f);

// A back end's result as a score for the side to move: draw 0, mate in n 32760 - 8n,
// mated -32768 + 8n.
std::int32_t ScoreOfResult(std::int32_t result);

// True with the exact score of the position when the active back end knows it; every
// success counts as a tablebase hit.
bool ProbeTablebase(const board::Position& f, std::int32_t& score);

// Successful probes since the last reset (the search start).
std::int32_t TablebaseHits();
void ResetTablebaseHits();

}  // namespace zuva::tablebases
