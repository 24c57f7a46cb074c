/*
 * Takes in one host message: it copies the bytes, descrambles the copy and walks through the
 * records, filling a payload object and calling a command slot for each. The payload objects are
 * members reused by later records, so a handler must take what it needs before the next one of its
 * kind arrives. The key has to be set before the first message.
 */
#include "host/wire/host_channel.h"

namespace zuva::host {

void EngineChannel::Receive(const void* data, std::size_t length) {
    if (data == nullptr || length == 0) return;
    inbound.Reset();
    // The size is checked before it is narrowed to 32 bits; a longer message is not copied.
    if (length <= static_cast<std::size_t>(MessageStream::MAX_PAYLOAD))
        inbound.WriteBytes(data, static_cast<std::int32_t>(length));
    inbound.SetPosition(4);
    DescrambleMessage(inbound.Payload(), static_cast<std::size_t>(inbound.DataLength()),
                      inboundKey);

    inbound.BeginReadRecord();
    std::uint32_t count = inbound.ReadUInt32();
    // Once the outer record is used up every further round would read tag 0 and do nothing.
    for (std::uint32_t i = 0; i < count && inbound.Remaining() > 0; ++i) {
        std::int32_t start = inbound.Position();
        inbound.BeginReadRecord();
        std::int32_t tag = inbound.ReadInt32();
        inbound.EndReadRecord();
        std::int32_t end = inbound.Position();
        // Opening the record was just a look at its tag; the payload's own Read opens it again
        // from the start.
        inbound.SetPosition(start);

        std::uintptr_t argument = 0;
        switch (tag) {
            case MSG_INIT:
                init.Read(inbound);
                break;
            case MSG_MEMORY:
                memory.Read(inbound);
                break;
            case MSG_SEARCH:
                search.Read(inbound);
                break;
            case MSG_PARAMETER:
                parameter.Read(inbound);
                argument = reinterpret_cast<std::uintptr_t>(&parameter);
                break;
            case MSG_OPTIONS:
                options.Read(inbound);
                argument = reinterpret_cast<std::uintptr_t>(&options);
                break;
            default:
                break;
        }
        // Slot does no range check, so this test guards its index. A tag without a case above
        // still reaches its handler, with argument 0.
        if (tag >= 1 && tag <= MESSAGE_TAG_COUNT) Slot(tag).Invoke(argument);
        // Moves to the next record however much of this one was read.
        inbound.SetPosition(end);
    }
    inbound.EndReadRecord();
}

}  // namespace zuva::host
