// The length-prefixed record stream in which the whole host interface is written.
// Reading never fails: every read is bounded by the innermost open record and the data end,
// and reads past an end yield zeros and empty texts.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "host/wire/shared_text.h"
#include "platform/spin_lock.h"

namespace zuva::host {

using platform::SpinGuard;
using platform::SpinLock;

// The growable byte block of one stream; the first four bytes hold the payload length.
struct StreamBuffer {
    static constexpr std::int32_t INITIAL_CAPACITY = 192;

    StreamBuffer();
    std::int32_t DataLength() const;
    void SetDataLength(std::int32_t length);

    std::unique_ptr<std::uint8_t[]> data;
    std::int32_t capacity = 0;  // including the 4-byte length word
    SpinLock lock;
};

// A record of exactly two 32-bit words and no tag.
struct PairRecord {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

// A pair that carries an address: pointer-sized words, so the record is 8 bytes long in the
// 32-bit module and 16 bytes long in 64-bit builds.
struct AddressPair {
    std::uintptr_t address = 0;
    std::uintptr_t context = 0;
};

class MessageStream {
  public:
    static constexpr std::int32_t MAX_PAYLOAD = 0xFF00000;
    static constexpr int MAX_DEPTH = 5;
    static constexpr std::int32_t TEXT_LIMIT = SharedText::MAX_LENGTH;  // 262127
    static constexpr std::int32_t SHORT_TEXT_LIMIT = 255;

    MessageStream();
    MessageStream(const MessageStream&) = delete;
    MessageStream& operator=(const MessageStream&) = delete;

    void Reset();

    // False (and nothing written) when the payload would exceed MAX_PAYLOAD.
    bool WriteBytes(const void* source, std::int32_t n);
    std::int32_t ReadBytes(void* target, std::int32_t n);
    void Skip(std::int32_t n);

    void BeginWriteRecord();
    void EndWriteRecord();
    void BeginReadRecord();
    void EndReadRecord();

    void WriteInt32(std::int32_t value);
    void WriteUInt32(std::uint32_t value) { WriteInt32(static_cast<std::int32_t>(value)); }
    void WriteInt64(std::int64_t value);
    void WriteByte(std::uint8_t value);
    void WriteText(std::string_view text);
    void WriteText(const char* text) { WriteText(std::string_view(text)); }
    void WriteText(const SharedText& text) { WriteText(std::string_view(text.Str())); }
    void WritePair(std::uint32_t first, std::uint32_t second);
    void WriteAddressPair(const AddressPair& pair);
    void WriteWordList(std::span<const std::uint32_t> words);

    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32() { return static_cast<std::uint32_t>(ReadInt32()); }
    std::int64_t ReadInt64();
    std::uint8_t ReadByte();
    bool ReadText(SharedText& text, std::int32_t limit);
    PairRecord ReadPair();
    AddressPair ReadAddressPair();
    // A negative count reads as empty. The list never holds more elements than the record
    // has words left: a count beyond the data cannot make a huge or zero-padded list.
    std::vector<std::uint32_t> ReadWordList();

    // Bytes left to read at the current nesting level.
    std::int32_t Remaining() const;
    int Depth() const { return depth_ + overflow_; }
    std::int32_t Position() const { return position_; }
    // Moves to an absolute position, clamped between the first payload byte and the data's end.
    void SetPosition(std::int32_t position);
    // Overwrites a 32-bit word already written at an absolute position.
    void PatchInt32(std::int32_t position, std::int32_t value);

    // The message bytes (everything after the internal length word) and their count.
    std::uint8_t* Payload() { return buffer_->data.get() + 4; }
    const std::uint8_t* Payload() const { return buffer_->data.get() + 4; }
    std::int32_t DataLength() const { return buffer_->DataLength(); }
    std::int32_t Capacity() const { return buffer_->capacity; }

  private:
    std::int32_t RemainingUnlocked() const;
    bool WriteUnlocked(const void* source, std::int32_t n);
    std::int32_t ReadUnlocked(void* target, std::int32_t n);

    std::unique_ptr<StreamBuffer> buffer_;
    std::int32_t position_ = 4;
    std::int32_t recordStart_[MAX_DEPTH] = {};
    std::int32_t recordLength_[MAX_DEPTH] = {};
    std::uint8_t bounded_[MAX_DEPTH] = {};
    int depth_ = 0;
    int overflow_ = 0;  // records opened beyond MAX_DEPTH: read as empty, written unframed
    mutable SpinLock lock_;
};

}  // namespace zuva::host
