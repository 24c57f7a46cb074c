/*
 * Checks what the host gets from the engine module. Attaching a path fixes the module name, the
 * descriptor seed and the channel keys; entering the engine then yields a descriptor block
 * scrambled with that seed. EngineBlock fetches the raw bytes and Decode turns them back into an
 * EngineDescriptor, which needs the seed of the module attached before. Identity, channel and
 * option registry are reached through global accessors, so a value applied to the registry shows
 * in the next block.
 */
#include "host/module_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/option_registry.h"
#include "host/wire/descriptor.h"
#include "platform/platform.h"

namespace zuva::host {
namespace {

std::vector<std::uint8_t> EngineBlock() {
    // EnterEngine answers through two words, the block's address and its size in bytes. The bytes
    // are copied out so that two blocks can be compared later.
    std::uintptr_t out[2] = {0, 0};
    EXPECT_EQ(EnterEngine(out), 0);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out[0]);
    return {bytes, bytes + out[1]};
}

// The block is taken by value because the scramble works in place. Running it again with the same
// seed restores the plain bytes.
EngineDescriptor Decode(std::vector<std::uint8_t> block, std::uint32_t seed) {
    ScrambleDescriptor(block.data(), block.size(), seed);
    MessageStream s;
    s.WriteBytes(block.data(), static_cast<std::int32_t>(block.size()));
    s.SetPosition(4);
    EngineDescriptor d;
    d.Read(s);
    return d;
}

TEST(ModuleEntry, AttachDerivesNameAndKeysFromThePath) {
    std::string path =
        PATH_SEPARATOR == '/' ? "/Opt/Host/Engines/ZUVA.so" : "C:\\Host\\Engines\\ZUVA.dll";
    AttachModule(path);
    std::string name = PATH_SEPARATOR == '/' ? "zuva.so" : "zuva.dll";
    EXPECT_EQ(GetModuleIdentity().moduleName, name);
    // The keys are derived from the lower-cased file name, so neither the directory nor the letter
    // case of the path affects them.
    ModuleKeys keys = DeriveModuleKeys(name);
    EXPECT_EQ(GetModuleIdentity().descriptorSeed, keys.descriptorSeed);
    EXPECT_EQ(GetEngineChannel().inboundKey, keys.inbound);
    EXPECT_EQ(OutboundKey(), keys.outbound);
    for (int tag : {1, 2, 3, 4, 6, 7, 8, 10, 11, 13})
        EXPECT_NE(GetEngineChannel().Slot(tag).handler, nullptr);
    for (int tag : {5, 9, 12}) EXPECT_EQ(GetEngineChannel().Slot(tag).handler, nullptr);
}

TEST(ModuleEntry, EngineReturnsTheScrambledDescriptor) {
    AttachModule("/x/engines/zuva.so");
    std::vector<std::uint8_t> block = EngineBlock();
    ASSERT_GE(block.size(), 8u);
    std::uint32_t length;
    std::memcpy(&length, block.data(), 4);
    EXPECT_NE(length + 4, block.size());  // the leading length word is scrambled too
    EngineDescriptor d = Decode(block, GetModuleIdentity().descriptorSeed);
    EXPECT_EQ(d.engineName, "Zuva Vornel 10");
    EXPECT_EQ(d.authorLine, AUTHOR_LINE);
    // A search limited to position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(d.titleLine.Str().rfind("Vornel-Engine:;    ", 0), 0u);
    EXPECT_EQ(d.nationCode.size(), 3);
    EXPECT_EQ(d.capabilityWords[0], 0x10000000u);
    EXPECT_EQ(d.capabilityWords[1], 0u);
    EXPECT_EQ(d.capabilityWords[2], 0x5C5Fu);
    EXPECT_EQ(d.capabilityWords[3], 1u);
    EXPECT_EQ(d.fixedNumber, 2750);
    EXPECT_GE(d.processorCount, 1);
    EXPECT_LE(d.processorCount, platform::MAX_THREADS);
    EXPECT_EQ(d.bitmapIds, (std::array<std::int32_t, 3>{102, 103, 104}));
    EXPECT_EQ(d.entryPoint.address, reinterpret_cast<std::uintptr_t>(&ReceiveHostMessage));
    EXPECT_EQ(d.options.items.size(), 15u);
    EXPECT_EQ(EngineBlock(), block);  // unchanged state: the same block
}

TEST(ModuleEntry, SecondCallShowsCurrentValues) {
    AttachModule("/x/engines/zuva.so");
    EngineBlock();
    OptionSet incoming;
    // The name is read from the registry because Apply matches exact names.
    incoming.Add(std::make_unique<SpinOption>(GetOptionRegistry().items[2]->name, 5, 0, 0));
    GetOptionRegistry().Apply(incoming);
    EngineDescriptor d = Decode(EngineBlock(), GetModuleIdentity().descriptorSeed);
    ASSERT_EQ(d.options.items.size(), 15u);
    EXPECT_EQ(d.options.items[2]->IntValue(), 5);
    EXPECT_EQ(d.options.items[2]->IntDefault(), 2);
}

TEST(ModuleEntry, ReceiveHostMessageIgnoresNullAndEmpty) {
    EXPECT_EQ(ReceiveHostMessage(0, nullptr), 0);
    MessageRef empty{0, 0};
    EXPECT_EQ(ReceiveHostMessage(0, &empty), 0);
}

}  // namespace
}  // namespace zuva::host
