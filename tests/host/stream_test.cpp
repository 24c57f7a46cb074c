/*
 * Exercises the byte stream under the host protocol, and the shared text type read from it.
 * Writers append little-endian values and records that start with their length; going back to
 * position 4, the first payload byte, turns the same stream to reading. While a record is open,
 * reads end at its end or at the end of the data, whichever comes first, and a read with nothing
 * left yields zero. Many of the tests therefore write lengths or counts that lie and check both
 * the value read and where the stream stands afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/wire/message_stream.h"

namespace zuva::host {
namespace {

std::vector<std::uint8_t> BytesOf(const MessageStream& s) {
    return {s.Payload(), s.Payload() + s.DataLength()};
}

// A stream holding exactly the given words, positioned for reading.
void Load(MessageStream& s, std::initializer_list<std::uint32_t> words) {
    s.Reset();
    for (std::uint32_t w : words) s.WriteUInt32(w);
    // Writing leaves the position behind the last word, so reads have to be sent back to the
    // start.
    s.SetPosition(4);
}

TEST(MessageStream, PairRecordIsLengthThenTwoWords) {
    MessageStream s;
    s.WritePair(0x11223344, 0xAABBCCDD);
    // The length 8 counts the two words but not itself, so the whole record takes 12 bytes.
    std::vector<std::uint8_t> expected = {8,    0,    0,    0,    0x44, 0x33,
                                          0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA};
    EXPECT_EQ(BytesOf(s), expected);
    s.SetPosition(4);
    PairRecord p = s.ReadPair();
    EXPECT_EQ(p.first, 0x11223344u);
    EXPECT_EQ(p.second, 0xAABBCCDDu);
}

TEST(MessageStream, NestedRecordsAndInt64AreLittleEndian) {
    MessageStream s;
    s.BeginWriteRecord();
    s.WriteInt64(0x0102030405060708LL);
    s.BeginWriteRecord();
    s.WriteByte(7);
    s.EndWriteRecord();
    s.EndWriteRecord();
    // The outer length 13 is made up of 8 bytes for the integer, 4 for the inner length word and 1
    // for the inner content.
    std::vector<std::uint8_t> expected = {13, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 1, 0, 0, 0, 7};
    EXPECT_EQ(BytesOf(s), expected);
    s.SetPosition(4);
    s.BeginReadRecord();
    EXPECT_EQ(s.ReadInt64(), 0x0102030405060708LL);
    s.BeginReadRecord();
    EXPECT_EQ(s.ReadByte(), 7);
    EXPECT_EQ(s.ReadByte(), 0);  // past the inner end
    s.EndReadRecord();
    s.EndReadRecord();
    EXPECT_EQ(s.Depth(), 0);
}

TEST(MessageStream, RecordClaimingMoreThanRemainsIsCutAtDataEnd) {
    MessageStream s;
    // Written as a plain word, this serves as the length of a record that claims 100 bytes where
    // only 10 follow.
    s.WriteInt32(100);
    std::uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    s.WriteBytes(ten, 10);
    s.SetPosition(4);
    s.BeginReadRecord();
    std::uint8_t got[100] = {};
    EXPECT_EQ(s.ReadBytes(got, 100), 10);
    EXPECT_EQ(got[9], 10);
    s.EndReadRecord();
    // The record ends where the data does: 4 bytes of length and 10 of content after the start at
    // 4. Jumping by the claimed 100 would leave the stream outside its data.
    EXPECT_EQ(s.Position(), 4 + 14);
}

TEST(MessageStream, ReadsStopAtTheInnermostRecord) {
    MessageStream s;
    Load(s, {4, 0xDEAD, 0xBEEF});
    s.BeginReadRecord();
    EXPECT_EQ(s.ReadInt32(), 0xDEAD);
    std::int32_t before = s.Position();
    EXPECT_EQ(s.ReadInt32(), 0);  // exhausted: yields 0 and does not move
    EXPECT_EQ(s.Position(), before);
    s.EndReadRecord();
    // Closing the record lifts its limit, so the word behind it can be read after the failed read
    // inside.
    EXPECT_EQ(s.ReadInt32(), 0xBEEF);
}

TEST(MessageStream, AbsentOrHugeLengthsNeverReadOutside) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::int32_t firstRead;  // ReadInt32 inside the opened record
    };
    const Case cases[] = {
        {{}, 0},                                    // nothing at all
        {{3, 0, 0}, 0},                             // length word cut short
        {{0xFF, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0}, 9},  // length beyond the data (unsigned)
        {{0, 0, 0, 0, 9, 0, 0, 0}, 0},              // empty record
    };
    for (const Case& c : cases) {
        MessageStream s;
        // The first case writes zero bytes, for which the vector's pointer may be null.
        s.WriteBytes(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
        s.SetPosition(4);
        s.BeginReadRecord();
        EXPECT_EQ(s.ReadInt32(), c.firstRead);
        s.EndReadRecord();
        // Closing a record must leave the position within the data, even if the length word was
        // missing or false.
        EXPECT_GE(s.Position(), 4);
        EXPECT_LE(s.Position(), 4 + s.DataLength());
    }
}

TEST(MessageStream, TextOverLimitIsLeftAsItWasAndReadingGoesOn) {
    MessageStream s;
    s.BeginWriteRecord();
    s.WriteInt32(300);  // a text count beyond the limit of 255
    s.WriteInt32(42);
    s.EndWriteRecord();
    s.SetPosition(4);
    SharedText text("kept");
    s.BeginReadRecord();
    // The refused count has been consumed but nothing after it, which is why the next read gives
    // 42.
    EXPECT_FALSE(s.ReadText(text, 255));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(s.ReadInt32(), 42);
    s.EndReadRecord();
}

TEST(MessageStream, TextReadCases) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::int32_t limit;
        bool ok;
        const char* text;  // expected afterwards, starting from "old"
    };
    // A count that is negative or not below the limit is refused before the text is touched. An
    // accepted count replaces the old text, so missing bytes leave it empty, not "old". A missing
    // count reads as 0 and succeeds.
    const Case cases[] = {
        {{2, 0, 0, 0, 'h', 'i'}, 255, true, "hi"},
        {{}, 255, true, ""},                            // missing count
        {{0, 0, 0, 0}, 255, true, ""},                  // empty
        {{5, 0, 0, 0, 'a', 'b'}, 255, false, ""},       // fewer bytes than announced
        {{0xFF, 0xFF, 0xFF, 0xFF}, 255, false, "old"},  // negative
        {{255, 0, 0, 0}, 255, false, "old"},            // not below the limit
        {{254, 0, 0, 0}, 255, false, ""},               // allowed, but the bytes are missing
    };
    for (const Case& c : cases) {
        MessageStream s;
        s.WriteBytes(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
        s.SetPosition(4);
        SharedText text("old");
        EXPECT_EQ(s.ReadText(text, c.limit), c.ok) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

TEST(MessageStream, SkipIsBoundedBothWays) {
    MessageStream s;
    Load(s, {1, 2, 3});
    s.Skip(-1000000);
    EXPECT_EQ(s.Position(), 4);
    s.Skip(1000000);
    // Three words end at 4 + 12 = 16, the furthest a skip may go.
    EXPECT_EQ(s.Position(), 16);
}

TEST(MessageStream, WordListCountsAreBoundedByTheData) {
    struct Case {
        std::vector<std::uint32_t> words;  // record payload: count then elements
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {{2, 7, 8}, {7, 8}},
        {{0xFFFFFFFF, 7}, {}},  // negative count
        {{3, 7, 8}, {7, 8}},    // a count beyond the record: no padding
        {{0x7FFFFFFF}, {}},     // a huge count allocates nothing
        {{}, {}},
    };
    for (const Case& c : cases) {
        MessageStream s;
        s.BeginWriteRecord();
        for (std::uint32_t w : c.words) s.WriteUInt32(w);
        s.EndWriteRecord();
        // Reading 99 afterwards proves that the list reader leaves at the record's end, even where
        // the count was negative and a word was left unread.
        s.WriteUInt32(99);  // outside the list
        s.SetPosition(4);
        EXPECT_EQ(s.ReadWordList(), c.expected);
        EXPECT_EQ(s.ReadInt32(), 99);
    }
}

TEST(MessageStream, BufferGrowsByHalfAndKeepsItsCapacity) {
    MessageStream s;
    EXPECT_EQ(s.Capacity(), 192);
    std::vector<std::uint8_t> block(1000, 0x5A);
    ASSERT_TRUE(s.WriteBytes(block.data(), 1000));
    EXPECT_EQ(s.Capacity(), 1504 + 4);  // (1000 * 3 / 2 + 15) rounded down to 16
    EXPECT_EQ(s.DataLength(), 1000);
    // Reset forgets the data but keeps the memory, so a stream used again need not grow again.
    s.Reset();
    EXPECT_EQ(s.Capacity(), 1504 + 4);
    EXPECT_EQ(s.DataLength(), 0);
    EXPECT_EQ(s.Position(), 4);
}

TEST(MessageStream, RefusesToGrowBeyondTheMaximum) {
    MessageStream s;
    s.SetPosition(4);
    std::uint8_t b = 1;
    s.WriteBytes(&b, 1);
    // A write that would pass the maximum payload is refused as a whole.
    EXPECT_FALSE(s.WriteBytes(&b, MessageStream::MAX_PAYLOAD));
    EXPECT_EQ(s.DataLength(), 1);
}

TEST(MessageStream, NestingBeyondFiveLevelsStaysInside) {
    MessageStream s;
    // Each begin must be matched by an end, including those beyond the limit, for the depth to
    // come back to 0.
    for (int i = 0; i < 8; ++i) s.BeginWriteRecord();
    s.WriteInt32(5);
    for (int i = 0; i < 8; ++i) s.EndWriteRecord();
    EXPECT_EQ(s.Depth(), 0);
    s.SetPosition(4);
    for (int i = 0; i < 8; ++i) s.BeginReadRecord();
    // The value does not matter here; only the depth and the position afterwards are checked.
    s.ReadInt32();
    for (int i = 0; i < 8; ++i) s.EndReadRecord();
    EXPECT_EQ(s.Depth(), 0);
    EXPECT_LE(s.Position(), 4 + s.DataLength());
}

TEST(SharedText, CopiesShareUntilChanged) {
    SharedText a("alpha");
    SharedText b = a;
    EXPECT_TRUE(a.SharesWith(b));
    b.Append("-beta");
    // The append must give b its own storage before it writes, or a would change with it.
    EXPECT_FALSE(a.SharesWith(b));
    EXPECT_EQ(a, "alpha");
    EXPECT_EQ(b, "alpha-beta");
    EXPECT_EQ(b.Capacity(), 24);  // the larger of (10 | 15) + 1 and 1.5 x 16
    EXPECT_FALSE(SharedText("Abc") == SharedText("abc"));
    std::string big(SharedText::MAX_LENGTH + 10, 'x');
    // Text over the maximum is cut to it, not refused.
    EXPECT_EQ(SharedText(big).size(), SharedText::MAX_LENGTH);
}

}  // namespace
}  // namespace zuva::host
