// The receiving side of the channel: copies a message into the inbound stream, descrambles it in
// place, fills the payload object of each record and invokes the record's command slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/wire/channel_key.h"
#include "host/wire/inbound_messages.h"
#include "host/wire/message_stream.h"

namespace zuva::host {

class CommandSlot {
  public:
    using Handler = std::int32_t (*)(void* target, std::uintptr_t argument);
    virtual ~CommandSlot() = default;
    // handler(target, argument) when both are set, else 0.
    virtual std::int32_t Invoke(std::uintptr_t argument) {
        return target != nullptr && handler != nullptr ? handler(target, argument) : 0;
    }
    void Bind(void* boundTarget, Handler boundHandler) {
        target = boundTarget;
        handler = boundHandler;
    }

    void* target = nullptr;
    Handler handler = nullptr;
};

class HostChannel {
  public:
    virtual ~HostChannel() = default;
    virtual void Receive(const void* data, std::size_t length) = 0;
};

class EngineChannel : public HostChannel {
  public:
    void Receive(const void* data, std::size_t length) override;
    CommandSlot& Slot(std::int32_t tag) { return slots[static_cast<std::size_t>(tag - 1)]; }

    ChannelKey inboundKey;
    MessageStream inbound;
    InitMessage init;
    MemoryMessage memory;
    SearchMessage search;
    ParameterMessage parameter;
    OptionsMessage options;
    std::array<CommandSlot, MESSAGE_TAG_COUNT> slots;  // tags 1..13
};

}  // namespace zuva::host
