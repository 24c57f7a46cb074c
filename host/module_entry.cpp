/*
 * Prepares the module when it is loaded, answers the exported entry call with a scrambled
 * descriptor, and passes later host messages into the channel. AttachModule must run before
 * EnterEngine, because the descriptor is scrambled with the seed that attach derives from the
 * module name. The descriptor carries the address of ReceiveHostMessage, through which the channel
 * gets its messages and runs the bound handlers of commands.cpp. The channel and the outbound key
 * are shared with those handlers, which replace both keys on initialisation.
 */
#include "host/module_entry.h"

#include <algorithm>
#include <memory>

#include "host/commands.h"
#include "host/option_registry.h"
#include "host/wire/descriptor.h"
#include "platform/platform.h"

namespace zuva::host {

ModuleIdentity& GetModuleIdentity() {
    static ModuleIdentity identity;
    return identity;
}

EngineChannel& GetEngineChannel() {
    static EngineChannel channel;
    return channel;
}

ChannelKey& OutboundKey() {
    static ChannelKey key;
    return key;
}

namespace {

// The cast holds because BindCommands binds each slot with the channel's own address as target.
EngineChannel& ChannelOf(void* target) {
    return *static_cast<EngineChannel*>(target);
}

}  // namespace

void BindCommands(EngineChannel& channel) {
    using Handler = CommandSlot::Handler;
    // The index is the tag minus one, so the order here is the wire's numbering: OnSearch at index
    // 3 serves tag 4, and the nullptr after it leaves tag 5 unbound. Removing an empty entry would
    // shift the handlers behind it to wrong tags.
    const Handler handlers[MESSAGE_TAG_COUNT] = {
        [](void* t, std::uintptr_t) { return OnInit(ChannelOf(t).init); },
        [](void*, std::uintptr_t) { return OnExit(); },
        [](void* t, std::uintptr_t) { return OnMemory(ChannelOf(t).memory); },
        [](void* t, std::uintptr_t) { return OnSearch(ChannelOf(t).search); },
        nullptr,
        [](void*, std::uintptr_t) { return OnStop(); },
        [](void*, std::uintptr_t) { return OnPonderHit(); },
        [](void*, std::uintptr_t) { return OnExcludeBestMove(); },
        nullptr,
        [](void*, std::uintptr_t) { return OnNewGame(); },
        [](void*, std::uintptr_t argument) {
            // The options message comes by address in the slot's argument, while the init, memory
            // and search messages are read from the channel's own objects.
            return OnOptions(*reinterpret_cast<const OptionsMessage*>(argument));
        },
        nullptr,
        [](void*, std::uintptr_t) { return OnProgress(); },
    };
    for (int tag = 1; tag <= MESSAGE_TAG_COUNT; ++tag)
        channel.Slot(tag).Bind(&channel, handlers[tag - 1]);
}

void AttachModule(const std::string& modulePath) {
    ModuleIdentity& identity = GetModuleIdentity();
    std::string name = ModuleNameFromPath(modulePath, PATH_SEPARATOR);
    identity.moduleName = SharedText(name);
    EngineChannel& channel = GetEngineChannel();
    BindCommands(channel);
    // The seed and both starting keys depend on the module's name, so a renamed library gets
    // different ones.
    ModuleKeys keys = DeriveModuleKeys(name);
    identity.descriptorSeed = keys.descriptorSeed;
    channel.inboundKey = keys.inbound;
    OutboundKey() = keys.outbound;
}

namespace {

// The stream lives beside the descriptor because the host is given a pointer into its payload,
// which must outlast the call.
struct DescriptorBlock {
    MessageStream stream;
    EngineDescriptor descriptor;
};

}  // namespace

// A further call rebuilds the same block, so what an earlier call handed out no longer describes
// the old contents.
std::int32_t EnterEngine(std::uintptr_t* out) {
    static std::unique_ptr<DescriptorBlock> block;  // made on the first call, freed at unload
    if (!block) block = std::make_unique<DescriptorBlock>();
    EngineDescriptor& d = block->descriptor;
    d.Reset();
    if (EngineInitialised()) d.capabilityWords[0] |= CAPABILITY_INITIALISED;
    d.authorLine = AUTHOR_LINE;
    d.engineName = ENGINE_NAME;
    d.titleLine = TITLE_LINE;
    d.nationCode = NATION_CODE;
    d.fixedNumber = FIXED_NUMBER;
    d.processorCount = static_cast<std::int32_t>(
        std::min<unsigned>(platform::ProcessorCount(), platform::MAX_THREADS));
    d.bitmapIds = BITMAP_IDS;
    d.entryPoint = {reinterpret_cast<std::uintptr_t>(&ReceiveHostMessage), 0};

    OptionRegistry& registry = GetOptionRegistry();
    RegisterEngineOptions(registry, platform::ProcessorCount(),
                          [](unsigned id) { return platform::ResourceString(id); });
    registry.CopyInto(d.options);

    // Or-ed in, not assigned, so that the initialised bit set above in word 0 survives.
    d.capabilityWords[0] |= CAPABILITY_WORD0;
    d.capabilityWords[3] |= CAPABILITY_WORD3;
    d.capabilityWords[2] |= CAPABILITY_WORD2;

    MessageStream& s = block->stream;
    s.Reset();
    d.Write(s);
    auto length = static_cast<std::size_t>(s.DataLength());
    // Scrambled in place after writing, so the address in out[0] already leads to scrambled bytes.
    ScrambleDescriptor(s.Payload(), length, GetModuleIdentity().descriptorSeed);
    if (out != nullptr) {
        out[0] = reinterpret_cast<std::uintptr_t>(s.Payload());
        out[1] = length;
    }
    return 0;
}

}  // namespace zuva::host

extern "C" std::int32_t ReceiveHostMessage(std::uintptr_t, const zuva::host::MessageRef* message) {
    if (message == nullptr) return 0;
    zuva::host::GetEngineChannel().Receive(reinterpret_cast<const void*>(message->address),
                                           static_cast<std::size_t>(message->length));
    return 0;
}
