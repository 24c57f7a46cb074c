// The host's commands: one handler per message tag, bound into the channel's command slots.
// Each runs on the host's calling thread and returns at once.
#pragma once

#include <cstdint>

#include "host/wire/inbound_messages.h"

namespace zuva::host {

std::int32_t onInit(const InitMessage& message);        // tag 1
std::int32_t onExit();                                  // tag 2
std::int32_t onMemory(const MemoryMessage& message);    // tag 3
std::int32_t onSearch(const SearchMessage& message);    // tag 4
std::int32_t onStop();                                  // tag 6
std::int32_t onPonderHit();                             // tag 7
std::int32_t onExcludeBestMove();                       // tag 8
std::int32_t onNewGame();                               // tag 10
std::int32_t onOptions(const OptionsMessage& message);  // tag 11
std::int32_t onProgress();                              // tag 13

// True while tables and memory are set up (the descriptor's capability bit).
bool engineInitialised();

}  // namespace zuva::host
