#include "host/module_entry.h"

#include <algorithm>
#include <memory>

#include "host/commands.h"
#include "host/option_registry.h"
#include "host/wire/descriptor.h"
#include "platform/platform.h"

namespace zuva::host {

ModuleIdentity& moduleIdentity() {
    static ModuleIdentity identity;
    return identity;
}

EngineChannel& engineChannel() {
    static EngineChannel channel;
    return channel;
}

ChannelKey& outboundKey() {
    static ChannelKey key;
    return key;
}

namespace {

EngineChannel& channelOf(void* target) {
    return *static_cast<EngineChannel*>(target);
}

}  // namespace

void bindCommands(EngineChannel& channel) {
    using Handler = CommandSlot::Handler;
    const Handler handlers[MESSAGE_TAG_COUNT] = {
        [](void* t, std::uintptr_t) { return onInit(channelOf(t).init); },
        [](void*, std::uintptr_t) { return onExit(); },
        [](void* t, std::uintptr_t) { return onMemory(channelOf(t).memory); },
        [](void* t, std::uintptr_t) { return onSearch(channelOf(t).search); },
        nullptr,
        [](void*, std::uintptr_t) { return onStop(); },
        [](void*, std::uintptr_t) { return onPonderHit(); },
        [](void*, std::uintptr_t) { return onExcludeBestMove(); },
        nullptr,
        [](void*, std::uintptr_t) { return onNewGame(); },
        [](void*, std::uintptr_t argument) {
            return onOptions(*reinterpret_cast<const OptionsMessage*>(argument));
        },
        nullptr,
        [](void*, std::uintptr_t) { return onProgress(); },
    };
    for (int tag = 1; tag <= MESSAGE_TAG_COUNT; ++tag)
        channel.slot(tag).bind(&channel, handlers[tag - 1]);
}

void attachModule(const std::string& modulePath) {
    ModuleIdentity& identity = moduleIdentity();
    std::string name = moduleNameFromPath(modulePath, PATH_SEPARATOR);
    identity.moduleName = SharedText(name);
    EngineChannel& channel = engineChannel();
    bindCommands(channel);
    ModuleKeys keys = deriveModuleKeys(name);
    identity.descriptorSeed = keys.descriptorSeed;
    channel.inboundKey = keys.inbound;
    outboundKey() = keys.outbound;
}

namespace {

struct DescriptorBlock {
    MessageStream stream;
    EngineDescriptor descriptor;
};

}  // namespace

std::int32_t engineEntry(std::uintptr_t* out) {
    static std::unique_ptr<DescriptorBlock> block;  // made on the first call, freed at unload
    if (!block) block = std::make_unique<DescriptorBlock>();
    EngineDescriptor& d = block->descriptor;
    d.reset();
    if (engineInitialised()) d.capabilityWords[0] |= CAPABILITY_INITIALISED;
    d.authorLine = AUTHOR_LINE;
    d.engineName = ENGINE_NAME;
    d.titleLine = TITLE_LINE;
    d.nationCode = NATION_CODE;
    d.fixedNumber = FIXED_NUMBER;
    d.processorCount = static_cast<std::int32_t>(
        std::min<unsigned>(platform::processorCount(), platform::MAX_THREADS));
    d.bitmapIds = BITMAP_IDS;
    d.entryPoint = {reinterpret_cast<std::uintptr_t>(&receiveHostMessage), 0};

    OptionRegistry& registry = optionRegistry();
    registerEngineOptions(registry, platform::processorCount(),
                          [](unsigned id) { return platform::loadString(id); });
    registry.copyInto(d.options);

    d.capabilityWords[0] |= CAPABILITY_WORD0;
    d.capabilityWords[3] |= CAPABILITY_WORD3;
    d.capabilityWords[2] |= CAPABILITY_WORD2;

    MessageStream& s = block->stream;
    s.reset();
    d.write(s);
    auto length = static_cast<std::size_t>(s.dataLength());
    scrambleDescriptor(s.payload(), length, moduleIdentity().descriptorSeed);
    if (out != nullptr) {
        out[0] = reinterpret_cast<std::uintptr_t>(s.payload());
        out[1] = length;
    }
    return 0;
}

}  // namespace zuva::host

extern "C" std::int32_t receiveHostMessage(std::uintptr_t, const zuva::host::MessageRef* message) {
    if (message == nullptr) return 0;
    zuva::host::engineChannel().receive(reinterpret_cast<const void*>(message->address),
                                        static_cast<std::size_t>(message->length));
    return 0;
}
