/*
 * Keeps a growable byte block with a cursor, holding little-endian values and nested records, each
 * led by a 32-bit length of its body. Writing a record reserves the length word and fills it in on
 * closing; reading one confines later reads to its body and, on closing, moves past whatever was
 * left unread. Reading and writing share the cursor and one stack of open levels, so each Begin
 * call needs its matching End call. ReadText and WriteText lock once and use the Unlocked helpers,
 * which do not take the stream lock themselves.
 */
#include "host/wire/message_stream.h"

#include <algorithm>
#include <cstring>

namespace zuva::host {

namespace {

void StoreLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

std::uint32_t LoadLe32(const std::uint8_t* p) {
    // Each byte is widened before its shift, since a byte promoted to plain int could overflow at
    // << 24.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

}  // namespace

// The trailing () zeroes the block, so the length word starts at 0 and a new stream has no
// payload.
StreamBuffer::StreamBuffer()
    : data(new std::uint8_t[INITIAL_CAPACITY]()), capacity(INITIAL_CAPACITY) {}

std::int32_t StreamBuffer::DataLength() const {
    return static_cast<std::int32_t>(LoadLe32(data.get()));
}

void StreamBuffer::SetDataLength(std::int32_t length) {
    StoreLe32(data.get(), static_cast<std::uint32_t>(length));
}

MessageStream::MessageStream() : buffer_(std::make_unique<StreamBuffer>()) {}

// Drops the data and all open records but keeps the grown block. To read back what was just
// written, use SetPosition(4) instead, because the length is zeroed here.
void MessageStream::Reset() {
    SpinGuard guard(lock_);
    SpinGuard bufferGuard(buffer_->lock, true);
    buffer_->SetDataLength(0);
    position_ = 4;
    depth_ = 0;
    overflow_ = 0;
}

std::int32_t MessageStream::RemainingUnlocked() const {
    if (overflow_ > 0) return 0;
    // Positions count the leading length word, so the payload ends at DataLength() + 4: with 20
    // payload bytes, position 12 leaves 12.
    std::int64_t r = std::int64_t(buffer_->DataLength()) - position_ + 4;
    if (depth_ > 0) {
        int level = depth_ - 1;
        if (!bounded_[level]) return 0;
        // The body ends at start + 4 + length. A record still being written has length 0 here, so
        // nothing can be read inside it.
        r = std::min<std::int64_t>(
            r, std::int64_t(recordStart_[level]) + recordLength_[level] - position_ + 4);
    }
    return static_cast<std::int32_t>(std::max<std::int64_t>(r, 0));
}

std::int32_t MessageStream::Remaining() const {
    SpinGuard guard(lock_);
    return RemainingUnlocked();
}

bool MessageStream::WriteUnlocked(const void* source, std::int32_t n) {
    if (n <= 0) return n == 0;
    // The payload length this write would reach, in 64 bits so that the sum cannot overflow before
    // the limit check.
    std::int64_t needed = std::int64_t(position_) + n - 4;
    if (needed > MAX_PAYLOAD) return false;
    SpinGuard bufferGuard(buffer_->lock, true);
    if (buffer_->capacity - 4 < needed) {
        // Half as much again, rounded up to 16: 200 needed bytes give 304, in a block of 308. The
        // cap below cannot drop under needed, which has already passed the same limit.
        std::int64_t payloadSize = (needed * 3 / 2 + 15) & ~std::int64_t(15);
        payloadSize = std::min<std::int64_t>(payloadSize, MAX_PAYLOAD);
        auto grown = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[payloadSize + 4]());
        std::memcpy(grown.get(), buffer_->data.get(), static_cast<std::size_t>(buffer_->capacity));
        buffer_->data = std::move(grown);
        buffer_->capacity = static_cast<std::int32_t>(payloadSize + 4);
    }
    std::memcpy(buffer_->data.get() + position_, source, static_cast<std::size_t>(n));
    position_ += n;
    // Rewriting earlier bytes, as EndWriteRecord does, must not shorten the data, hence the
    // maximum.
    buffer_->SetDataLength(std::max(buffer_->DataLength(), position_ - 4));
    return true;
}

std::int32_t MessageStream::ReadUnlocked(void* target, std::int32_t n) {
    std::int32_t count = std::min(std::max(n, 0), RemainingUnlocked());
    if (count == 0) return 0;
    SpinGuard bufferGuard(buffer_->lock, true);
    std::memcpy(target, buffer_->data.get() + position_, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

bool MessageStream::WriteBytes(const void* source, std::int32_t n) {
    SpinGuard guard(lock_);
    return WriteUnlocked(source, n);
}

std::int32_t MessageStream::ReadBytes(void* target, std::int32_t n) {
    SpinGuard guard(lock_);
    return ReadUnlocked(target, n);
}

// Stops at the end of the innermost record. A negative n moves back, at most to the first payload
// byte.
void MessageStream::Skip(std::int32_t n) {
    std::int64_t target = std::int64_t(position_) + std::min(n, RemainingUnlocked());
    position_ = static_cast<std::int32_t>(std::max<std::int64_t>(target, 4));
}

void MessageStream::SetPosition(std::int32_t position) {
    position_ = std::clamp(position, 4, buffer_->DataLength() + 4);
}

void MessageStream::PatchInt32(std::int32_t position, std::int32_t value) {
    SpinGuard guard(lock_);
    // The last whole word starts at DataLength(), because positions run 4 ahead of payload
    // offsets.
    if (position < 4 || position > buffer_->DataLength()) return;
    SpinGuard bufferGuard(buffer_->lock, true);
    StoreLe32(buffer_->data.get() + position, static_cast<std::uint32_t>(value));
}

void MessageStream::BeginWriteRecord() {
    if (depth_ == MAX_DEPTH || overflow_ > 0) {
        ++overflow_;
        // No level is left to remember the start, so this length word stays 0 and EndWriteRecord
        // only counts down.
        WriteInt32(0);
        return;
    }
    bounded_[depth_] = 1;
    recordStart_[depth_] = position_;
    recordLength_[depth_] = 0;
    ++depth_;
    WriteInt32(0);
}

void MessageStream::EndWriteRecord() {
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (depth_ == 0) return;
    --depth_;
    std::int32_t end = position_;
    position_ = recordStart_[depth_];
    // The length excludes its own word: a pair begun at position 4 ends at 16, which gives 16 - 4
    // - 4 = 8.
    WriteInt32(end - recordStart_[depth_] - 4);
    position_ = end;
    recordStart_[depth_] = 0;
}

void MessageStream::BeginReadRecord() {
    if (depth_ == MAX_DEPTH || overflow_ > 0) {
        ++overflow_;
        return;
    }
    // Taken before the new level is pushed, so it is the room left in the enclosing record. With
    // fewer than 4 bytes the level is marked unbounded, and everything inside it reads as zero.
    std::int32_t r = Remaining();
    bounded_[depth_] = r > 3;
    recordStart_[depth_] = position_;
    std::uint8_t word[4] = {};
    std::int32_t got = ReadBytes(word, 4);
    // The length is unsigned on the wire; a claim beyond the enclosing end is cut there.
    std::int64_t length = got == 4 ? std::int64_t(LoadLe32(word)) : 0;
    // With 20 bytes left, a claimed length of 100 is cut to 16, as the length word itself takes 4.
    recordLength_[depth_] =
        static_cast<std::int32_t>(std::min<std::int64_t>(length, r > 3 ? r - 4 : 0));
    ++depth_;
}

void MessageStream::EndReadRecord() {
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    if (depth_ == 0) return;
    // Popped before Skip runs, so that the enclosing record, not this one, bounds the move.
    --depth_;
    // For a record at 4 with length 12 and one word read, the cursor is at 12 and 8 more bytes are
    // skipped, to 20.
    if (bounded_[depth_]) Skip(recordStart_[depth_] + recordLength_[depth_] - position_ + 4);
    recordStart_[depth_] = 0;
}

void MessageStream::WriteInt32(std::int32_t value) {
    std::uint8_t word[4];
    StoreLe32(word, static_cast<std::uint32_t>(value));
    WriteBytes(word, 4);
}

void MessageStream::WriteInt64(std::int64_t value) {
    std::uint8_t words[8];
    StoreLe32(words, static_cast<std::uint32_t>(value));
    StoreLe32(words + 4, static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32));
    WriteBytes(words, 8);
}

void MessageStream::WriteByte(std::uint8_t value) {
    WriteBytes(&value, 1);
}

std::int32_t MessageStream::ReadInt32() {
    std::uint8_t word[4];
    // A partial word gives 0, but its bytes are still consumed.
    if (ReadBytes(word, 4) != 4) return 0;
    return static_cast<std::int32_t>(LoadLe32(word));
}

std::int64_t MessageStream::ReadInt64() {
    std::uint8_t words[8];
    if (ReadBytes(words, 8) != 8) return 0;
    return static_cast<std::int64_t>(std::uint64_t(LoadLe32(words)) |
                                     std::uint64_t(LoadLe32(words + 4)) << 32);
}

std::uint8_t MessageStream::ReadByte() {
    std::uint8_t value = 0;
    return ReadBytes(&value, 1) == 1 ? value : 0;
}

void MessageStream::WriteText(std::string_view text) {
    // One lock over both writes keeps the count and its bytes together.
    SpinGuard guard(lock_);
    auto n = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), SharedText::MAX_LENGTH));
    std::uint8_t word[4];
    StoreLe32(word, static_cast<std::uint32_t>(n));
    if (!WriteUnlocked(word, 4)) return;
    WriteUnlocked(text.data(), n);
}

