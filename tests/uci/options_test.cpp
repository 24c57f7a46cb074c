/*
 * Checks the OptionTable, which stands between the option names a GUI sees and those the engine
 * module understands. A table is built from an EngineInfo, lists its options through UciLines, and
 * takes the text after "setoption" in Apply. Apply returns a change that carries either module
 * options under the module's own names or the role of a front-end option, and on bad input it
 * returns nothing and fills the error text. GermanModule supplies the module's side for all the
 * tests.
 */
#include "uci/options.h"

#include <gtest/gtest.h>

#include "uci/engine_link.h"

namespace zuva::uci {
namespace {

// A module answering in German: the names differ from the English literals by design.
EngineInfo GermanModule() {
    EngineInfo e;
    e.name = "Zuva Vornel 10";
    e.author = "someone";
    const char* german[] = {"Anzahl Prozessoren",     "Remiswert",
                            "Selektivität",           "Tablebase-Tiefe",
                            "Aggressivität",          "Wert Computer-Dame",
                            "Wert Computer-Turm",     "Wert Computer-Läufer",
                            "Wert Computer-Springer", "Wert Computer-Bauer",
                            "Wert Gegner-Dame",       "Wert Gegner-Turm",
                            "Wert Gegner-Läufer",     "Wert Gegner-Springer",
                            "Wert Gegner-Bauer"};
    // The numbers of a row are default, lowest and highest value. The rows pair with the names
    // above by index, so both lists must keep the same order and the same length of 15.
    int ranges[][3] = {{4, 1, 4},     {0, -200, 200}, {2, 0, 6},     {3, 0, 20},    {2, 0, 2},
                       {0, -50, 100}, {0, -50, 100},  {0, -50, 100}, {0, -50, 100}, {0, -50, 100},
                       {0, -50, 100}, {0, -50, 100},  {0, -50, 100}, {0, -50, 100}, {0, -50, 100}};
    for (int i = 0; i < 15; ++i)
        e.options.push_back({2, german[i], ranges[i][0], ranges[i][0], ranges[i][1], ranges[i][2]});
    return e;
}

TEST(OptionTable, OffersEnglishNamesWithTheModulesRangesPlusFrontEndOptions) {
    OptionTable table(GermanModule());
    std::vector<std::string> lines = table.UciLines();
    std::vector<std::string> expected = {
        "option name Threads type spin default 1 min 1 max 4",
        "option name Contempt value type spin default 0 min -200 max 200",
        "option name Selectivity type spin default 2 min 0 max 6",
        "option name Tablebase depth type spin default 3 min 0 max 20",
        "option name Aggresiveness type spin default 2 min 0 max 2",
        "option name Comp queen value type spin default 0 min -50 max 100",
        "option name Comp rook value type spin default 0 min -50 max 100",
        "option name Comp bishop value type spin default 0 min -50 max 100",
        "option name Comp knight value type spin default 0 min -50 max 100",
        "option name Comp pawn value type spin default 0 min -50 max 100",
        "option name Opp queen value type spin default 0 min -50 max 100",
        "option name Opp rook value type spin default 0 min -50 max 100",
        "option name Opp bishop value type spin default 0 min -50 max 100",
        "option name Opp knight value type spin default 0 min -50 max 100",
        "option name Opp pawn value type spin default 0 min -50 max 100",
        "option name Hash type spin default 64 min 1 max 2047",
        "option name Ponder type check default false",
        "option name MultiPV type spin default 1 min 1 max 256",
        "option name Clear Hash type button",
        "option name Move Overhead type spin default 10 min 0 max 5000",
        "option name GaviotaTbPath type string default <empty>",
        "option name GaviotaTbCache type spin default 32 min 1 max 4096",
    };
    // Order counts as well as content: the module's options come first, then the front end's own.
    // Threads is offered with default 1 although the module reports 4, while the other module
    // options keep the module's default.
    EXPECT_EQ(lines, expected);
}

TEST(OptionTable, SetsModuleOptionsUnderTheDescriptorsOwnName) {
    OptionTable table(GermanModule());
    std::string error;
    struct Case {
        const char* args;
        const char* sentName;
        int value;
    } cases[] = {
        {"name Threads value 3", "Anzahl Prozessoren", 3},
        {"name threads value 2", "Anzahl Prozessoren", 2},  // UCI names are case-insensitive
        {"name Contempt value value -150", "Remiswert", -150},
        {"name Opp pawn value value 100", "Wert Gegner-Bauer", 100},
        {"name Selectivity value 6", "Selektivität", 6},
    };
    for (const Case& c : cases) {
        // Some names end in the word "value" themselves. "name Contempt value value -150" has to
        // be split at the second "value", or the name would be cut to "Contempt" and the rest
        // would not be a number.
        auto change = table.Apply(c.args, error);
        ASSERT_TRUE(change) << c.args << ": " << error;
        // The change holds just the option that was set, not the whole table.
        ASSERT_EQ(change->moduleOptions.size(), 1u) << c.args;
        const OptionInfo& sent = change->moduleOptions[0];
        EXPECT_EQ(sent.name, c.sentName) << c.args;
        EXPECT_EQ(sent.typeCode, host::OPTION_SPIN) << c.args;
        EXPECT_EQ(sent.value, c.value) << c.args;
    }
}

TEST(OptionTable, FrontEndOptions) {
    OptionTable table(GermanModule());
    std::string error;
    auto hash = table.Apply("name Hash value 128", error);
    ASSERT_TRUE(hash);
    // A front-end option is known by its role, and its new value is read back from the table.
    EXPECT_EQ(hash->role, OptionRole::Hash);
    EXPECT_EQ(table.HashMb(), 128);
    ASSERT_TRUE(table.Apply("name MultiPV value 3", error));
    EXPECT_EQ(table.MultiPv(), 3);
    ASSERT_TRUE(table.Apply("name Ponder value true", error));
    EXPECT_TRUE(table.Ponder());
    // A button has no value, so here the missing "value" part is right, while "name Hash" without
    // one is an error.
    auto clear = table.Apply("name Clear Hash", error);
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->role, OptionRole::ClearHash);
}

TEST(OptionTable, RejectsBadSettingsAndKeepsTheLastGoodValue) {
    OptionTable table(GermanModule());
    std::string error;
    // 32 differs from the default of 64, so the check at the end can tell a kept value from one
    // that was reset.
    ASSERT_TRUE(table.Apply("name Hash value 32", error));
    struct Case {
        const char* args;
        const char* errorPart;
    } cases[] = {
        {"name Hash value 0", "outside 1..2047"},
        {"name Hash value 2048", "outside 1..2047"},
        {"name Hash value lots", "whole number"},
        {"name Hash value 12x", "whole number"},
        {"name Hash", "needs a value"},
        {"name Threads value 5", "outside 1..4"},
        {"name Contempt value value 201", "outside -200..200"},
        {"name MultiPV value 257", "outside 1..256"},
        {"name Ponder value maybe", "true or false"},
        {"name Anzahl Prozessoren value 2", "unknown option"},  // only English names are UCI's
        {"name NoSuchOption value 1", "unknown option"},
        {"value 3", "needs 'name"},
        {"", "needs 'name"},
    };
    for (const Case& c : cases) {
        // Without this a message left by the case before could satisfy the check on the text.
        error.clear();
        EXPECT_FALSE(table.Apply(c.args, error)) << c.args;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.args << " -> " << error;
    }
    // The attempts with 0, 2048, "lots" and "12x" left the value set at the start, and the refused
    // MultiPV of 257 left its default of 1.
    EXPECT_EQ(table.HashMb(), 32);
    EXPECT_EQ(table.MultiPv(), 1);
}

TEST(OptionTable, ExtraModuleOptionsKeepTheirOwnNames) {
    EngineInfo e = GermanModule();
    // A sixteenth option lies beyond the fifteen that have English names. It is offered under its
    // own name and does not shift the names of those before it.
    e.options.push_back({2, "Neu", 1, 1, 0, 9});
    OptionTable table(e);
    EXPECT_NE(table.Find("Neu"), nullptr);
    EXPECT_EQ(table.Find("Threads")->info.name, "Anzahl Prozessoren");
}

}  // namespace
}  // namespace zuva::uci
