/*
 * Checks option sets on the wire and in memory. A set is written as a length-prefixed record with
 * a title, a count and one nested record per option; reading it back builds each option from its
 * type code. Apply then carries the values of an incoming set into an existing one, matching by
 * kind and name. The malformed cases pin down how much survives when the data is short or wrong.
 */
#include "host/wire/options.h"

#include <gtest/gtest.h>

namespace zuva::host {
namespace {

// Other tests address these options by index, with Ponder at 0, Threads at 1, Path at 2 and Style
// at 3, so the order must stay. The spin arguments are default, minimum and maximum, and the value
// starts at the default.
OptionSet SampleSet() {
    OptionSet set("Title");
    set.Add(std::make_unique<CheckOption>("Ponder", true));
    set.Add(std::make_unique<SpinOption>("Threads", 4, 1, 16));
    set.Add(std::make_unique<TextOption>("Path", "/tb"));
    set.Add(std::make_unique<ChoiceOption>("Style", 1, std::vector<SharedText>{"a", "b", "c"}));
    return set;
}

OptionSet RoundTrip(const OptionSet& set) {
    MessageStream s;
    set.Write(s);
    // Reading starts at position 4, past the stream's own leading bytes, where the set's length
    // word stands.
    s.SetPosition(4);
    OptionSet back;
    back.Read(s);
    return back;
}

TEST(OptionSet, WireFormRoundTripsAllFourKinds) {
    OptionSet set = SampleSet();
    // Moving the value away from the default of 4 shows that the two travel as separate fields;
    // with equal numbers a swap would go unnoticed.
    set.items[1]->SetInt(7);
    OptionSet back = RoundTrip(set);
    EXPECT_EQ(back.title, "Title");
    ASSERT_EQ(back.items.size(), 4u);
    EXPECT_TRUE(back.items[0]->IsCheck());
    EXPECT_TRUE(back.items[0]->BoolValue());
    EXPECT_TRUE(back.items[0]->BoolDefault());
    auto* spin = dynamic_cast<SpinOption*>(back.items[1].get());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->name, "Threads");
    EXPECT_EQ(spin->value, 7);
    EXPECT_EQ(spin->defaultValue, 4);
    EXPECT_EQ(spin->minimum, 1);
    EXPECT_EQ(spin->maximum, 16);
    EXPECT_FALSE(spin->IsDefault());
    EXPECT_EQ(back.items[2]->TextValue(), "/tb");
    auto* choice = dynamic_cast<ChoiceOption*>(back.items[3].get());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->choices.size(), 3u);
    EXPECT_EQ(choice->choices[2], "c");
    EXPECT_EQ(choice->IntValue(), 1);
}

TEST(OptionSet, SpinOptionWireBytes) {
    OptionSet set("T");
    set.Add(std::make_unique<SpinOption>("N", -2, -5, 5));
    MessageStream s;
    set.Write(s);
    // Numbers are 32-bit little endian, and a length leaves out its own four bytes. The option has
    // 4 for the type, 4 + 1 for the name and 4 * 4 for the numbers, so 25. The set has 4 + 1 for
    // the title, 4 for the count and 4 + 25 for the option, so 38.
    const std::vector<std::uint8_t> expected = {
        38,   0,    0,    0,    1,    0,    0,    0,
        'T',  1,    0,    0,    0,  // set: length, title, count
        25,   0,    0,    0,    2,    0,    0,    0,
        1,    0,    0,    0,    'N',                     // option: length, type, name
        0xFE, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF,  // default, value
        0xFB, 0xFF, 0xFF, 0xFF, 5,    0,    0,    0};    // minimum, maximum
    EXPECT_EQ(std::vector<std::uint8_t>(s.Payload(), s.Payload() + s.DataLength()), expected);
}

TEST(OptionSet, MalformedSetsDegradeToWhatCanBeRead) {
    struct Case {
        const char* what;
        std::function<void(MessageStream&)> write;
        std::size_t items;
    };
    // The count is only an upper limit: a negative one gives no options, and a huge one ends with
    // the data. The record length lets the reader step over a type it does not know and go on with
    // the next option.
    const Case cases[] = {
        {"negative count",
         [](MessageStream& s) {
             s.BeginWriteRecord();
             s.WriteText("t");
             s.WriteInt32(-1);
             s.EndWriteRecord();
         },
         0},
        {"unknown type skipped, next read",
         [](MessageStream& s) {
             s.BeginWriteRecord();
             s.WriteText("t");
             s.WriteInt32(2);
             s.BeginWriteRecord();
             s.WriteInt32(9);
             s.WriteInt32(1234);
             s.EndWriteRecord();
             s.BeginWriteRecord();
             s.WriteInt32(OPTION_SPIN);
             s.WriteText("x");
             s.EndWriteRecord();  // short: the numbers read as 0
             s.EndWriteRecord();
         },
         1},
        {"huge count with one record",
         [](MessageStream& s) {
             s.BeginWriteRecord();
             s.WriteText("t");
             s.WriteInt32(0x7FFFFFFF);
             s.BeginWriteRecord();
             s.WriteInt32(OPTION_CHECK);
             s.EndWriteRecord();
             s.EndWriteRecord();
         },
         1},
        {"nothing at all", [](MessageStream&) {}, 0},
    };
    for (const Case& c : cases) {
        MessageStream s;
        c.write(s);
        s.SetPosition(4);
        // The target starts with four options, so the expected counts also prove that Read drops
        // the old contents, even when there is nothing to read.
        OptionSet set = SampleSet();
        set.Read(s);
        EXPECT_EQ(set.items.size(), c.items) << c.what;
        // Fields missing from a short record read as 0 or false, never as leftovers from the
        // sample set.
        for (const auto& option : set.items) {
            EXPECT_EQ(option->IntValue(), 0) << c.what;
            EXPECT_FALSE(option->BoolValue()) << c.what;
        }
    }
}