bool MessageStream::ReadText(SharedText& text, std::int32_t limit) {
    SpinGuard guard(lock_);
    std::uint8_t word[4];
    if (ReadUnlocked(word, 4) != 4) {
        text.Clear();
        return true;
    }
    auto count = static_cast<std::int32_t>(LoadLe32(word));
    // A refused count leaves text unchanged and the cursor just after the count word. The limit
    // itself is refused: 255 admits at most 254 bytes.
    if (count < 0 || count >= limit) return false;
    if (count == 0) {
        text.Clear();
        return true;
    }
    if (RemainingUnlocked() < count) {
        position_ += RemainingUnlocked();  // fewer bytes than announced: take what is there
        text.Clear();
        return false;
    }
    std::string bytes(static_cast<std::size_t>(count), '\0');
    ReadUnlocked(bytes.data(), count);
    text.Assign(bytes);
    return true;
}

void MessageStream::WritePair(std::uint32_t first, std::uint32_t second) {
    BeginWriteRecord();
    WriteUInt32(first);
    WriteUInt32(second);
    EndWriteRecord();
}

// Words missing from a short record read as 0, and EndReadRecord passes over any extra ones.
PairRecord MessageStream::ReadPair() {
    PairRecord pair;
    BeginReadRecord();
    pair.first = ReadUInt32();
    pair.second = ReadUInt32();
    EndReadRecord();
    return pair;
}

