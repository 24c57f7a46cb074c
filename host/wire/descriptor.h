// The block that Engine hands the host: names, limits, bitmap ids, the message entry and the
// options. Written untagged.
#pragma once

#include <array>
#include <cstdint>

#include "host/wire/message_stream.h"
#include "host/wire/options.h"
#include "host/wire/shared_text.h"

namespace zuva::host {

class EngineDescriptor {
  public:
    EngineDescriptor() = default;
    EngineDescriptor(const EngineDescriptor& other) { Assign(other); }
    EngineDescriptor& operator=(const EngineDescriptor& other) {
        Assign(other);
        return *this;
    }
    virtual ~EngineDescriptor() = default;

    virtual void Assign(const EngineDescriptor& other);
    virtual void Write(MessageStream& stream) const;
    virtual void Read(MessageStream& stream);
    void Reset();  // empty texts, zero numbers, no options

    SharedText authorLine;
    SharedText engineName;
    SharedText titleLine;
    SharedText nationCode;
    std::array<std::uint64_t, 6> capabilityWords{};
    std::int32_t processorCount = 0;
    std::int32_t reservedWord = 0;
    std::int32_t fixedNumber = 0;
    std::array<std::int32_t, 3> bitmapIds{};
    AddressPair entryPoint;
    OptionSet options;
};

// The values this engine sends. The author, the second author and the nation code are ours.
inline constexpr const char* ENGINE_NAME = "Zuva Vornel 10";
inline constexpr const char* AUTHOR_LINE = "Edda Marrow";
inline constexpr const char* TITLE_LINE = "Vornel-Engine:;    Tomas Ilvery";
inline constexpr const char* NATION_CODE = "ISL";
inline constexpr std::int32_t FIXED_NUMBER = 2750;
inline constexpr std::uint64_t CAPABILITY_WORD0 = 0x10000000;
inline constexpr std::uint64_t CAPABILITY_INITIALISED = 1;
inline constexpr std::uint64_t CAPABILITY_WORD2 = 0x5C5F;
inline constexpr std::uint64_t CAPABILITY_WORD3 = 1;
inline constexpr std::array<std::int32_t, 3> BITMAP_IDS = {102, 103, 104};

}  // namespace zuva::host
