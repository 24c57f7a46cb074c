// A UCI session over a fake engine, its output captured: the fixture the session tests share.
#pragma once

#include <initializer_list>
#include <ostream>

#include "fake_engine.h"
#include "uci/session.h"

namespace zuva::uci::testing {

struct SessionRig {
    FakeEngine engine;
    SharedOutput buffer;
    std::ostream out{&buffer};
    Session session{engine, out};

    void Send(std::initializer_list<const char*> lines) {
        for (const char* l : lines) session.Handle(l);
    }
};

}  // namespace zuva::uci::testing
