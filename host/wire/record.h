// The record-class pattern. A tagged record is written as: begin record, tag (or type) word,
// fields, end record. Its read opens the record and compares the tag; on a match it reads its
// fields, otherwise (or when the record is absent) it resets them to their defaults; either way it
// closes the record, which moves the stream to the record's end.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "host/wire/message_stream.h"

namespace zuva::host {

// Inbound message payloads (the objects filled by the channel).
class PayloadRecord {
  public:
    virtual ~PayloadRecord() = default;
    virtual void Write(MessageStream& stream) const = 0;
    virtual void Read(MessageStream& stream) = 0;
};

// Records nested inside payloads and the descriptor.
class SubRecord {
  public:
    virtual ~SubRecord() = default;
    virtual void Write(MessageStream& stream) const = 0;
    virtual void Read(MessageStream& stream) = 0;
};

// Opens a record and reads its first word; true when it equals tag. Close with EndReadRecord.
inline bool OpenTagged(MessageStream& stream, std::int32_t tag) {
    stream.BeginReadRecord();
    return stream.ReadInt32() == tag;
}

// Writes a whole tagged record: fields(stream) appends the payload after the tag word.
template <typename Fields>
void WriteTagged(MessageStream& stream, std::int32_t tag, Fields&& fields) {
    stream.BeginWriteRecord();
    stream.WriteInt32(tag);
    fields(stream);
    stream.EndWriteRecord();
}

// Reads a whole tagged record: fields(stream) on a tag match, reset() otherwise.
template <typename Fields, typename Reset>
void ReadTagged(MessageStream& stream, std::int32_t tag, Fields&& fields, Reset&& reset) {
    if (OpenTagged(stream, tag))
        fields(stream);
    else
        reset();
    stream.EndReadRecord();
}

// Records made of plain fields list them once, in wire order, in a static
// `template <class R, class F> static void Fields(R& record, F&& field)`; the same list then
// writes and reads them. A field is an int32, uint32, int64, a byte array, a text, an address
// pair, a move (its word form), a list of moves (a word list) or a nested SubRecord.
class FieldWriter {
  public:
    explicit FieldWriter(MessageStream& stream) : s_(stream) {}
    template <typename T>
    void operator()(const T& v) const {
        if constexpr (std::same_as<T, std::int32_t>)
            s_.WriteInt32(v);
        else if constexpr (std::same_as<T, std::uint32_t>)
            s_.WriteUInt32(v);
        else if constexpr (std::same_as<T, std::int64_t>)
            s_.WriteInt64(v);
        else if constexpr (std::same_as<T, SharedText>)
            s_.WriteText(v);
        else if constexpr (std::same_as<T, AddressPair>)
            s_.WriteAddressPair(v);
        else if constexpr (std::derived_from<T, SubRecord>)
            v.Write(s_);
        else if constexpr (requires { v.ToWord(); })
            s_.WriteUInt32(v.ToWord());
        else if constexpr (requires { v.front().ToWord(); }) {
            std::vector<std::uint32_t> words;
            words.reserve(v.size());
            for (const auto& m : v) words.push_back(m.ToWord());
            s_.WriteWordList(words);
        } else
            s_.WriteBytes(v.data(), static_cast<std::int32_t>(v.size()));
    }

  private:
    MessageStream& s_;
};

class FieldReader {
  public:
    explicit FieldReader(MessageStream& stream) : s_(stream) {}
    template <typename T>
    void operator()(T& v) const {
        if constexpr (std::same_as<T, std::int32_t>)
            v = s_.ReadInt32();
        else if constexpr (std::same_as<T, std::uint32_t>)
            v = s_.ReadUInt32();
        else if constexpr (std::same_as<T, std::int64_t>)
            v = s_.ReadInt64();
        else if constexpr (std::same_as<T, SharedText>)
            s_.ReadText(v, MessageStream::TEXT_LIMIT);
        else if constexpr (std::same_as<T, AddressPair>)
            v = s_.ReadAddressPair();
        else if constexpr (std::derived_from<T, SubRecord>)
            v.Read(s_);
        else if constexpr (requires { T::FromWord(0u); })
            v = T::FromWord(s_.ReadUInt32());
        else if constexpr (requires { T::value_type::FromWord(0u); }) {
            v.clear();
            for (std::uint32_t w : s_.ReadWordList()) v.push_back(T::value_type::FromWord(w));
        } else {
            v = {};  // a short record leaves the rest zero
            s_.ReadBytes(v.data(), static_cast<std::int32_t>(v.size()));
        }
    }

  private:
    MessageStream& s_;
};

// Writes a tagged record whose fields list(record, field) names.
template <typename R, typename List>
void WriteListed(MessageStream& stream, std::int32_t tag, const R& record, List list) {
    WriteTagged(stream, tag, [&](MessageStream& s) { list(record, FieldWriter(s)); });
}

// Reads a tagged record whose fields list(record, field) names; a mismatch leaves a
// default-constructed record.
template <typename R, typename List>
void ReadListed(MessageStream& stream, std::int32_t tag, R& record, List list) {
    ReadTagged(
        stream, tag, [&](MessageStream& s) { list(record, FieldReader(s)); },
        [&] { record = R(); });
}

// The same for a record that lists its own fields.
template <typename R>
void WriteFields(MessageStream& stream, std::int32_t tag, const R& record) {
    WriteListed(stream, tag, record, [](auto& r, auto&& field) { R::Fields(r, field); });
}
template <typename R>
void ReadFields(MessageStream& stream, std::int32_t tag, R& record) {
    ReadListed(stream, tag, record, [](auto& r, auto&& field) { R::Fields(r, field); });
}

// A SubRecord of listed fields with its type word.
template <typename Self, std::int32_t Type>
class FieldSubRecord : public SubRecord {
  public:
    static constexpr std::int32_t TYPE = Type;
    void Write(MessageStream& stream) const override {
        WriteFields(stream, TYPE, static_cast<const Self&>(*this));
    }
    void Read(MessageStream& stream) override {
        ReadFields(stream, TYPE, static_cast<Self&>(*this));
    }
    void Reset() { static_cast<Self&>(*this) = Self(); }
};

// A PayloadRecord of listed fields with its message tag.
template <typename Self, std::int32_t Tag>
class FieldPayload : public PayloadRecord {
  public:
    static constexpr std::int32_t TAG = Tag;
    void Write(MessageStream& stream) const override {
        WriteFields(stream, TAG, static_cast<const Self&>(*this));
    }
    void Read(MessageStream& stream) override {
        ReadFields(stream, TAG, static_cast<Self&>(*this));
    }
};

}  // namespace zuva::host
