// The host's commands: one handler per message tag, bound into the channel's command slots.
// Each runs on the host's calling thread and returns at once.
#pragma once

#include <cstdint>

#include "host/wire/inbound_messages.h"

namespace zuva::host {

std::int32_t onInit(const InitMessage& message);        // MSG_INIT
std::int32_t onExit();                                  // MSG_EXIT
std::int32_t onMemory(const MemoryMessage& message);    // MSG_MEMORY
std::int32_t onSearch(const SearchMessage& message);    // MSG_SEARCH
std::int32_t onStop();                                  // MSG_STOP
std::int32_t onPonderHit();                             // MSG_PONDER_HIT
std::int32_t onExcludeBestMove();                       // MSG_EXCLUDE_BEST
std::int32_t onNewGame();                               // MSG_NEW_GAME
std::int32_t onOptions(const OptionsMessage& message);  // MSG_OPTIONS
std::int32_t onProgress();                              // MSG_PROGRESS

// True while tables and memory are set up (the descriptor's capability bit).
bool engineInitialised();

}  // namespace zuva::host
