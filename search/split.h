// Handing the rest of a node's move list to idle helper threads. The node calls
// OpenSplitPoint only while a helper is idle, so a search with one thread never splits.
#pragma once

#include "search/frame.h"
#include "search/threads.h"

namespace zuva::search {

enum class SplitResult {
    NotOpened,  // no free block: the node goes on alone
    Searched,   // every move searched or a cutoff; the results are merged into the frame
    Aborted,    // the whole search was stopped
};

// Shares the rest of frame's move list and searches it with whoever joins; returns when every
// move is searched, a move failed high or the search was stopped.
SplitResult OpenSplitPoint(PlyFrame& frame);

// Marks every split point stopped; every thread returns ABORT_VALUE at its next node.
void StopSplitPoints(SplitPoints& split);

// Takes a place at the lowest split point among candidates (a mask of blocks) that has moves
// left and room for one more thread, searches there from work frame w, and leaves it.
void JoinSplitPoint(SplitPoints& split, PlyFrame& w, std::uint32_t candidates);

// A helper thread's life in one pass: wait for work at any split point, join it, until the
// stop bit of the run or limit flags is set.
void HelperLoop(ThreadSlot& slot);

}  // namespace zuva::search
