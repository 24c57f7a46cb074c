// Writing host messages: a message is an outer record holding a record count and the records;
// it leaves scrambled with the key of the module's inbound direction.
#pragma once

#include <cstdint>
#include <vector>

#include "host/wire/channel_key.h"
#include "host/wire/inbound_messages.h"
#include "host/wire/message_stream.h"

namespace zuva::hostlink {

class MessageBuilder {
  public:
    MessageBuilder();
    MessageBuilder& Add(const host::PayloadRecord& record);
    MessageBuilder& AddEmpty(std::int32_t tag);  // a message without payload (MSG_STOP, ...)
    std::uint32_t Count() const { return count_; }
    void Clear();
    // The plain bytes, and the bytes scrambled for the wire.
    std::vector<std::uint8_t> Plain() const;
    std::vector<std::uint8_t> Scrambled(const host::ChannelKey& key) const;

  private:
    host::MessageStream stream_;
    std::uint32_t count_ = 0;
};

host::MemoryMessage MemoryMessage(std::int64_t hashKilobytes);
host::ParameterMessage ParameterMessage(std::int32_t value);
host::OptionsMessage OptionsMessage(const host::OptionSet& options);

}  // namespace zuva::hostlink
