// A loadable module that reports what the platform layer sees from inside it.
#include <cstring>
#include <string>

#include "platform/platform.h"

extern "C" __attribute__((visibility("default"))) void ProbeModulePath(char* out, int size) {
    std::string path = zuva::platform::ModulePath();
    std::strncpy(out, path.c_str(), static_cast<std::size_t>(size) - 1);
    out[size - 1] = 0;
}
