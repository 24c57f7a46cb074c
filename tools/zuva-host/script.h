// The zuva-host script: one host message (or a wait for reports) per line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <istream>
#include <string>

#include "hostlink/module_connection.h"

namespace zuva::tools {

extern const char* SCRIPT_HELP;

class ScriptRunner {
  public:
    ScriptRunner(hostlink::ModuleConnection& connection, std::FILE* out);
    // Runs the whole script: 0 when every line ran, 1 when a wait or expect failed, 2 on a bad
    // line.
    int run(std::istream& in);

  private:
    // Returns "" when the line ran, else the error text; failed is set for failed expectations.
    std::string runLine(const std::string& line, bool& failed);
    void dispatch(const host::PayloadRecord& record);
    void dispatchEmpty(std::int32_t tag);
    void printReport(const hostlink::Report& report);
    void drain(std::uint32_t forMs);  // prints what arrives for forMs milliseconds

    hostlink::ModuleConnection& connection_;
    std::FILE* out_;
    std::int64_t searchSentMs_;
    bool collecting_ = false;  // between "message" and "end"
    hostlink::MessageBuilder collected_;
    std::deque<hostlink::Report> unclaimed_;  // printed since the last wait or expect
    bool boundsAsked_ = false;                // the last search asked for the score bounds
    int layoutFaults_ = 0;                    // reports whose bytes break their record's layout
};

}  // namespace zuva::tools
