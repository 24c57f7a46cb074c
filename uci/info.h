// UCI text for the engine's reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "uci/engine_link.h"

namespace zuva::uci {

// "cp 35" or "mate -3" from a score record's value and kind ("" for an unknown kind).
std::string UciScore(int value, int kind);

// "info depth .. seldepth .. [multipv n] score .. nodes .. nps .. tbhits .. time .. pv ..".
// MultiPv 0 leaves the multipv field out; pv is the line already checked and written as text.
std::string PvInfo(const ReportLine& line, int multiPv, const std::vector<std::string>& pv);

// Nodes per second, 0 when no time has passed.
std::int64_t NodesPerSecond(std::int64_t nodes, std::int64_t milliseconds);

}  // namespace zuva::uci
