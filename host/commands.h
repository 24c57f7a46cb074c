// The host's commands: one handler per message tag, bound into the channel's command slots.
// Each runs on the host's calling thread and returns at once.
#pragma once

#include <cstdint>

#include "host/wire/inbound_messages.h"

namespace zuva::host {

std::int32_t OnInit(const InitMessage& message);        // MSG_INIT
std::int32_t OnExit();                                  // MSG_EXIT
std::int32_t OnMemory(const MemoryMessage& message);    // MSG_MEMORY
std::int32_t OnSearch(const SearchMessage& message);    // MSG_SEARCH
std::int32_t OnStop();                                  // MSG_STOP
std::int32_t OnPonderHit();                             // MSG_PONDER_HIT
std::int32_t OnExcludeBestMove();                       // MSG_EXCLUDE_BEST
std::int32_t OnNewGame();                               // MSG_NEW_GAME
std::int32_t OnOptions(const OptionsMessage& message);  // MSG_OPTIONS
std::int32_t OnProgress();                              // MSG_PROGRESS

// True while tables and memory are set up (the descriptor's capability bit).
bool EngineInitialised();

}  // namespace zuva::host
