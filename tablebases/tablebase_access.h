// Choice, set-up, new-game and shut-down of the tablebase back end. Exactly one back end is
// active: the outside access library when it loads with all six exports, else the internal
// prober. Set-up and shut-down run on the command workers while no search runs.
#pragma once

#include <string>

#include "tablebases/probe_contract.h"

namespace zuva::tablebases {

// At initialisation: libraryFolder from the host link, DataFolder from the folder record.
void SetupTablebases(const std::string& libraryFolder, const std::string& dataFolder);
// At every search start: the outside library may cover more men by now.
void RefreshTablebaseLimit();
void TablebaseNewGame();
void ShutdownTablebases();

// The largest number of men (kings included) the active back end answers for; 0: none.
int TablebaseMaxMen();
bool AccessLibraryActive();
ProbeFunction ActiveProbe();

}  // namespace zuva::tablebases
