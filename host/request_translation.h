// The host's search message in search control's terms.
#pragma once

#include "control/search_request.h"
#include "host/wire/search_request.h"

namespace zuva::host {

// What search control reads of a request: the position with the board's pieces and moves, the
// primary clock, the modes and options as flags. The carried words are left behind.
control::SearchRequest ControlRequest(const SearchRequest& request);

}  // namespace zuva::host
