// The zuva-host script: one host message (or a wait for reports) per line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <istream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hostlink/module_connection.h"

namespace zuva::tools {

extern const char* SCRIPT_HELP;

struct Expectation;

class ScriptRunner {
  public:
    ScriptRunner(hostlink::ModuleConnection& connection, std::FILE* out);
    // Runs the whole script: 0 when every line ran, 1 when a wait or expect failed, 2 on a bad
    // line.
    int run(std::istream& in);

  private:
    struct Command;
    // One script line: its command, its text without the comment, and its words (the command
    // first).
    struct Line {
        const Command& command;
        std::string text;
        std::vector<std::string> words;
    };
    // What a line came to: no error when it ran. A text is a bad line's error.
    struct Outcome {
        Outcome() = default;
        Outcome(std::string badLine) : error(std::move(badLine)) {}
        Outcome(const char* badLine) : error(badLine) {}
        static Outcome failedExpectation(std::string why);

        std::string error;
        bool expectationFailed = false;  // a wait or expect that failed, not a bad line
    };
    struct Command {
        const char* name;
        Outcome (ScriptRunner::*run)(const Line&);
        bool seesEarlierReports;  // wait and expect: reports that came meanwhile are theirs
        std::int32_t tag;         // the tag of a command that sends an empty message, else 0
    };
    static const Command COMMANDS[];
    static const Command* commandNamed(const std::string& word);  // nullptr for none

    Outcome runLine(const std::string& text);
    void dispatch(const host::PayloadRecord& record);
    void dispatchEmpty(std::int32_t tag);
    void dispatchCollected();  // the records since "message", as one message
    void printReport(const hostlink::Report& report);
    void drain(std::uint32_t forMs);  // prints what arrives for forMs milliseconds
    // The oldest report printed since the last wait or expect, else the next to arrive within
    // timeoutMs (printed).
    std::optional<hostlink::Report> nextUnclaimed(std::uint32_t timeoutMs);
    // Drops the reports printed since the last wait or expect up to the first that matches;
    // false when none did.
    bool claimEarlier(const Expectation& e);

    // The text after the command word and the blank that ends it.
    static std::string afterCommand(const Line& line);
    // The commands (script_commands.cpp), one a script word.
    Outcome init(const Line& line);
    Outcome shutDown(const Line& line);
    Outcome memory(const Line& line);
    Outcome search(const Line& line);
    Outcome emptyMessage(const Line& line);  // stop, ponderhit, exclude, newgame
    Outcome parameter(const Line& line);
    Outcome sendTag(const Line& line);
    Outcome raw(const Line& line);
    Outcome options(const Line& line);
    Outcome message(const Line& line);
    Outcome end(const Line& line);
    Outcome descriptor(const Line& line);
    Outcome sleep(const Line& line);
    Outcome wait(const Line& line);
    Outcome expect(const Line& line);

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
