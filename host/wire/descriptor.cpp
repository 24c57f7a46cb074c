/*
 * Copies, clears, writes and reads the engine's descriptor, which travels as a single record. The
 * fields carry no tags, so their order is the format: Write and Read have to list them
 * identically, and a field added to one alone shifts all that follow it.
 */
#include "host/wire/descriptor.h"

namespace zuva::host {

// The copy constructor and the assignment operator both rely on this list, so a new field must be
// added here or copies will miss it. Called from the constructor, it runs this version even for a
// derived class.
void EngineDescriptor::Assign(const EngineDescriptor& other) {
    if (this == &other) return;
    authorLine = other.authorLine;
    engineName = other.engineName;
    titleLine = other.titleLine;
    nationCode = other.nationCode;
    capabilityWords = other.capabilityWords;
    processorCount = other.processorCount;
    reservedWord = other.reservedWord;
    fixedNumber = other.fixedNumber;
    bitmapIds = other.bitmapIds;
    entryPoint = other.entryPoint;
    options = other.options;
}

void EngineDescriptor::Reset() {
    authorLine.Clear();
    engineName.Clear();
    titleLine.Clear();
    nationCode.Clear();
    capabilityWords = {};
    processorCount = reservedWord = fixedNumber = 0;
    bitmapIds = {};
    entryPoint = {};
    options.Clear();
}

void EngineDescriptor::Write(MessageStream& stream) const {
    stream.BeginWriteRecord();
    stream.WriteText(authorLine);
    stream.WriteText(engineName);
    stream.WriteText(titleLine);
    stream.WriteText(nationCode);
    // The number of words is not written; both ends take it from the array's size, as with the
    // bitmap ids.
    for (std::uint64_t word : capabilityWords) stream.WriteInt64(static_cast<std::int64_t>(word));
    stream.WriteInt32(processorCount);
    stream.WriteInt32(reservedWord);
    stream.WriteInt32(fixedNumber);
    for (std::int32_t id : bitmapIds) stream.WriteInt32(id);
    stream.WriteAddressPair(entryPoint);
    options.Write(stream);
    stream.EndWriteRecord();
}

void EngineDescriptor::Read(MessageStream& stream) {
    // Clears what an earlier read or assignment left before any field is filled.
    Reset();
    stream.BeginReadRecord();
    stream.ReadText(authorLine, MessageStream::SHORT_TEXT_LIMIT);
    stream.ReadText(engineName, MessageStream::SHORT_TEXT_LIMIT);
    stream.ReadText(titleLine, MessageStream::SHORT_TEXT_LIMIT);
    stream.ReadText(nationCode, MessageStream::SHORT_TEXT_LIMIT);
    for (std::uint64_t& word : capabilityWords)
        word = static_cast<std::uint64_t>(stream.ReadInt64());
    processorCount = stream.ReadInt32();
    reservedWord = stream.ReadInt32();
    fixedNumber = stream.ReadInt32();
    for (std::int32_t& id : bitmapIds) id = stream.ReadInt32();
    entryPoint = stream.ReadAddressPair();
    options.Read(stream);
    stream.EndReadRecord();
}

}  // namespace zuva::host
