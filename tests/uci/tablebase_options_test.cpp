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
    s.Handle("uci");
    const std::string text = buffer.Text();
    EXPECT_NE(text.find("option name GaviotaTbPath type string default <empty>\n"),
              std::string::npos);
    EXPECT_NE(text.find("option name GaviotaTbCache type spin default 32 min 1 max 4096\n"),
              std::string::npos);
    s.Handle("setoption name GaviotaTbCache value 0");
    EXPECT_TRUE(buffer.WaitFor("info string option 'GaviotaTbCache' value 0 is outside 1..4096"));
}

TEST(TablebaseOptions, TakeEffectAtTheNextSearch) {
    FakeEngine engine;
    SharedOutput buffer;
    std::ostream out(&buffer);
    Session s(engine, out);
    s.Handle("isready");
    ASSERT_TRUE(buffer.WaitFor("readyok"));
    s.Handle("setoption name GaviotaTbPath value /tb/three;/tb/four men");
    s.Handle("setoption name GaviotaTbCache value 64");
    EXPECT_EQ(engine.CallLog(), (std::vector<std::string>{"init"}));  // nothing yet
    s.Handle("position startpos");
    s.Handle("go depth 1");
    ASSERT_TRUE(buffer.WaitFor("bestmove"));
    EXPECT_EQ(engine.CallLog(),
              (std::vector<std::string>{"init", "tablebases /tb/three;/tb/four men 64", "shutdown",
                                        "init", "search"}));
    // "<empty>" clears the folders; before the first initialisation nothing is shut down.
    FakeEngine fresh;
    Session t(fresh, out);
    t.Handle("setoption name GaviotaTbPath value <empty>");
    t.Handle("isready");
    ASSERT_TRUE(buffer.WaitFor("readyok"));
    EXPECT_EQ(fresh.CallLog(), (std::vector<std::string>{"tablebases  32", "init"}));
}

}  // namespace
}  // namespace zuva::uci
