#include "hostlink/messages.h"

namespace zuva::hostlink {

MessageBuilder::MessageBuilder() {}

MessageBuilder& MessageBuilder::Add(const host::PayloadRecord& record) {
    record.Write(stream_);
    ++count_;
    return *this;
}

void MessageBuilder::Clear() {
    stream_.Reset();
    count_ = 0;
}

MessageBuilder& MessageBuilder::AddEmpty(std::int32_t tag) {
    return Add(host::EmptyMessage(tag));
}

std::vector<std::uint8_t> MessageBuilder::Plain() const {
    host::MessageStream out;
    out.BeginWriteRecord();
    out.WriteUInt32(count_);
    out.WriteBytes(stream_.Payload(), stream_.DataLength());
    out.EndWriteRecord();
    return {out.Payload(), out.Payload() + out.DataLength()};
}

std::vector<std::uint8_t> MessageBuilder::Scrambled(const host::ChannelKey& key) const {
    std::vector<std::uint8_t> bytes = Plain();
    host::ScrambleMessage(bytes.data(), bytes.size(), key);
    return bytes;
}

host::MemoryMessage MemoryMessage(std::int64_t hashKilobytes) {
    host::MemoryMessage m;
    m.memory.hashKilobytes = hashKilobytes;
    return m;
}

host::ParameterMessage ParameterMessage(std::int32_t value) {
    host::ParameterMessage m;
    m.value = value;
    return m;
}

host::OptionsMessage OptionsMessage(const host::OptionSet& options) {
    host::OptionsMessage m;
    m.options = options;
    return m;
}

}  // namespace zuva::hostlink
