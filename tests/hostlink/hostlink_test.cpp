/*
 * Tests the host's half of the protocol against the engine's half. The built module is loaded and
 * its descriptor compared with the option registry; messages built by the host are fed to an
 * EngineChannel; reports written by the engine's record types are decoded, described and checked
 * for layout. The rest covers the host's own chess side, which turns FEN and move text into
 * position blocks and flagged moves. Squares are numbered file times 8 plus rank, both from 0, so
 * e2 is 33.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/option_registry.h"
#include "host/wire/host_channel.h"
#include "host/wire/move_text.h"
#include "hostlink/host_position.h"
#include "hostlink/messages.h"
#include "hostlink/module_connection.h"
#include "hostlink/report_check.h"
#include "hostlink/reports.h"
#include "platform/platform.h"

namespace zuva::hostlink {
namespace {

using namespace zuva::host;

TEST(ModuleConnection, DescriptorOfTheBuiltModule) {
    ModuleConnection c;
    std::string error;
    // Everything below reads the descriptor, so the test stops here if the module did not load.
    ASSERT_TRUE(c.Load(ZUVA_MODULE_PATH, &error)) << error;
    const EngineDescriptor& d = c.Descriptor();
    EXPECT_EQ(d.engineName, "Zuva Vornel 10");
    EXPECT_FALSE(d.authorLine.empty());
    // With a start of 0, rfind can match only at the very beginning, so this asks whether the line
    // starts with the prefix.
    EXPECT_EQ(d.titleLine.Str().rfind("Vornel-Engine:;    ", 0), 0u);
    // The prefix is 19 characters long, so something must follow it.
    EXPECT_GT(d.titleLine.size(), 19);
    EXPECT_EQ(d.nationCode.size(), 3);
    EXPECT_EQ(d.capabilityWords, (std::array<std::uint64_t, 6>{0x10000000, 0, 0x5C5F, 1, 0, 0}));
    // The count is capped at 16: a machine with 8 processors reports 8, one with 32 reports 16.
    auto processors = static_cast<std::int32_t>(std::min(platform::ProcessorCount(), 16u));
    EXPECT_EQ(d.processorCount, processors);
    EXPECT_EQ(d.reservedWord, 0);
    EXPECT_EQ(d.fixedNumber, 2750);
    EXPECT_EQ(d.bitmapIds, (std::array<std::int32_t, 3>{102, 103, 104}));
    EXPECT_NE(d.entryPoint.address, 0u);
    EXPECT_EQ(d.entryPoint.context, 0u);
    EXPECT_EQ(d.options.title, "Zuva Vornel 10");

    // The options the host sees are the registry's, in its order, named from the string table
    // and at their defaults.
    OptionRegistry registry;
    RegisterEngineOptions(registry, platform::ProcessorCount(), platform::ResourceString);
    EXPECT_EQ(d.options.title, registry.title);
    ASSERT_EQ(d.options.items.size(), registry.items.size());
    for (std::size_t i = 0; i < registry.items.size(); ++i) {
        const auto* seen = dynamic_cast<const SpinOption*>(d.options.items[i].get());
        const auto* own = dynamic_cast<const SpinOption*>(registry.items[i].get());
        // The registry's option is checked first because the next check uses its name in the
        // message. A cast gives null if an option is of another kind, so both checks must come
        // before the fields are read.
        ASSERT_NE(own, nullptr) << i;
        ASSERT_NE(seen, nullptr) << own->name;
        EXPECT_EQ(seen->name, own->name) << i;
        EXPECT_EQ(seen->defaultValue, own->defaultValue) << own->name;
        // Nothing has been set yet, so the current value must still be the default.
        EXPECT_EQ(seen->value, own->defaultValue) << own->name;
        EXPECT_EQ(seen->minimum, own->minimum) << own->name;
        EXPECT_EQ(seen->maximum, own->maximum) << own->name;
    }
    // Engine again with nothing changed: the same descriptor.
    OptionSet before = d.options;
    c.RefreshDescriptor();
    EXPECT_EQ(c.Descriptor().options.items.size(), 15u);
    // One option's value stands as a sample for the rest; the line above checks their number.
    EXPECT_EQ(c.Descriptor().options.items[3]->IntValue(), before.items[3]->IntValue());
}

// Each failure names the path and the system's reason.
TEST(ModuleConnection, LoadFailuresAreReported) {
    // The process id in the name keeps test runs at the same time from using each other's file.
    const std::filesystem::path notes =
        std::filesystem::temp_directory_path() / ("zuva-notes-" + std::to_string(getpid()) + ".so");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load. Its 200 bytes exceed an ELF header, so the loader objects to the content and not to
    // the length.
    std::ofstream(notes) << std::string(200, 'x') << '\n';
    // The reasons are worded as the Linux loader and system give them, so this table holds for
    // that platform only.
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {"/nonexistent/engines/none.so", "No such file or directory"},
        {notes.string(), "invalid ELF header"},
        {std::filesystem::temp_directory_path().string(), "Is a directory"},
    };
    for (const auto& c : cases) {
        ModuleConnection connection;
        std::string error;
        EXPECT_FALSE(connection.Load(c.path, &error)) << c.path;
        EXPECT_NE(error.find("cannot load module " + c.path + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::filesystem::remove(notes);
}

TEST(Messages, BuilderSpeaksTheChannelsLanguage) {
    // Inbound is meant from the engine's side: the host scrambles with the key under which the
    // engine receives.
    ChannelKey key = DeriveModuleKeys("zuva.so").inbound;
    EngineChannel channel;
    channel.inboundKey = key;
    std::vector<std::int32_t> seen;
    // Every tag from 1 to 13 gets the same handler, so each delivered message adds one entry
    // whatever its kind. The zeros themselves mean nothing.
    for (int tag = 1; tag <= 13; ++tag)
        channel.Slot(tag).Bind(&seen, [](void* t, std::uintptr_t) {
            static_cast<std::vector<std::int32_t>*>(t)->push_back(0);
            return 0;
        });
    MessageBuilder m;
    m.Add(MemoryMessage(12345)).Add(ParameterMessage(8)).AddEmpty(MSG_STOP);
    std::vector<std::uint8_t> wire = m.Scrambled(key);
    EXPECT_NE(wire, m.Plain());
    channel.Receive(wire.data(), wire.size());
    EXPECT_EQ(seen.size(), 3u);
    // The contents are found in the channel's own fields, where receiving has put them, and not in
    // what the handler was given.
    EXPECT_EQ(channel.memory.memory.hashKilobytes, 12345);
    EXPECT_EQ(channel.parameter.value, 8);
}

TEST(Reports, OneSignalBatchIsSixteenBytes) {
    MessageStream s;
    s.BeginWriteRecord();
    s.WriteInt32(1);
    SignalReport(SIGNAL_SEARCH_FINISHED).Write(s);
    s.EndWriteRecord();
    // The batch length 12 covers the count and the signal's 8 bytes. The signal's own length is 4
    // because it consists of its tag alone.
    const std::vector<std::uint8_t> expected = {12, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 6, 0, 0, 0};
    std::vector<std::uint8_t> bytes(s.Payload(), s.Payload() + s.DataLength());
    EXPECT_EQ(bytes, expected);
    std::vector<Report> reports = DecodeBatch(bytes.data(), bytes.size());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].tag, SIGNAL_SEARCH_FINISHED);
    EXPECT_EQ(DescribeReport(reports[0]), "finished");
}

TEST(Reports, BatchOfEveryKindDecodes) {
    MessageStream s;
    s.BeginWriteRecord();
    // The number of reports is not known yet, so its place is remembered, a 0 is written there and
    // the real count is patched in once all records are out.
    std::int32_t countAt = s.Position();
    s.WriteInt32(0);
    std::int32_t n = 0;
    StatusReport(8, 0).Write(s), ++n;
    DepthRecord depth;
    depth.depth = 7;
    depth.selectiveDepth = 12;
    depth.Write(s), ++n;
    PvLineReport pv;
    pv.moves = {{33, 35, 0x20, 0}, {38, 36, 0x20, 0}};
    pv.scoreRecord.value = -2;
    pv.scoreRecord.kind = SCORE_MATE;
    pv.Write(s), ++n;
    LineListReport list(REPORT_MULTI_LINE);
    list.AddLine(pv);
    list.Write(s), ++n;
    // A record of length 4 holds nothing but its tag. It counts as a report like the others,
    // although no type exists for it.
    s.WriteInt32(4), s.WriteInt32(30), ++n;  // an unknown tag
    s.PatchInt32(countAt, n);
    s.EndWriteRecord();
    std::vector<Report> reports =
        DecodeBatch(s.Payload(), static_cast<std::size_t>(s.DataLength()));
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(DescribeReport(reports[0]), "status code=8 origin=0");
    EXPECT_EQ(DescribeReport(reports[1]), "depth 7 seldepth=12");
    EXPECT_EQ(DescribeReport(reports[2]),
              "pv depth=0 seldepth=0 score=mate -2 time=0 nodes=0 tbhits=0 pv e2e4 e7e5");
    // As gives null for a record of another type, so this has to hold before the entry count is
    // read.
    ASSERT_NE(reports[3].As<LineListReport>(), nullptr);
    EXPECT_EQ(reports[3].As<LineListReport>()->entryCount, 1);
    // An unknown tag yields a report with its tag and no record, so code that walks a batch must
    // allow for null here.
    EXPECT_EQ(reports[4].record, nullptr);
    EXPECT_EQ(DescribeReport(reports[4]), "unknown tag=30");
}

// Gives one record by itself, without the length and count that surround a batch, which is the
// form the layout check takes.
std::vector<std::uint8_t> RecordBytes(const ReportRecord& r) {
    MessageStream s;
    r.Write(s);
    return {s.Payload(), s.Payload() + s.DataLength()};
}

// The host's own check of report bytes: each zero word of each record, also inside the lines
// and lists, and the lengths.
TEST(Reports, LayoutCheckFindsEveryNonzeroZeroWord) {
    // Builds a correct line and hands it to the given function, which may then damage one field.
    auto line = [](auto spoil) {
        auto l = std::make_unique<PvLineReport>();
        l->moves = {{12, 28, 0, 0}, {51, 35, 0, 0}};
        l->scoreRecord.kind = SCORE_CENTIPAWNS;
        spoil(*l);
        return l;
    };
    // The first line stays correct and only the second is damaged, so a fault must be reported for
    // entry 2. Its first move is changed to make the two lines differ.
    auto list = [&](auto spoil) {
        auto l = std::make_unique<LineListReport>(REPORT_MULTI_LINE);
        l->AddLine(*line([](PvLineReport&) {}));
        auto second = line(spoil);
        second->moves[0].to = 20;
        l->AddLine(*second);
        return l;
    };
    auto one = [](auto record, auto spoil) {
        spoil(*record);
        return std::unique_ptr<ReportRecord>(std::move(record));
    };
    const auto sound = [](auto&) {};
    // The last member says whether the host asked for score bounds. Without that the score's extra
    // word must be 0; with it a bound is accepted, but 3 is still a fault.
    struct Case {
        std::unique_ptr<ReportRecord> record;
        const char* fault;  // "" none
        bool boundsAsked = false;
    };
    Case cases[] = {
        {line(sound), ""},
        {list(sound), ""},
        {one(std::make_unique<DepthRecord>(), [](DepthRecord& r) { r.zeroWord = 3; }),
         "depth: depth record's second word is 3, not 0"},
        {one(std::make_unique<CountRecord>(), [](CountRecord& r) { r.zeroWord = 1; }),
         "count: count record's second value is 1"},
        {one(std::make_unique<CountRecord>(), [](CountRecord& r) { r.fourthValue = 9; }),
         "count: count record's fourth value is 9"},
        {one(std::make_unique<TimeRecord>(), [](TimeRecord& r) { r.zeroWord = 5; }),
         "time: time record's second word is 5"},
        {one(std::make_unique<CurrentMoveRecord>(),
             [](CurrentMoveRecord& r) { r.move.flags = 0x20; }),
         "currmove: move 0-0 has flag byte 32"},
        {line([](PvLineReport& l) { l.scoreRecord.extra = SCORE_LOWER_BOUND; }),
         "pv: score record: score record's extra word is 1, not 0"},
        {line([](PvLineReport& l) { l.scoreRecord.extra = SCORE_UPPER_BOUND; }), "", true},
        {line([](PvLineReport& l) { l.scoreRecord.extra = 3; }), "extra word is 3", true},
        {line([](PvLineReport& l) { l.moves[1].flags = 0x40; }), "pv: move 51-35 has flag byte 64"},
        {line([](PvLineReport& l) { l.depthRecord.zeroWord = 1; }),
         "pv: depth record: depth record's second word is 1"},
        {list([](PvLineReport& l) { l.countRecord.fourthValue = 2; }),
         "multipv entry 2: count record: count record's fourth value is 2"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> faults =
            ReportLayoutFaults(RecordBytes(*c.record), c.boundsAsked);
        if (!*c.fault) {
            // The message is evaluated only if the check fails, so front is never called on an
            // empty list.
            EXPECT_TRUE(faults.empty()) << faults.front();
            continue;
        }
        // (A list's summary takes the count of its deepest line: the fault shows there too.)
        ASSERT_FALSE(faults.empty()) << c.fault;
        // Only the first fault is compared, and only for containing the text, since a damaged line
        // in a list can give more than one.
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    }
    // A record of the wrong length for its tag.
    std::vector<std::uint8_t> shortTime = RecordBytes(TimeRecord());
    // The length is little-endian, so its low byte alone turns 12 into 8. The data is then cut to
    // 4 + 8 = 12 bytes, which leaves the length true to the data and wrong only for the tag.
    shortTime[0] = 8;
    shortTime.resize(12);
    EXPECT_EQ(ReportLayoutFaults(shortTime, false),
              std::vector<std::string>{"time: length 8, not 12"});
}

TEST(HostPosition, MovesGetTheFlagsAHostSets) {
    PositionBlock base;
    ASSERT_TRUE(
        PositionFromFen("r3k2r/pPpp1ppp/8/3Pp3/8/8/PPPP1PPP/R3K2R w KQkq e6 0 1", base, nullptr));
    struct Case {
        const char* text;
        std::uint8_t flags;
        std::uint8_t promotion;
    };
    // The flags follow from the board and not from the text, which has no sign for castling or en
    // passant. The moves need not be legal chess: Black castles onto c8, which the pawn on b7
    // attacks, and the move is still taken.
    const Case cases[] = {
        {"d5e6", MOVE_FLAG_EN_PASSANT, 0},
        {"e8c8", CASTLE_BLACK_LONG, 0},
        {"e1g1", CASTLE_WHITE_SHORT, 0},
        {"c7c5", MOVE_FLAG_DOUBLE_PUSH, 0},
        {"b7b8n", MOVE_FLAG_PROMOTION, HOST_KNIGHT},
        {"0000", 0, 0},
        {"a7a6", 0, 0},
    };
    // All moves are played in one game, so each depends on the board the earlier ones left and
    // their order matters.
    HostGame game(base);
    for (const Case& c : cases) {
        auto m = game.Play(c.text);
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(m->flags, c.flags) << c.text;
        EXPECT_EQ(m->promotionPiece, c.promotion) << c.text;
        // Turning the move back into text must give what was played, including the promotion
        // letter and the null move.
        EXPECT_EQ(MoveText(*m), c.text);
    }
    const auto& board = game.Position().board;
    EXPECT_EQ(board[5 * 8 + 0], HOST_ROOK);               // f1 after O-O
    EXPECT_EQ(board[3 * 8 + 7], HOST_ROOK | HOST_BLACK);  // d8 after O-O-O
    // The captured pawn stood on e5, not on the target square e6, so it has to be removed
    // separately.
    EXPECT_EQ(board[4 * 8 + 4], 0);                       // e5 taken en passant
    EXPECT_EQ(board[1 * 8 + 7], HOST_KNIGHT);             // b8
    // In turn: too short, no such rank, no such file, no promotion to a king, and one letter too
    // many.
    for (const char* bad : {"e2", "e2e9", "i2i4", "e7e8k", "e2e4qq"})
        EXPECT_FALSE(game.Play(bad)) << bad;
}

TEST(HostPosition, FenFields) {
    PositionBlock p;
    ASSERT_TRUE(PositionFromFen("4k3/8/8/8/8/8/8/4K2R b K - 3 40", p, nullptr));
    EXPECT_EQ(p.positionFlags, 1);
    EXPECT_EQ(p.sideToMove, 1);
    // Only White's short castling is named in the FEN, so no other right may be set.
    EXPECT_EQ(p.castling, CASTLE_WHITE_SHORT);
    EXPECT_EQ(p.halfmoveClock, 3);
    EXPECT_EQ(p.board[4 * 8 + 0], HOST_KING);
    EXPECT_EQ(p.board[4 * 8 + 7], HOST_KING | HOST_BLACK);
    EXPECT_EQ(p.board[7 * 8 + 0], HOST_ROOK);
    PositionBlock start = StartPosition();
    // 15 is all four castling rights together.
    EXPECT_EQ(start.castling, 15);
    EXPECT_EQ(start.board[0], HOST_ROOK);
    EXPECT_EQ(start.board[1], HOST_PAWN);
    EXPECT_EQ(start.board[3 * 8 + 7], HOST_QUEEN | HOST_BLACK);
    // Each string breaks one thing, such as a missing side to move, a rank of nine squares, only
    // seven ranks, an unknown piece or a negative clock. Each must be refused with a reason.
    for (const char* bad :
         {"", "8/8/8/8/8/8/8/8", "9/8/8/8/8/8/8/8 w - -", "8/8/8/8/8/8/8 w - -",
          "8/8/8/8/8/8/8/7X w - -", "8/8/8/8/8/8/8/8 x - -", "8/8/8/8/8/8/8/8 w KX -",
          "8/8/8/8/8/8/8/8 w - e9", "8/8/8/8/8/8/8/8 w - - x1", "8/8/8/8/8/8/8/8 w - - -2"}) {
        std::string error;
        EXPECT_FALSE(PositionFromFen(bad, p, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
}  // namespace zuva::hostlink

namespace zuva::hostlink {
namespace {

// Every prefix of a batch of every report kind decodes without reading outside the data and
// never yields more reports than were sent.
TEST(Reports, TruncatedBatchesDecodeWhatIsThere) {
    using namespace zuva::host;
    MessageStream s;
    s.BeginWriteRecord();
    const std::int32_t tags[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    s.WriteInt32(static_cast<std::int32_t>(std::size(tags)));
    for (std::int32_t tag : tags) {
        auto record = MakeReport(tag);
        // A list without lines would have little to cut, so those kinds get one line and the
        // prefixes also end inside nested records.
        if (auto* list = dynamic_cast<LineListReport*>(record.get())) {
            PvLineReport line;
            line.moves = {{33, 35, 0x20, 0}};
            list->AddLine(line);
        }
        record->Write(s);
    }
    s.EndWriteRecord();
    std::vector<std::uint8_t> full(s.Payload(), s.Payload() + s.DataLength());
    for (std::size_t n = 0; n <= full.size(); ++n) {
        // Each prefix is copied into a vector of its own, so a read past its end leaves the vector
        // instead of finding the rest of the batch.
        std::vector<std::uint8_t> prefix(full.begin(), full.begin() + n);
        std::vector<Report> reports = DecodeBatch(prefix.data(), prefix.size());
        EXPECT_LE(reports.size(), std::size(tags));
        // A report from a cut batch must still be describable, whatever part of its record is
        // absent.
        for (const Report& r : reports) EXPECT_FALSE(DescribeReport(r).empty());
        // Only the complete batch must yield all fifteen reports in the order sent; for shorter
        // ones just the upper bound holds.
        if (n == full.size()) {
            ASSERT_EQ(reports.size(), std::size(tags));
            for (std::size_t i = 0; i < reports.size(); ++i) EXPECT_EQ(reports[i].tag, tags[i]);
        }
    }
}

}  // namespace
}  // namespace zuva::hostlink
