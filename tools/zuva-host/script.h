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

extern const char* ScriptHelp;

struct Expectation;

class ScriptRunner {
  public:
    ScriptRunner(hostlink::ModuleConnection& connection, std::FILE* out);
    // Runs the whole script: 0 when every line ran, 1 when a wait or expect failed, 2 on a bad
    // line.
    int Run(std::istream& in);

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
        static Outcome FailedExpectation(std::string why);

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
    static const Command* CommandNamed(const std::string& word);  // nullptr for none

    Outcome RunLine(const std::string& text);
    void Dispatch(const host::PayloadRecord& record);
    void DispatchEmpty(std::int32_t tag);
    void DispatchCollected();  // the records since "message", as one message
    void PrintReport(const hostlink::Report& report);
    void Drain(std::uint32_t forMs);  // prints what arrives for forMs milliseconds
    // The oldest report printed since the last wait or expect, else the next to arrive within
    // timeoutMs (printed).
    std::optional<hostlink::Report> NextUnclaimed(std::uint32_t timeoutMs);
    // Drops the reports printed since the last wait or expect up to the first that matches;
    // false when none did.
    bool ClaimEarlier(const Expectation& e);

    // The text after the command word and the blank that ends it.
    static std::string AfterCommand(const Line& line);
    // The commands (script_commands.cpp), one a script word.
    Outcome Init(const Line& line);
    Outcome ShutDown(const Line& line);
    Outcome Memory(const Line& line);
    Outcome Search(const Line& line);
    Outcome RunEmptyMessage(const Line& line);  // stop, ponderhit, exclude, newgame
    Outcome Parameter(const Line& line);
    Outcome SendTag(const Line& line);
    Outcome Raw(const Line& line);
    Outcome Options(const Line& line);
    Outcome Message(const Line& line);
    Outcome end(const Line& line);
    Outcome Descriptor(const Line& line);
    Outcome Sleep(const Line& line);
    Outcome Wait(const Line& line);
    Outcome Expect(const Line& line);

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
