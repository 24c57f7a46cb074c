// The handle of the image that holds the platform layer, for its resources.
#pragma once

#include <windows.h>

namespace zuva::platform {
HMODULE OwnModule();
}
