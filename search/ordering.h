// Killers, history and move statistics: what a node learns from its cutoffs.
#pragma once

#include "search/frame.h"

namespace zuva::search {

// Called with the node's best move at its exit: captures never become killers, except right
// after a null move.
void UpdateKillers(PlyFrame& c, board::Move move);

// A quiet move cut off while not in check: history, and the statistics when collected.
void RecordCutoff(PlyFrame& c, board::Move move);

}  // namespace zuva::search
