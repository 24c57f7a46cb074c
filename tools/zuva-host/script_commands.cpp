// The script's commands: the table of script words and what each one does.
#include <memory>
#include <optional>
#include <sstream>

#include "tools/zuva-host/expectation.h"
#include "tools/zuva-host/print.h"
#include "tools/zuva-host/script.h"
#include "tools/zuva-host/script_words.h"
#include "tools/zuva-host/search_line.h"

namespace zuva::tools {

using namespace zuva::host;
using hostlink::Report;

// The text and COMMANDS are kept in step by hand: a new command word needs an entry in both. Line
// breaks and indents inside the raw string are part of the text, and a closing parenthesis
// directly followed by a double quote would end it early.
const char* ScriptHelp = R"(Script lines (one per line; '#' starts a comment):
  init [hash=KB] [seeds=IN,OUT] [library=DIR] [folder=DIR]
                       initialise (tag 1); the report function is this host's; default seeds keep
                       the keys derived from the module name
  exit | shutdown      shut the engine down (tag 2)
  memory KB            resize the hash memory (tag 3)
  search [startpos | fen=FEN...] [moves=M1,M2,..] [depth=N] [infinite] [ponder]
         [time=CS] [inc=CS] [movestogo=N] [lines=N] [rootmoves] [stats] [mode=N] [options=N]
         [nodes=N] [searchmoves=M1,M2,..] [bounds]
                       a search request (tag 4); moves in coordinate form (e2e4, e1g1, e7e8q,
                       0000 = null move); time is centiseconds on the side to move's clock and
                       selects clock mode; depth selects depth mode; infinite analysis otherwise.
                       The optional words after the time control: nodes (a node limit),
                       searchmoves (the root moves to search), bounds (lines mark a score
                       that is only a bound: lowerbound, upperbound)
  stop | ponderhit | exclude | newgame     tags 6, 7, 8, 10
  parameter [N]        tag 9 (without N: a record with no value)
  options NAME=VALUE[; NAME=VALUE..]   tag 11; the kind comes from the descriptor's option of
                       that name (spin when unknown)
  send TAG             a record of any tag with nothing after it
  raw HEX              bytes sent as they stand, not scrambled
  message ... end      the lines between become the records of one message
  descriptor           call Engine again and print the descriptor
  sleep MS             pause, printing the reports that arrive meanwhile
  wait KIND [VALUE] [timeout=MS]    print reports until one of KIND arrives (default 10000 ms)
  expect KIND [VALUE] [timeout=MS]  the next report must be of KIND
  expect none [timeout=MS]          no report may arrive within the time (default 300 ms)
  Waits and expectations see every report since the previous wait or expect, also those
  printed meanwhile.
Report kinds: status init-done exit-done memory-done started finished depth currmove count score
  time line pv multipv rootmoves stats any. VALUE: status code; at least this depth for depth, pv
  and the lists; at least this many lines for multipv and rootmoves; move number for currmove;
  =VALUE for exactly that depth or number of lines (wait depth =1: the start of a new pass).
Every report is printed as one line: [ms since the last search message] kind values.
Every report is checked against its record's layout: a wrong length or tag, or a nonzero word
where the layout has 0 (a score's extra word may mark a bound after a search with bounds), is
printed as "zuva-host: report layout: ..." and makes the run fail.
)";

// Each row ties a word to its handler. The last column reaches the handler as line.command.tag,
// which lets one handler serve several words: stop, ponderhit, exclude and newgame differ only in
// it. Rows with 0 there have handlers that do not read it. The flag before it is true just for
// wait and expect, the two commands that judge reports.
const ScriptRunner::Command ScriptRunner::COMMANDS[] = {
    {"init", &ScriptRunner::Init, false, 0},
    {"exit", &ScriptRunner::ShutDown, false, MSG_EXIT},
    {"shutdown", &ScriptRunner::ShutDown, false, MSG_EXIT},
    {"memory", &ScriptRunner::Memory, false, 0},
    {"search", &ScriptRunner::Search, false, 0},
    {"stop", &ScriptRunner::RunEmptyMessage, false, MSG_STOP},
    {"ponderhit", &ScriptRunner::RunEmptyMessage, false, MSG_PONDER_HIT},
    {"exclude", &ScriptRunner::RunEmptyMessage, false, MSG_EXCLUDE_BEST},
    {"newgame", &ScriptRunner::RunEmptyMessage, false, MSG_NEW_GAME},
    {"parameter", &ScriptRunner::Parameter, false, MSG_PARAMETER},
    {"send", &ScriptRunner::SendTag, false, 0},
    {"raw", &ScriptRunner::Raw, false, 0},
    {"options", &ScriptRunner::Options, false, 0},
    {"message", &ScriptRunner::Message, false, 0},
    {"end", &ScriptRunner::end, false, 0},
    {"descriptor", &ScriptRunner::Descriptor, false, 0},
    {"sleep", &ScriptRunner::Sleep, false, 0},
    {"wait", &ScriptRunner::Wait, true, 0},
    {"expect", &ScriptRunner::Expect, true, 0},
};

// The match is exact and case-sensitive, so "Stop" finds nothing and the caller gets nullptr.
const ScriptRunner::Command* ScriptRunner::CommandNamed(const std::string& word) {
    return Named(COMMANDS, word);
}

namespace {

// "COMMAND N": the one number after the command.
bool OneNumber(const std::vector<std::string>& words, std::int64_t& n) {
    // words[0] is the command itself, so one argument means two words. The size test must come
    // first, as it guards words[1]. n may be written even when the result is false.
    return words.size() == 2 && ParseInt(words[1], n);
}

// KEY=VALUE of an init line; "" or the error.
std::string SetInitWord(const std::string& word, InitMessage& init) {
    std::string key, value;
    std::int64_t n = 0;
    if (!KeyValue(word, key, value)) return "bad init word '" + word + "'";
    // A hash value that is no number fails this test and falls through to the last branch, so
    // "hash=abc" is reported as a bad init word.
    if (key == "hash" && ParseInt(value, n)) {
        init.memory.hashKilobytes = n;
    } else if (key == "seeds") {
        std::int64_t a, b;
        std::size_t comma = value.find(',');
        // The missing comma is tested first because npos + 1 wraps to 0 and would read the whole
        // value as the second number. With "1,2,3" the second part is "2,3", which ParseInt
        // refuses. a and b are read only after both parses succeed.
        if (comma == std::string::npos || !ParseInt(value.substr(0, comma), a) ||
            !ParseInt(value.substr(comma + 1), b))
            return "seeds=IN,OUT needs two numbers";
        // The cast keeps the low 32 bits, so a seed given as -1 becomes 4294967295.
        init.hostLink.inboundSeed = static_cast<std::uint32_t>(a);
        init.hostLink.outboundSeed = static_cast<std::uint32_t>(b);
    } else if (key == "library") {
        init.hostLink.libraryFolder = SharedText(value);
    } else if (key == "folder") {
        init.folder.dataFolder = SharedText(value);
    } else {
        return "bad init word '" + word + "'";
    }
    return "";
}

// NAME=VALUE of an options line, of the kind the descriptor gives that name (spin when it
// names none); "" or the error.
std::string AddOption(const std::string& item, const EngineDescriptor& descriptor, OptionSet& set) {
    // Only the first '=' splits, so a text value may hold more of them: "Path=a=b" gives the name
    // "Path" and the value "a=b".
    std::size_t eq = item.find('=');
    if (eq == std::string::npos) return "options needs NAME=VALUE";
    SharedText name(Trim(item.substr(0, eq)));
    std::string value = Trim(item.substr(eq + 1));
    const EngineOption* known = descriptor.options.Find(name);
    // Works on a clone, so the value is set on an object the new set can own and not on the
    // descriptor's entry.
    std::unique_ptr<EngineOption> option =
        known ? known->Clone() : std::make_unique<SpinOption>(name, 0, 0, 0);
    std::int64_t n = 0;
    // Text is tested before any parsing, since a text option takes its value as it stands. The
    // other kinds need a number, so a check option is set with 1 or 0 and "true" is an error.
    if (option->IsText()) {
        option->SetText(SharedText(value));
    } else if (!ParseInt(value, n)) {
        return "bad option value '" + value + "'";
    } else if (option->IsCheck()) {
        option->SetBool(n != 0);
    } else {
        option->SetInt(static_cast<std::int32_t>(n));
    }
    set.Add(std::move(option));
    return "";
}

}  // namespace

// Cuts the command word and one separator off the raw line: "raw 01 02" gives "01 02". Handlers
// use it where blanks inside the argument matter, which the split words have lost. The line must
// start with the command word; the size test keeps substr in range when nothing follows.
std::string ScriptRunner::AfterCommand(const Line& line) {
    std::size_t n = line.words[0].size();
    return line.text.size() > n ? line.text.substr(n + 1) : "";
}

// Starts from the connection's own init message and lets each word override a part of it; a
// repeated word overrides the earlier one. As in the other handlers, a returned string is the
// error and {} means success. An error returns before Dispatch, so a half-read line sends nothing.
ScriptRunner::Outcome ScriptRunner::Init(const Line& line) {
    InitMessage init = connection_.MakeInitMessage(0);
    for (std::size_t i = 1; i < line.words.size(); ++i)
        if (std::string error = SetInitWord(line.words[i], init); !error.empty()) return error;
    Dispatch(init);
    return {};
}

ScriptRunner::Outcome ScriptRunner::ShutDown(const Line& line) {
    DispatchEmpty(line.command.tag);
    return {};
}

ScriptRunner::Outcome ScriptRunner::Memory(const Line& line) {
    std::int64_t n = 0;
    if (!OneNumber(line.words, n)) return "memory needs a size in kilobytes";
    Dispatch(hostlink::MemoryMessage(n));
    return {};
}

ScriptRunner::Outcome ScriptRunner::Search(const Line& line) {
    SearchMessage search;
    // ParseSearch writes straight into the message's request, which may be partly filled on an
    // error; returning here keeps it from being sent.
    if (std::string error = ParseSearch(line.words, search.request); !error.empty()) return error;
    Dispatch(search);
    return {};
}

ScriptRunner::Outcome ScriptRunner::RunEmptyMessage(const Line& line) {
    // Extra words are refused, so "stop now" gives "stop takes nothing" and sends no record.
    if (line.words.size() != 1) return line.words[0] + " takes nothing";
    DispatchEmpty(line.command.tag);
    return {};
}

ScriptRunner::Outcome ScriptRunner::Parameter(const Line& line) {
    std::int64_t n = 0;
    // "parameter" alone and "parameter 0" differ: the first sends a record without a value, the
    // second one whose value is 0.
    if (line.words.size() == 1) {
        DispatchEmpty(line.command.tag);
    } else {
        if (!OneNumber(line.words, n)) return "parameter takes one number";
        Dispatch(hostlink::ParameterMessage(static_cast<std::int32_t>(n)));
    }
    return {};
}

// The tag is not compared with the known ones, so a script can send a tag that no other command
// uses.
ScriptRunner::Outcome ScriptRunner::SendTag(const Line& line) {
    std::int64_t n = 0;
    if (!OneNumber(line.words, n)) return "send needs a tag";
    DispatchEmpty(static_cast<std::int32_t>(n));
    return {};
}

ScriptRunner::Outcome ScriptRunner::Raw(const Line& line) {
    bool ok = false;
    std::vector<std::uint8_t> bytes = ParseHex(AfterCommand(line), ok);
    if (!ok) return "raw needs hex bytes";
    // Goes directly to the connection, where the other sending commands go through the Dispatch
    // methods.
    connection_.SendRaw(bytes);
    return {};
}

ScriptRunner::Outcome ScriptRunner::Options(const Line& line) {
    const EngineDescriptor& descriptor = connection_.Descriptor();
    OptionSet set(descriptor.options.title);
    // Splits the raw text at ';' and not the words, so names and values may contain blanks: "A
    // B=1; C=2" gives "A B=1" and " C=2", which AddOption trims. One bad item drops the whole set,
    // as Dispatch comes after the loop. With no items an empty set is sent.
    std::istringstream list(AfterCommand(line));
    for (std::string item; std::getline(list, item, ';');)
        if (std::string error = AddOption(item, descriptor, set); !error.empty()) return error;
    Dispatch(hostlink::OptionsMessage(set));
    return {};
}

ScriptRunner::Outcome ScriptRunner::Message(const Line&) {
    // Groups do not nest: a second start is refused before Clear, so the records collected so far
    // survive it.
    if (collecting_) return "message inside message";
    collecting_ = true;
    collected_.Clear();
    return {};
}

ScriptRunner::Outcome ScriptRunner::end(const Line&) {
    if (!collecting_) return "end without message";
    DispatchCollected();
    return {};
}

ScriptRunner::Outcome ScriptRunner::Descriptor(const Line&) {
    PrintDescriptor(out_, connection_.RefreshDescriptor());
    return {};
}

ScriptRunner::Outcome ScriptRunner::Sleep(const Line& line) {
    std::int64_t n = 0;
    // Negative values must be refused before the cast below, which would turn -1 into a pause of
    // about 49 days.
    if (!OneNumber(line.words, n) || n < 0) return "sleep needs milliseconds";
    Drain(static_cast<std::uint32_t>(n));
    return {};
}

ScriptRunner::Outcome ScriptRunner::Wait(const Line& line) {
    Expectation e;
    if (std::string error = ParseExpectation(line.words, e, false); !error.empty()) return error;
    // Reports already printed, for example during a sleep, are looked at first. They will not
    // arrive again, so waiting for a new one could time out although the report had come.
    if (ClaimEarlier(e)) return {};
    std::vector<Report> seen;
    auto r =
        connection_.WaitFor([&](const Report& x) { return Matches(e, x); }, e.timeoutMs, &seen);
    // The reports passed over are printed before the match, which keeps them in order of arrival,
    // and they are printed on a timeout too.
    for (const Report& s : seen) PrintReport(s);
    if (!r)
        return Outcome::FailedExpectation("timeout after " + std::to_string(e.timeoutMs) +
                                          " ms waiting for " + AfterCommand(line));
    PrintReport(*r);
    return {};
}

ScriptRunner::Outcome ScriptRunner::Expect(const Line& line) {
    Expectation e;
    if (std::string error = ParseExpectation(line.words, e, true); !error.empty()) return error;
    // Takes one report and judges that one alone. If a count comes before the finished report,
    // "expect finished" fails, where "wait finished" would pass over the count.
    std::optional<Report> r = NextUnclaimed(e.timeoutMs);
    // Must come before the timeout test below, because here the meaning is reversed: silence for
    // the whole time is success and a report is the failure.
    if (e.tag == Expectation::NO_REPORT) {
        if (r)
            return Outcome::FailedExpectation("expected no report, got " +
                                              hostlink::DescribeReport(*r));
        return {};
    }
    if (!r)
        return Outcome::FailedExpectation("timeout: no report within " +
                                          std::to_string(e.timeoutMs) + " ms");
    if (!Matches(e, *r))
        return Outcome::FailedExpectation("expected " + line.words[1] + ", got " +
                                          hostlink::DescribeReport(*r));
    return {};
}

}  // namespace zuva::tools