namespace {

// The size of Word picks the wire width, so both ends must agree on pointer size: a 64-bit reader
// would take an 8-byte record as one address and a zero context.
template <typename Word>
void WriteWord(MessageStream& s, Word w) {
    if constexpr (sizeof(Word) == 8)
        s.WriteInt64(static_cast<std::int64_t>(w));
    else
        s.WriteUInt32(static_cast<std::uint32_t>(w));
}

template <typename Word>
Word ReadWord(MessageStream& s) {
    if constexpr (sizeof(Word) == 8)
        return static_cast<Word>(s.ReadInt64());
    else
        return static_cast<Word>(s.ReadUInt32());
}

}  // namespace

void MessageStream::WriteAddressPair(const AddressPair& pair) {
    BeginWriteRecord();
    WriteWord(*this, pair.address);
    WriteWord(*this, pair.context);
    EndWriteRecord();
}

AddressPair MessageStream::ReadAddressPair() {
    AddressPair pair;
    BeginReadRecord();
    pair.address = ReadWord<std::uintptr_t>(*this);
    pair.context = ReadWord<std::uintptr_t>(*this);
    EndReadRecord();
    return pair;
}

void MessageStream::WriteWordList(std::span<const std::uint32_t> words) {
    BeginWriteRecord();
    WriteInt32(static_cast<std::int32_t>(words.size()));
    for (std::uint32_t w : words) WriteUInt32(w);
    EndWriteRecord();
}

std::vector<std::uint32_t> MessageStream::ReadWordList() {
    std::vector<std::uint32_t> words;
    BeginReadRecord();
    std::int32_t count = ReadInt32();
    if (count > 0) {
        // A count of 1000 with 12 bytes left gives 3 elements, so the allocation follows the data
        // and not the claim.
        words.resize(static_cast<std::size_t>(std::min(count, Remaining() / 4)));
        for (std::uint32_t& w : words) w = ReadUInt32();
    }
    EndReadRecord();
    return words;
}

}  // namespace zuva::host
