// The payloads of the host's messages, with their wire forms. The channel keeps one object per
// payload tag; hostlink writes the same classes.
#pragma once

#include <array>
#include <cstdint>

#include "host/wire/options.h"
#include "host/wire/record.h"
#include "host/wire/search_request.h"
#include "host/wire/vocabulary.h"

namespace zuva::host {

// How the engine reaches the host.
class HostLinkRecord : public FieldSubRecord<HostLinkRecord, HOST_LINK_RECORD_TYPE> {
  public:
    template <typename R, typename F>
    static void Fields(R& r, F&& field) {
        field(r.linkWord), field(r.inboundSeed), field(r.outboundSeed), field(r.linkBytes);
        field(r.linkText), field(r.libraryFolder), field(r.reportFunction);
    }

    std::int32_t linkWord = 0;  // not used
    std::uint32_t inboundSeed = 0;
    std::uint32_t outboundSeed = 0;
    std::array<std::uint8_t, 16> linkBytes{};  // not used
    SharedText linkText;                       // not used
    SharedText libraryFolder;                  // where the optional tablebase library lives
    AddressPair reportFunction;                // {host report function, host context}
};

// The hash memory size.
class MemoryRecord : public FieldSubRecord<MemoryRecord, MEMORY_RECORD_TYPE> {
  public:
    template <typename R, typename F>
    static void Fields(R& r, F&& field) {
        field(r.memoryWord), field(r.hashKilobytes), field(r.memoryText1), field(r.memoryText2);
    }

    std::int32_t memoryWord = 0;  // not used
    std::int64_t hashKilobytes = 0;
    SharedText memoryText1;  // not used
    SharedText memoryText2;  // not used
};

// The host's data folder.
class FolderRecord : public FieldSubRecord<FolderRecord, FOLDER_RECORD_TYPE> {
  public:
    template <typename R, typename F>
    static void Fields(R& r, F&& field) {
        field(r.folderWord), field(r.folderNumber), field(r.dataFolder);
    }

    std::int32_t folderWord = 0;    // not used
    std::int64_t folderNumber = 0;  // not used
    SharedText dataFolder;
};

class InitMessage : public FieldPayload<InitMessage, MSG_INIT> {
  public:
    template <typename R, typename F>
    static void Fields(R& r, F&& field) {
        field(r.hostLink), field(r.memory), field(r.folder);
    }

    HostLinkRecord hostLink;
    MemoryRecord memory;
    FolderRecord folder;
};

class MemoryMessage : public FieldPayload<MemoryMessage, MSG_MEMORY> {
  public:
    template <typename R, typename F>
    static void Fields(R& r, F&& field) {
        field(r.memory);
    }

    MemoryRecord memory;
};

// The request block by block; the search command turns it into search control's request.
class SearchMessage : public PayloadRecord {
  public:
    static constexpr std::int32_t TAG = MSG_SEARCH;
    void Write(MessageStream& stream) const override;
    void Read(MessageStream& stream) override;

    SearchRequest request;
};

class ParameterMessage : public PayloadRecord {
  public:
    static constexpr std::int32_t TAG = MSG_PARAMETER;
    static constexpr std::int32_t DEFAULT_VALUE = 3;
    void Write(MessageStream& stream) const override;
    void Read(MessageStream& stream) override;

    std::int32_t value = DEFAULT_VALUE;
};

class OptionsMessage : public PayloadRecord {
  public:
    static constexpr std::int32_t TAG = MSG_OPTIONS;
    void Write(MessageStream& stream) const override;
    void Read(MessageStream& stream) override;

    OptionSet options;
};

// A message record with nothing after its tag (shut down, stop, ponder hit, ...).
class EmptyMessage : public PayloadRecord {
  public:
    explicit EmptyMessage(std::int32_t messageTag) : tag(messageTag) {}
    void Write(MessageStream& stream) const override;
    void Read(MessageStream&) override {}

    std::int32_t tag;
};

// The blocks of a search request; each is a record with its own type word.
void WritePositionBlock(MessageStream& stream, const PositionBlock& block);
void ReadPositionBlock(MessageStream& stream, PositionBlock& block);
void WriteBoardRecord(MessageStream& stream, const PositionBlock& block);
void ReadBoardRecord(MessageStream& stream, PositionBlock& block);
void WriteTimeControlBlock(MessageStream& stream, const TimeControlBlock& block);
void ReadTimeControlBlock(MessageStream& stream, TimeControlBlock& block);
void WriteClockBlock(MessageStream& stream, const ClockBlock& block);
void ReadClockBlock(MessageStream& stream, ClockBlock& block);
void WriteExtraMoveBlock(MessageStream& stream, const ExtraMoveBlock& block);
void ReadExtraMoveBlock(MessageStream& stream, ExtraMoveBlock& block);

}  // namespace zuva::host
