#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "host/wire/host_channel.h"

namespace zuva::host {
namespace {

// Builds the plain bytes of a message: outer record, count, records.
std::vector<std::uint8_t> Message(std::uint32_t count,
                                  const std::function<void(MessageStream&)>& records) {
    MessageStream s;
    s.BeginWriteRecord();
    s.WriteUInt32(count);
    records(s);
    s.EndWriteRecord();
    return {s.Payload(), s.Payload() + s.DataLength()};
}

// An engine channel whose thirteen slots each note their tag and argument.
struct TagChannel {
    EngineChannel channel;
    std::vector<std::int32_t> invoked;
    std::vector<std::uintptr_t> arguments;
    std::vector<std::int32_t> parameterSeen;

    TagChannel() {
        channel.inboundKey = ChannelKey::FromSeed(0xBADC0DE);
        BindAll(std::make_index_sequence<MESSAGE_TAG_COUNT>());
    }
    template <std::size_t... I>
    void BindAll(std::index_sequence<I...>) {
        (channel.Slot(I + 1).Bind(this, &TagChannel::Handler<I + 1>), ...);
    }
    template <std::int32_t Tag>
    static std::int32_t Handler(void* self, std::uintptr_t argument) {
        auto* me = static_cast<TagChannel*>(self);
        me->invoked.push_back(Tag);
        me->arguments.push_back(argument);
        if (Tag == MSG_PARAMETER)
            me->parameterSeen.push_back(reinterpret_cast<ParameterMessage*>(argument)->value);
        return Tag;
    }
    void Send(std::vector<std::uint8_t> bytes) {
        ScrambleMessage(bytes.data(), bytes.size(), channel.inboundKey);
        channel.Receive(bytes.data(), bytes.size());
    }
};

void TagOnly(MessageStream& s, std::int32_t tag) {
    EmptyMessage(tag).Write(s);
}

TEST(HostChannel, DispatchesEachRecordToItsSlot) {
    TagChannel c;
    c.Send(Message(4, [](MessageStream& s) {
        TagOnly(s, MSG_STOP);
        TagOnly(s, MSG_NEW_GAME);
        TagOnly(s, 14);  // outside 1..13: nothing
        TagOnly(s, MSG_PROGRESS);
    }));
    EXPECT_EQ(c.invoked, (std::vector<std::int32_t>{MSG_STOP, MSG_NEW_GAME, MSG_PROGRESS}));
    EXPECT_EQ(c.arguments, (std::vector<std::uintptr_t>{0, 0, 0}));
}

TEST(HostChannel, MalformedMessagesDispatchNothing) {
    TagChannel c;
    c.channel.Receive(nullptr, 12);
    std::uint8_t some[4] = {1, 2, 3, 4};
    c.channel.Receive(some, 0);
    c.Send({1, 2, 3, 4, 5, 6});  // one word and two tail bytes: the count reads as 0
    c.Send(Message(0, [](MessageStream& s) { TagOnly(s, MSG_STOP); }));
    c.Send(Message(1, [](MessageStream& s) {  // a record too short to hold a tag
        s.WriteInt32(2);
        s.WriteByte(MSG_STOP);
        s.WriteByte(0);
    }));
    EXPECT_TRUE(c.invoked.empty());
}

TEST(HostChannel, CountBeyondTheRecordsStopsAtTheData) {
    TagChannel c;
    c.Send(Message(3, [](MessageStream& s) {
        TagOnly(s, MSG_STOP);
        TagOnly(s, MSG_PONDER_HIT);
    }));
    EXPECT_EQ(c.invoked, (std::vector<std::int32_t>{MSG_STOP, MSG_PONDER_HIT}));
    c.invoked.clear();
    c.Send(Message(0xFFFFFFFF, [](MessageStream& s) { TagOnly(s, MSG_STOP); }));
    EXPECT_EQ(c.invoked, (std::vector<std::int32_t>{MSG_STOP}));
}

TEST(HostChannel, ParameterPayloadDefaultsToThree) {
    TagChannel c;
    c.Send(Message(3, [](MessageStream& s) {
        ParameterMessage p;
        p.value = 17;
        p.Write(s);
        TagOnly(s, MSG_PARAMETER);  // no value
        p.value = -4;
        p.Write(s);
    }));
    EXPECT_EQ(c.parameterSeen, (std::vector<std::int32_t>{17, 3, -4}));
    EXPECT_EQ(c.arguments[0], reinterpret_cast<std::uintptr_t>(&c.channel.parameter));
}

TEST(HostChannel, InitMessageRoundTripsAndAWrongSubRecordTypeLeavesTheLinkZero) {
    InitMessage init;
    init.hostLink.linkWord = 5;
    init.hostLink.inboundSeed = 0x01020304;
    init.hostLink.outboundSeed = 0xA0B0C0D0;
    init.hostLink.linkBytes[15] = 9;
    init.hostLink.linkText = "link";
    init.hostLink.libraryFolder = "/lib/host";
    init.hostLink.reportFunction = {0x1234, 0x99};
    init.memory.hashKilobytes = 0x100000000LL + 64;
    init.memory.memoryText2 = "m2";
    init.folder.folderNumber = -3;
    init.folder.dataFolder = "/data";

    TagChannel c;
    c.Send(Message(1, [&](MessageStream& s) { init.Write(s); }));
    ASSERT_EQ(c.invoked, (std::vector<std::int32_t>{MSG_INIT}));
    const InitMessage& got = c.channel.init;
    EXPECT_EQ(got.hostLink.linkWord, 5);
    EXPECT_EQ(got.hostLink.inboundSeed, 0x01020304u);
    EXPECT_EQ(got.hostLink.outboundSeed, 0xA0B0C0D0u);
    EXPECT_EQ(got.hostLink.linkBytes[15], 9);
    EXPECT_EQ(got.hostLink.linkText, "link");
    EXPECT_EQ(got.hostLink.libraryFolder, "/lib/host");
    EXPECT_EQ(got.hostLink.reportFunction.address, 0x1234u);
    EXPECT_EQ(got.hostLink.reportFunction.context, 0x99u);
    EXPECT_EQ(got.memory.hashKilobytes, 0x100000000LL + 64);
    EXPECT_EQ(got.memory.memoryText2, "m2");
    EXPECT_EQ(got.folder.folderNumber, -3);
    EXPECT_EQ(got.folder.dataFolder, "/data");

    // The host link written with type 2 instead of 1: reset, while the later records still read.
    c.Send(Message(1, [&](MessageStream& s) {
        s.BeginWriteRecord();
        s.WriteInt32(MSG_INIT);
        init.memory.Write(s);  // type 2 where type 1 belongs
        init.memory.Write(s);
        init.folder.Write(s);
        s.EndWriteRecord();
    }));
    EXPECT_EQ(c.channel.init.hostLink.reportFunction.address, 0u);
    EXPECT_EQ(c.channel.init.hostLink.libraryFolder, "");
    EXPECT_EQ(c.channel.init.memory.hashKilobytes, 0x100000000LL + 64);
    EXPECT_EQ(c.channel.init.folder.dataFolder, "/data");
}

SearchRequest SampleRequest() {
    SearchRequest r;
    auto& p = r.position;
    p.positionFlags = 1;
    p.sideToMove = 1;
    p.castling = 15;
    p.epSquare = 21;
    for (int i = 0; i < 64; ++i) p.board[i] = static_cast<std::uint8_t>(i % 15);
    p.gameMoves = {{12, 28, 0x20, 0}, {51, 35, 0, 0}, {9, 9, 0, 0}};
    p.carriedWord0 = 7;
    p.carriedWord1 = -7;
    p.halfmoveClock = 45;
    auto& t = r.timeControl;
    t.primaryClock = {30000, 100, 40, 1, 2, 3, 6000, 20, 4};
    t.secondaryClock = {29000, 200, 39, 5, 6, 7, 5000, 10, 8};
    t.lines = 3;
    t.fixedDepth = 12;
    t.ponder = 1;
    t.mode = 1;
    t.options = 0x410;
    t.nodeLimit = 0x123456789LL;
    t.reportFlags = REPORT_SCORE_BOUNDS;
    t.searchMoves = {{12, 28, 0x20, 0}, {6, 23, 0, 0}};
    r.extraMoves.carriedWord0 = 11;
    r.extraMoves.carriedWord1 = 12;
    r.extraMoves.moves = {{1, 2, 3, 4}};
    return r;
}

TEST(HostChannel, SearchMessageRoundTrips) {
    SearchMessage m;
    m.request = SampleRequest();
    TagChannel c;
    c.Send(Message(1, [&](MessageStream& s) { m.Write(s); }));
    ASSERT_EQ(c.invoked, (std::vector<std::int32_t>{MSG_SEARCH}));
    // Block by block, so that a failure names the block; each compares every field it has.
    const SearchRequest& got = c.channel.search.request;
    EXPECT_EQ(got.position, m.request.position);
    EXPECT_EQ(got.timeControl, m.request.timeControl);
    EXPECT_EQ(got.extraMoves, m.request.extraMoves);
}

TEST(HostChannel, BoardRecordRules) {
    TagChannel c;
    SearchMessage m;
    m.request = SampleRequest();
    c.Send(Message(1, [&](MessageStream& s) { m.Write(s); }));

    // Bit 0 clear: only the flags travel; the board keeps what it held.
    SearchMessage start;
    start.request.position.gameMoves = {{12, 28, 0x20, 0}};
    c.Send(Message(1, [&](MessageStream& s) { start.Write(s); }));
    const auto& p = c.channel.search.request.position;
    EXPECT_EQ(p.positionFlags, 0);
    EXPECT_EQ(p.board, m.request.position.board);
    EXPECT_EQ(p.gameMoves.size(), 1u);

    // Bit 0 set but the board's count word is not 64: flags, words and board become zero.
    c.Send(Message(1, [&](MessageStream& s) {
        s.BeginWriteRecord();
        s.WriteInt32(MSG_SEARCH);
        s.BeginWriteRecord();
        s.WriteInt32(POSITION_BLOCK_TYPE);
        s.WriteInt32(0);
        s.WriteInt32(0);
        s.BeginWriteRecord();
        for (std::int32_t w : {1, 1, 15, 21, 63}) s.WriteInt32(w);
        s.WriteBytes(m.request.position.board.data(), 63);
        s.EndWriteRecord();
        s.EndWriteRecord();
        s.EndWriteRecord();
    }));
    EXPECT_EQ(p.positionFlags, 0);
    EXPECT_EQ(p.castling, 0);
    EXPECT_EQ(p.board, (std::array<std::uint8_t, 64>{}));
    // A block that ends with its game moves, as a host writes it, has no halfmove clock.
    EXPECT_EQ(p.halfmoveClock, 0);
    // The missing blocks read as defaults.
    EXPECT_EQ(c.channel.search.request.timeControl.lines, 0);
}

// A time-control block that ends with `options`, as a host writes it that knows nothing of the
// optional fields after it: no node limit, no bound marks, every root move, also when the last
// search message set them all.
TEST(HostChannel, TimeControlBlockEndingWithItsOptionsHasNoLimits) {
    TagChannel c;
    SearchMessage m;
    m.request = SampleRequest();
    c.Send(Message(1, [&](MessageStream& s) { m.Write(s); }));
    c.Send(Message(1, [&](MessageStream& s) {
        s.BeginWriteRecord();
        s.WriteInt32(MSG_SEARCH);
        WritePositionBlock(s, m.request.position);
        s.BeginWriteRecord();
        s.WriteInt32(TIME_CONTROL_BLOCK_TYPE);
        WriteClockBlock(s, m.request.timeControl.primaryClock);
        WriteClockBlock(s, m.request.timeControl.secondaryClock);
        for (std::int32_t w : {3, 12, 1, 1, 0x410}) s.WriteInt32(w);
        s.EndWriteRecord();
        WriteExtraMoveBlock(s, m.request.extraMoves);
        s.EndWriteRecord();
    }));
    const TimeControlBlock& t = c.channel.search.request.timeControl;
    EXPECT_EQ(t.options, 0x410);
    EXPECT_EQ(t.nodeLimit, 0);
    EXPECT_EQ(t.reportFlags, 0);
    EXPECT_TRUE(t.searchMoves.empty());
    EXPECT_EQ(c.channel.search.request.extraMoves.moves, m.request.extraMoves.moves);
}

TEST(HostChannel, WrongPayloadTagResetsButTheCommandStillRuns) {
    TagChannel c;
    SearchMessage m;
    m.request = SampleRequest();
    c.Send(Message(1, [&](MessageStream& s) { m.Write(s); }));
    // A search record whose first block has type 2: the position block is reset.
    c.Send(Message(1, [&](MessageStream& s) {
        s.BeginWriteRecord();
        s.WriteInt32(MSG_SEARCH);
        WriteTimeControlBlock(s, m.request.timeControl);
        s.EndWriteRecord();
    }));
    EXPECT_EQ(c.invoked, (std::vector<std::int32_t>{MSG_SEARCH, MSG_SEARCH}));
    EXPECT_TRUE(c.channel.search.request.position.gameMoves.empty());
    EXPECT_EQ(c.channel.search.request.position.positionFlags, 0);
}

}  // namespace
}  // namespace zuva::host

