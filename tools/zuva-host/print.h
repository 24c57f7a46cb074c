// Text forms of the descriptor for zuva-host.
#pragma once

#include <cstdio>

#include "host/wire/descriptor.h"

namespace zuva::tools {

void PrintDescriptor(std::FILE* out, const host::EngineDescriptor& d);

}  // namespace zuva::tools
