#include "tools/zuva-host/script.h"

#include <chrono>
#include <deque>
#include <sstream>
#include <vector>

#include "hostlink/host_position.h"
#include "hostlink/report_check.h"
#include "tools/zuva-host/expectation.h"
#include "tools/zuva-host/print.h"
#include "tools/zuva-host/script_words.h"
#include "tools/zuva-host/search_line.h"

namespace zuva::tools {

using namespace zuva::host;
using hostlink::Report;

const char* SCRIPT_HELP = R"(Script lines (one per line; '#' starts a comment):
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

namespace {

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ScriptRunner::ScriptRunner(hostlink::ModuleConnection& connection, std::FILE* out)
    : connection_(connection), out_(out), searchSentMs_(nowMs()) {}

void ScriptRunner::printReport(const Report& report) {
    std::fprintf(out_, "[%lld] %s\n", static_cast<long long>(report.receivedMs - searchSentMs_),
                 hostlink::describeReport(report).c_str());
    // Every report is checked against its record's layout as it is printed (once).
    for (const std::string& fault : hostlink::reportLayoutFaults(report.bytes, boundsAsked_)) {
        std::fprintf(out_, "zuva-host: report layout: %s\n", fault.c_str());
        ++layoutFaults_;
    }
    std::fflush(out_);
}

void ScriptRunner::drain(std::uint32_t forMs) {
    std::int64_t end = nowMs() + forMs;
    for (;;) {
        std::int64_t left = end - nowMs();
        auto r = connection_.nextReport(static_cast<std::uint32_t>(left > 0 ? left : 0));
        if (!r) break;
        printReport(*r);
        unclaimed_.push_back(std::move(*r));
    }
}

void ScriptRunner::dispatch(const PayloadRecord& record) {
    if (collecting_) {
        collected_.add(record);
        return;
    }
    if (auto* search = dynamic_cast<const SearchMessage*>(&record)) {
        searchSentMs_ = nowMs();
        boundsAsked_ = search->request.timeControl.reportFlags & control::REPORT_SCORE_BOUNDS;
    }
    connection_.send(record);
}

void ScriptRunner::dispatchEmpty(std::int32_t tag) {
    dispatch(EmptyMessage(tag));
}

std::string ScriptRunner::runLine(const std::string& rawLine, bool& failed) {
    std::string line = trim(rawLine.substr(0, rawLine.find('#')));
    std::vector<std::string> t = tokens(line);
    if (t.empty()) return "";
    const std::string& cmd = t[0];
    std::int64_t n = 0;
    // Reports that came in meanwhile are printed first, except before a wait or expect, which
    // must see them.
    if (cmd != "wait" && cmd != "expect") drain(0);

    if (cmd == "init") {
        InitMessage init = connection_.initMessage(0);
        for (std::size_t i = 1; i < t.size(); ++i) {
            std::string key, value;
            if (!keyValue(t[i], key, value)) return "bad init word '" + t[i] + "'";
            if (key == "hash" && parseInt(value, n)) {
                init.memory.hashKilobytes = n;
            } else if (key == "seeds") {
                std::int64_t a, b;
                std::size_t comma = value.find(',');
                if (comma == std::string::npos || !parseInt(value.substr(0, comma), a) ||
                    !parseInt(value.substr(comma + 1), b))
                    return "seeds=IN,OUT needs two numbers";
                init.hostLink.inboundSeed = static_cast<std::uint32_t>(a);
                init.hostLink.outboundSeed = static_cast<std::uint32_t>(b);
            } else if (key == "library") {
                init.hostLink.libraryFolder = SharedText(value);
            } else if (key == "folder") {
                init.folder.dataFolder = SharedText(value);
            } else {
                return "bad init word '" + t[i] + "'";
            }
        }
        dispatch(init);
    } else if (cmd == "exit" || cmd == "shutdown") {
        dispatchEmpty(MSG_EXIT);
    } else if (cmd == "memory") {
        if (t.size() != 2 || !parseInt(t[1], n)) return "memory needs a size in kilobytes";
        dispatch(hostlink::memoryMessage(n));
    } else if (cmd == "search") {
        SearchMessage search;
        std::string error = parseSearch(t, search.request);
        if (!error.empty()) return error;
        dispatch(search);
    } else if (cmd == "stop" || cmd == "ponderhit" || cmd == "exclude" || cmd == "newgame") {
        if (t.size() != 1) return cmd + " takes nothing";
        dispatchEmpty(cmd == "stop"        ? MSG_STOP
                      : cmd == "ponderhit" ? MSG_PONDER_HIT
                      : cmd == "exclude"   ? MSG_EXCLUDE_BEST
                                           : MSG_NEW_GAME);
    } else if (cmd == "parameter") {
        if (t.size() == 1) {
            dispatchEmpty(MSG_PARAMETER);
        } else {
            if (t.size() != 2 || !parseInt(t[1], n)) return "parameter takes one number";
            dispatch(hostlink::parameterMessage(static_cast<std::int32_t>(n)));
        }
    } else if (cmd == "send") {
        if (t.size() != 2 || !parseInt(t[1], n)) return "send needs a tag";
        dispatchEmpty(static_cast<std::int32_t>(n));
    } else if (cmd == "raw") {
        bool ok = false;
        std::vector<std::uint8_t> bytes = parseHex(line.substr(3), ok);
        if (!ok) return "raw needs hex bytes";
        connection_.sendRaw(bytes);
    } else if (cmd == "options") {
        OptionSet set(connection_.descriptor().options.title);
        std::istringstream list(line.substr(7));
        for (std::string item; std::getline(list, item, ';');) {
            std::size_t eq = item.find('=');
            if (eq == std::string::npos) return "options needs NAME=VALUE";
            SharedText name(trim(item.substr(0, eq)));
            std::string value = trim(item.substr(eq + 1));
            const EngineOption* known = connection_.descriptor().options.find(name);
            std::unique_ptr<EngineOption> option =
                known ? known->clone() : std::make_unique<SpinOption>(name, 0, 0, 0);
            if (option->isText()) {
                option->setText(SharedText(value));
            } else if (!parseInt(value, n)) {
                return "bad option value '" + value + "'";
            } else if (option->isCheck()) {
                option->setBool(n != 0);
            } else {
                option->setInt(static_cast<std::int32_t>(n));
            }
            set.add(std::move(option));
        }
        dispatch(hostlink::optionsMessage(set));
    } else if (cmd == "message") {
        if (collecting_) return "message inside message";
        collecting_ = true;
        collected_.clear();
    } else if (cmd == "end") {
        if (!collecting_) return "end without message";
        collecting_ = false;
        searchSentMs_ = nowMs();
        connection_.send(collected_);
    } else if (cmd == "descriptor") {
        printDescriptor(out_, connection_.refreshDescriptor());
    } else if (cmd == "sleep") {
        if (t.size() != 2 || !parseInt(t[1], n) || n < 0) return "sleep needs milliseconds";
        drain(static_cast<std::uint32_t>(n));
    } else if (cmd == "wait" || cmd == "expect") {
        Expectation e;
        std::string error = parseExpectation(t, e, cmd == "expect");
        if (!error.empty()) return error;
        // Reports printed since the last wait or expect are seen first.
        std::deque<Report> earlier;
        earlier.swap(unclaimed_);
        if (e.tag == Expectation::NO_REPORT) {
            std::optional<Report> r;
            if (!earlier.empty()) {
                r = earlier.front();
            } else if ((r = connection_.nextReport(e.timeoutMs))) {
                printReport(*r);
            }
            if (r) {
                failed = true;
                return "expected no report, got " + hostlink::describeReport(*r);
            }
        } else if (cmd == "expect") {
            std::optional<Report> r;
            if (!earlier.empty()) {
                r = earlier.front();
                earlier.pop_front();
                unclaimed_.swap(earlier);
            } else if ((r = connection_.nextReport(e.timeoutMs))) {
                printReport(*r);
            }
            if (!r) {
                failed = true;
                return "timeout: no report within " + std::to_string(e.timeoutMs) + " ms";
            }
            if (!matches(e, *r)) {
                failed = true;
                return "expected " + t[1] + ", got " + hostlink::describeReport(*r);
            }
        } else {
            while (!earlier.empty() && !matches(e, earlier.front())) earlier.pop_front();
            if (!earlier.empty()) {
                earlier.pop_front();
                unclaimed_.swap(earlier);
                return "";
            }
            std::vector<Report> seen;
            auto r = connection_.waitFor([&](const Report& x) { return matches(e, x); },
                                         e.timeoutMs, &seen);
            for (const Report& s : seen) printReport(s);
            if (!r) {
                failed = true;
                return "timeout after " + std::to_string(e.timeoutMs) + " ms waiting for " +
                       line.substr(5);
            }
            printReport(*r);
        }
    } else {
        return "unknown command '" + cmd + "'";
    }
    return "";
}

int ScriptRunner::run(std::istream& in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        bool failed = false;
        std::string error = runLine(line, failed);
        if (!error.empty()) {
            std::fprintf(stderr, "zuva-host: line %d: %s\n", number, error.c_str());
            std::fflush(out_);
            return failed ? 1 : 2;
        }
    }
    if (collecting_) {
        std::fprintf(stderr, "zuva-host: line %d: message without end\n", number);
        return 2;
    }
    drain(0);
    return layoutFaults_ > 0 ? 1 : 0;
}

}  // namespace zuva::tools
