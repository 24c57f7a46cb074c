// Per-direction channel keys, the scrambling of messages in both directions, the descriptor
// scrambling, and the derivation of keys from the module's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zuva::host {

struct ChannelKey {
    std::uint32_t wordOffset = 0;
    std::uint32_t tableSelector = 0;  // 0..15
    std::uint32_t mixWord = 0;

    // offset v, selector v AND 15, mix word v XOR the key constant.
    static ChannelKey FromSeed(std::uint32_t seed);
    bool operator==(const ChannelKey&) const = default;
};

// Undoes the scrambling of a message in place (the engine's inbound direction, the host's
// reading of reports).
void DescrambleMessage(std::uint8_t* bytes, std::size_t length, const ChannelKey& key);
// The exact inverse (the engine's reports, the host's messages).
void ScrambleMessage(std::uint8_t* bytes, std::size_t length, const ChannelKey& key);

// The descriptor block's scrambling; XOR with a key stream, so it is its own inverse.
void ScrambleDescriptor(std::uint8_t* bytes, std::size_t length, std::uint32_t seed);

std::uint32_t HashModuleName(std::string_view name);
std::uint32_t HashModuleNameSeeded(std::string_view name, std::uint32_t seed);

// The name under which a module is known: its lowercased path after the last engines folder
// ("<sep>engines<sep>"), else after the last separator.
std::string ModuleNameFromPath(std::string_view path, char separator);

// Everything the module and its host derive from the module name.
struct ModuleKeys {
    std::uint32_t descriptorSeed = 0;
    std::uint32_t inboundSeed = 0;   // the inbound key is ChannelKey::FromSeed(inboundSeed)
    std::uint32_t outboundSeed = 0;  // the outbound key likewise
    ChannelKey inbound;
    ChannelKey outbound;
};
ModuleKeys DeriveModuleKeys(std::string_view moduleName);

}  // namespace zuva::host