namespace zuva::host {
namespace {

// Every prefix of every kind of message, and the same with a corrupt outer length: the channel
// reads only what is there (the sanitizer builds check the bounds) and dispatches no more records
// than the prefix holds.
TEST(HostChannel, TruncatedMessagesNeverReadOutside) {
    SearchMessage search;
    search.request = SampleRequest();
    InitMessage init;
    init.hostLink.libraryFolder = "/lib";
    init.folder.dataFolder = "/data";
    OptionsMessage options;
    options.options.title = "T";
    options.options.Add(std::make_unique<SpinOption>("Threads", 2, 1, 4));
    options.options.Add(
        std::make_unique<ChoiceOption>("Style", 1, std::vector<SharedText>{"a", "b"}));
    const std::vector<std::uint8_t> full = Message(5, [&](MessageStream& s) {
        init.Write(s);
        search.Write(s);
        options.Write(s);
        ParameterMessage().Write(s);
        TagOnly(s, MSG_STOP);
    });
    for (bool corruptLength : {false, true}) {
        for (std::size_t n = 0; n <= full.size(); ++n) {
            TagChannel c;
            std::vector<std::uint8_t> prefix(full.begin(), full.begin() + n);
            if (corruptLength && n >= 4) prefix[0] = prefix[1] = prefix[2] = prefix[3] = 0xFF;
            c.Send(prefix);
            EXPECT_LE(c.invoked.size(), 5u);
            if (n == full.size()) {
                EXPECT_EQ(c.invoked.size(), 5u) << corruptLength;
            }
            EXPECT_LE(c.channel.inbound.Position(), 4 + c.channel.inbound.DataLength());
            EXPECT_EQ(c.channel.inbound.Depth(), 0);
        }
    }
}

}  // namespace
}  // namespace zuva::host
