#include "tools/zuva-host/script.h"

#include <chrono>

#include "hostlink/report_check.h"
#include "tools/zuva-host/expectation.h"
#include "tools/zuva-host/script_words.h"

namespace zuva::tools {

using namespace zuva::host;
using hostlink::Report;

namespace {

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ScriptRunner::Outcome ScriptRunner::Outcome::failedExpectation(std::string why) {
    Outcome outcome(std::move(why));
    outcome.expectationFailed = true;
    return outcome;
}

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

std::optional<Report> ScriptRunner::nextUnclaimed(std::uint32_t timeoutMs) {
    if (!unclaimed_.empty()) {
        Report r = std::move(unclaimed_.front());
        unclaimed_.pop_front();
        return r;
    }
    std::optional<Report> r = connection_.nextReport(timeoutMs);
    if (r) printReport(*r);
    return r;
}

bool ScriptRunner::claimEarlier(const Expectation& e) {
    while (!unclaimed_.empty() && !matches(e, unclaimed_.front())) unclaimed_.pop_front();
    if (unclaimed_.empty()) return false;
    unclaimed_.pop_front();
    return true;
}

void ScriptRunner::dispatch(const PayloadRecord& record) {
    if (collecting_) {
        collected_.add(record);
        return;
    }
    if (auto* search = dynamic_cast<const SearchMessage*>(&record)) {
        searchSentMs_ = nowMs();
        boundsAsked_ = search->request.timeControl.reportFlags & host::REPORT_SCORE_BOUNDS;
    }
    connection_.send(record);
}

void ScriptRunner::dispatchEmpty(std::int32_t tag) {
    dispatch(EmptyMessage(tag));
}

void ScriptRunner::dispatchCollected() {
    collecting_ = false;
    searchSentMs_ = nowMs();
    connection_.send(collected_);
}

ScriptRunner::Outcome ScriptRunner::runLine(const std::string& text) {
    std::string stripped = trim(text.substr(0, text.find('#')));
    std::vector<std::string> words = tokens(stripped);
    if (words.empty()) return {};
    const Command* command = commandNamed(words[0]);
    // Reports that came in meanwhile are printed first, except before a wait or expect, which
    // must see them.
    if (!command || !command->seesEarlierReports) drain(0);
    if (!command) return "unknown command '" + words[0] + "'";
    return (this->*command->run)(Line{*command, stripped, words});
}

int ScriptRunner::run(std::istream& in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        Outcome outcome = runLine(line);
        if (!outcome.error.empty()) {
            std::fprintf(stderr, "zuva-host: line %d: %s\n", number, outcome.error.c_str());
            std::fflush(out_);
            return outcome.expectationFailed ? 1 : 2;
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
