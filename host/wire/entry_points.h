// The C-level calls between the module and its host. Addresses and counts are pointer-sized:
// 32-bit words in the 32-bit module, 64-bit words in 64-bit builds.
#pragma once

#include <cstdint>

namespace zuva::host {

// {address of the message bytes, byte count}
struct MessageRef {
    std::uintptr_t address = 0;
    std::uintptr_t length = 0;
};

extern "C" {
// Engine(out): out[0] = address of the scrambled descriptor block, out[1] = its length.
using EngineEntry = std::int32_t (*)(std::uintptr_t* out);
// ReceiveHostMessage(context, message), announced by the descriptor.
using MessageEntry = std::int32_t (*)(std::uintptr_t context, const MessageRef* message);
// The host's report function, announced by the initialisation message.
using HostReportFunction = std::int32_t (*)(std::uintptr_t context, const MessageRef* message);
}

inline constexpr const char* ENGINE_SYMBOL = "Engine";

}  // namespace zuva::host
