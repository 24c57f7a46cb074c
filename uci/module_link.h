// The EngineLink of a real module, loaded by path and driven through hostlink.
#pragma once

#include <memory>
#include <string>

#include "uci/engine_link.h"

namespace zuva::uci {

// nullptr with error when the module cannot be loaded or has no `Engine`.
std::unique_ptr<EngineLink> OpenModuleLink(const std::string& path, std::string& error);

}  // namespace zuva::uci
