// GaviotaTbPath and GaviotaTbCache: offered, checked, and handed to the module at the next
// search, which re-initialises it (the module reads its tablebase settings when it starts).
#include <gtest/gtest.h>

#include <ostream>

#include "fake_engine.h"
#include "uci/session.h"

namespace zuva::uci {
namespace {

using testing::FakeEngine;
using testing::SharedOutput;

TEST(TablebaseOptions, OfferedUnderTheirUsualNames) {
    FakeEngine engine;
    SharedOutput buffer;
    std::ostream out(&buffer);
    Session s(engine, out);
    s.handle("uci");
    const std::string text = buffer.text();
    EXPECT_NE(text.find("option name GaviotaTbPath type string default <empty>\n"),
              std::string::npos);
    EXPECT_NE(text.find("option name GaviotaTbCache type spin default 32 min 1 max 4096\n"),
              std::string::npos);
    s.handle("setoption name GaviotaTbCache value 0");
    EXPECT_TRUE(buffer.waitFor("info string option 'GaviotaTbCache' value 0 is outside 1..4096"));
}

TEST(TablebaseOptions, TakeEffectAtTheNextSearch) {
    FakeEngine engine;
    SharedOutput buffer;
    std::ostream out(&buffer);
    Session s(engine, out);
    s.handle("isready");
    ASSERT_TRUE(buffer.waitFor("readyok"));
    s.handle("setoption name GaviotaTbPath value /tb/three;/tb/four men");
    s.handle("setoption name GaviotaTbCache value 64");
    EXPECT_EQ(engine.callLog(), (std::vector<std::string>{"init"}));  // nothing yet
    s.handle("position startpos");
    s.handle("go depth 1");
    ASSERT_TRUE(buffer.waitFor("bestmove"));
    EXPECT_EQ(engine.callLog(),
              (std::vector<std::string>{"init", "tablebases /tb/three;/tb/four men 64", "shutdown",
                                        "init", "search"}));
    // "<empty>" clears the folders; before the first initialisation nothing is shut down.
    FakeEngine fresh;
    Session t(fresh, out);
    t.handle("setoption name GaviotaTbPath value <empty>");
    t.handle("isready");
    ASSERT_TRUE(buffer.waitFor("readyok"));
    EXPECT_EQ(fresh.callLog(), (std::vector<std::string>{"tablebases  32", "init"}));
}

}  // namespace
}  // namespace zuva::uci
