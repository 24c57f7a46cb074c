#include "host/module_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/option_registry.h"
#include "host/wire/descriptor.h"
#include "platform/platform.h"

namespace zuva::host {
namespace {

std::vector<std::uint8_t> engineBlock() {
    std::uintptr_t out[2] = {0, 0};
    EXPECT_EQ(engineEntry(out), 0);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(out[0]);
    return {bytes, bytes + out[1]};
}

EngineDescriptor decode(std::vector<std::uint8_t> block, std::uint32_t seed) {
    scrambleDescriptor(block.data(), block.size(), seed);
    MessageStream s;
    s.writeBytes(block.data(), static_cast<std::int32_t>(block.size()));
    s.setPosition(4);
    EngineDescriptor d;
    d.read(s);
    return d;
}

TEST(ModuleEntry, AttachDerivesNameAndKeysFromThePath) {
    std::string path =
        PATH_SEPARATOR == '/' ? "/Opt/Host/Engines/ZUVA.so" : "C:\\Host\\Engines\\ZUVA.dll";
    attachModule(path);
    std::string name = PATH_SEPARATOR == '/' ? "zuva.so" : "zuva.dll";
    EXPECT_EQ(moduleIdentity().moduleName, name);
    ModuleKeys keys = deriveModuleKeys(name);
    EXPECT_EQ(moduleIdentity().descriptorSeed, keys.descriptorSeed);
    EXPECT_EQ(engineChannel().inboundKey, keys.inbound);
    EXPECT_EQ(outboundKey(), keys.outbound);
    for (int tag : {1, 2, 3, 4, 6, 7, 8, 10, 11, 13})
        EXPECT_NE(engineChannel().slot(tag).handler, nullptr);
    for (int tag : {5, 9, 12}) EXPECT_EQ(engineChannel().slot(tag).handler, nullptr);
}

TEST(ModuleEntry, EngineReturnsTheScrambledDescriptor) {
    attachModule("/x/engines/zuva.so");
    std::vector<std::uint8_t> block = engineBlock();
    ASSERT_GE(block.size(), 8u);
    std::uint32_t length;
    std::memcpy(&length, block.data(), 4);
    EXPECT_NE(length + 4, block.size());  // the leading length word is scrambled too
    EngineDescriptor d = decode(block, moduleIdentity().descriptorSeed);
    EXPECT_EQ(d.engineName, "Zuva Vornel 10");
    EXPECT_EQ(d.authorLine, AUTHOR_LINE);
    EXPECT_EQ(d.titleLine.str().rfind("Vornel-Engine:;    ", 0), 0u);
    EXPECT_EQ(d.nationCode.size(), 3);
    EXPECT_EQ(d.capabilityWords[0], 0x10000000u);
    EXPECT_EQ(d.capabilityWords[1], 0u);
    EXPECT_EQ(d.capabilityWords[2], 0x5C5Fu);
    EXPECT_EQ(d.capabilityWords[3], 1u);
    EXPECT_EQ(d.fixedNumber, 2750);
    EXPECT_GE(d.processorCount, 1);
    EXPECT_LE(d.processorCount, platform::MAX_THREADS);
    EXPECT_EQ(d.bitmapIds, (std::array<std::int32_t, 3>{102, 103, 104}));
    EXPECT_EQ(d.entryPoint.address, reinterpret_cast<std::uintptr_t>(&receiveHostMessage));
    EXPECT_EQ(d.options.items.size(), 15u);
    EXPECT_EQ(engineBlock(), block);  // unchanged state: the same block
}

TEST(ModuleEntry, SecondCallShowsCurrentValues) {
    attachModule("/x/engines/zuva.so");
    engineBlock();
    OptionSet incoming;
    incoming.add(std::make_unique<SpinOption>(optionRegistry().items[2]->name, 5, 0, 0));
    optionRegistry().apply(incoming);
    EngineDescriptor d = decode(engineBlock(), moduleIdentity().descriptorSeed);
    ASSERT_EQ(d.options.items.size(), 15u);
    EXPECT_EQ(d.options.items[2]->intValue(), 5);
    EXPECT_EQ(d.options.items[2]->intDefault(), 2);
}

TEST(ModuleEntry, ReceiveHostMessageIgnoresNullAndEmpty) {
    EXPECT_EQ(receiveHostMessage(0, nullptr), 0);
    MessageRef empty{0, 0};
    EXPECT_EQ(receiveHostMessage(0, &empty), 0);
}

}  // namespace
}  // namespace zuva::host
