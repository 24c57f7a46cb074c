// HostChannel::receive on arbitrary bytes. The first byte chooses whether the rest is taken as
// it arrives (mostly undecodable) or scrambled first, so that the records beneath are reached.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/wire/host_channel.h"

namespace {

using namespace zuva::host;

std::int32_t Note(void* target, std::uintptr_t argument) {
    auto* count = static_cast<std::uint32_t*>(target);
    ++*count;
    if (argument != 0) {
        // Tags 9 and 11 hand over their payload: touch it as a handler would.
        const auto* options = reinterpret_cast<const OptionsMessage*>(argument);
        (void)options;
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static EngineChannel channel;
    static std::uint32_t invocations = 0;
    static bool bound = false;
    if (!bound) {
        channel.inboundKey = ChannelKey::FromSeed(0x2B1D9E57);
        for (int tag = 1; tag <= MESSAGE_TAG_COUNT; ++tag)
            channel.Slot(tag).Bind(&invocations, Note);
        bound = true;
    }
    if (size == 0) {
        channel.Receive(data, 0);
        return 0;
    }
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1) ScrambleMessage(bytes.data(), bytes.size(), channel.inboundKey);
    channel.Receive(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    // Whatever arrived, the payloads must write and read back within bounds.
    MessageStream echo;
    channel.search.Write(echo);
    channel.options.Write(echo);
    channel.init.Write(echo);
    echo.SetPosition(4);
    SearchMessage search;
    search.Read(echo);
    return 0;
}
