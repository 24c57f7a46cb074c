// The engine's own back end: Gaviota distance-to-mate tables, configured from section
// "Tablebase" of the host's settings file. Reference-counted; set-up and shut-down are
// serialised by a spin lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zuva::tablebases {

// "CacheSizeKB": 1024 when empty, otherwise its decimal value and at least 1024.
std::size_t CacheKilobytes(const std::string& value);
// "Path", or DataFolder followed directly by "Tablebase" when it is empty.
std::string TablebasePath(const std::string& pathSetting, const std::string& dataFolder);

// Returns the largest number of men the registered tables cover (5, 4, 3 or 0).
int InitInternalProber(const std::string& dataFolder);
void ShutdownInternalProber();
// Closes the files the prober holds open (a new game).
void InternalProberNewGame();

extern "C" int InternalProbe(const std::int32_t* counts, const std::int32_t* whiteList,
                             const std::int32_t* blackList, std::int32_t side,
                             std::int32_t enPassant, std::int32_t* result);

}  // namespace zuva::tablebases
