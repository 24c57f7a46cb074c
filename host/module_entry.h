// What the module does before the first host message: attach (name, keys, command slots) and
// Engine (the scrambled descriptor).
#pragma once

#include <cstdint>
#include <string>

#include "host/wire/channel_key.h"
#include "host/wire/entry_points.h"
#include "host/wire/host_channel.h"
#include "host/wire/shared_text.h"

namespace zuva::host {

struct ModuleIdentity {
    SharedText moduleName;  // lowercased, after the last engines folder
    std::uint32_t descriptorSeed = 0;
};

ModuleIdentity& GetModuleIdentity();
EngineChannel& GetEngineChannel();
// The key of the reports; set at attach and replaced by every initialisation.
ChannelKey& OutboundKey();

// Binds the command handlers into the channel's slots (the unused tags and MSG_PARAMETER stay
// unbound).
void BindCommands(EngineChannel& channel);

// Run once when the module is loaded, with its own path.
void AttachModule(const std::string& modulePath);

// The body of the exported Engine: out[0] = block address, out[1] = block length. Returns 0.
std::int32_t EnterEngine(std::uintptr_t* out);

// The path separator of the platform's module paths.
#ifdef _WIN32
inline constexpr char PATH_SEPARATOR = '\\';
#else
inline constexpr char PATH_SEPARATOR = '/';
#endif

}  // namespace zuva::host

extern "C" std::int32_t ReceiveHostMessage(std::uintptr_t context,
                                           const zuva::host::MessageRef* message);