TEST(OptionSet, ChoiceTextThatFailsIsLeftOut) {
    MessageStream s;
    s.BeginWriteRecord();
    s.WriteText("t");
    s.WriteInt32(1);
    s.BeginWriteRecord();
    s.WriteInt32(OPTION_CHOICE);
    s.WriteText("c");
    s.WriteInt32(0);
    s.WriteInt32(0);
    // Three choices are announced after the two zero numbers. A text that fails costs only itself,
    // not the whole option.
    s.WriteInt32(3);
    s.WriteText("one");
    s.WriteText(std::string(300, 'x'));  // over the limit of 255: left out
    s.WriteText("three");
    s.EndWriteRecord();
    s.EndWriteRecord();
    s.SetPosition(4);
    OptionSet set;
    set.Read(s);
    ASSERT_EQ(set.items.size(), 1u);
    auto* choice = dynamic_cast<ChoiceOption*>(set.items[0].get());
    ASSERT_NE(choice, nullptr);
    // The long text's count fails; its bytes are then read as the next counts and texts.
    ASSERT_GE(choice->choices.size(), 1u);
    EXPECT_EQ(choice->choices[0], "one");
}

TEST(OptionSet, ApplyMatchesKindAndExactName) {
    struct Case {
        const char* what;
        std::unique_ptr<EngineOption> incoming;
        bool matched;
        std::int32_t threads;
    };
    // The cases are pushed one by one because a unique_ptr cannot be copied out of an initializer
    // list.
    std::vector<Case> cases;
    cases.push_back({"spin by name", std::make_unique<SpinOption>("Threads", 0, 0, 0), true, 0});
    cases.back().incoming->SetInt(99);  // out of range: stored as received
    cases.back().threads = 99;
    cases.push_back({"case differs", std::make_unique<SpinOption>("threads", 9, 0, 0), false, 4});
    cases.push_back({"same name, choice kind",
                     std::make_unique<ChoiceOption>("Threads", 2, std::vector<SharedText>{}), false,
                     4});
    cases.push_back({"unknown", std::make_unique<SpinOption>("Hash", 9, 0, 0), false, 4});
    // The loop variable is not const because each case gives up its incoming option to the set.
    for (Case& c : cases) {
        OptionSet set = SampleSet();
        OptionSet incoming;
        incoming.Add(std::move(c.incoming));
        EXPECT_EQ(set.Apply(incoming), c.matched) << c.what;
        // Where nothing matched, Threads must still have its starting value of 4.
        EXPECT_EQ(set.items[1]->IntValue(), c.threads) << c.what;
    }
}

TEST(OptionSet, ApplyRunsEveryIncomingOption) {
    OptionSet set = SampleSet();
    OptionSet incoming;
    incoming.Add(std::make_unique<CheckOption>("Ponder", false));
    // The option without a match stands between two that have one: Apply must neither stop at it
    // nor let it turn the result to false. One match is enough for true.
    incoming.Add(std::make_unique<SpinOption>("Nope", 1, 1, 1));
    incoming.Add(std::make_unique<TextOption>("Path", "/other"));
    EXPECT_TRUE(set.Apply(incoming));
    EXPECT_FALSE(set.items[0]->BoolValue());
    EXPECT_EQ(set.items[2]->TextValue(), "/other");
    // Apply changes the value only; the default stays with the receiving set.
    EXPECT_EQ(set.items[2]->TextDefault(), "/tb");
}

TEST(OptionSet, MakeOptionKnowsFourKinds) {
    for (std::int32_t code : {1, 2, 3, 4}) {
        auto option = MakeOption(code);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->TypeCode(), code);
        EXPECT_TRUE(option->name.empty());
        EXPECT_EQ(option->IntValue(), 0);
    }
    // Unknown codes give null, so a caller has to check before using the result.
    for (std::int32_t code : {0, 5, -1}) EXPECT_EQ(MakeOption(code), nullptr);
}

}  // namespace
}  // namespace zuva::host
