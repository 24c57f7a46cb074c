#include "tools/zuva-host/script.h"

#include <chrono>

#include "hostlink/report_check.h"
#include "tools/zuva-host/expectation.h"
#include "tools/zuva-host/script_words.h"

namespace zuva::tools {

using namespace zuva::host;
using hostlink::Report;

namespace {

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ScriptRunner::Outcome ScriptRunner::Outcome::FailedExpectation(std::string why) {
    Outcome outcome(std::move(why));
    outcome.expectationFailed = true;
    return outcome;
}

ScriptRunner::ScriptRunner(hostlink::ModuleConnection& connection, std::FILE* out)
    : connection_(connection), out_(out), searchSentMs_(NowMs()) {}

void ScriptRunner::PrintReport(const Report& report) {
    std::fprintf(out_, "[%lld] %s\n", static_cast<long long>(report.receivedMs - searchSentMs_),
                 hostlink::DescribeReport(report).c_str());
    // Every report is checked against its record's layout as it is printed (once).
    for (const std::string& fault : hostlink::ReportLayoutFaults(report.bytes, boundsAsked_)) {
        std::fprintf(out_, "zuva-host: report layout: %s\n", fault.c_str());
        ++layoutFaults_;
    }
    std::fflush(out_);
}

void ScriptRunner::Drain(std::uint32_t forMs) {
    std::int64_t end = NowMs() + forMs;
    for (;;) {
        std::int64_t left = end - NowMs();
        auto r = connection_.NextReport(static_cast<std::uint32_t>(left > 0 ? left : 0));
        if (!r) break;
        PrintReport(*r);
        unclaimed_.push_back(std::move(*r));
    }
}

std::optional<Report> ScriptRunner::NextUnclaimed(std::uint32_t timeoutMs) {
    if (!unclaimed_.empty()) {
        Report r = std::move(unclaimed_.front());
        unclaimed_.pop_front();
        return r;
    }
    std::optional<Report> r = connection_.NextReport(timeoutMs);
    if (r) PrintReport(*r);
    return r;
}

bool ScriptRunner::ClaimEarlier(const Expectation& e) {
    while (!unclaimed_.empty() && !Matches(e, unclaimed_.front())) unclaimed_.pop_front();
    if (unclaimed_.empty()) return false;
    unclaimed_.pop_front();
    return true;
}

void ScriptRunner::Dispatch(const PayloadRecord& record) {
    if (collecting_) {
        collected_.Add(record);
        return;
    }
    if (auto* search = dynamic_cast<const SearchMessage*>(&record)) {
        searchSentMs_ = NowMs();
        boundsAsked_ = search->request.timeControl.reportFlags & host::REPORT_SCORE_BOUNDS;
    }
    connection_.Send(record);
}

void ScriptRunner::DispatchEmpty(std::int32_t tag) {
    Dispatch(EmptyMessage(tag));
}

void ScriptRunner::DispatchCollected() {
    collecting_ = false;
    searchSentMs_ = NowMs();
    connection_.Send(collected_);
}

ScriptRunner::Outcome ScriptRunner::RunLine(const std::string& text) {
    std::string stripped = Trim(text.substr(0, text.find('#')));
    std::vector<std::string> words = Tokens(stripped);
    if (words.empty()) return {};
    const Command* command = CommandNamed(words[0]);
    // Reports that came in meanwhile are printed first, except before a wait or expect, which
    // must see them.
    if (!command || !command->seesEarlierReports) Drain(0);
    if (!command) return "unknown command '" + words[0] + "'";
    return (this->*command->run)(Line{*command, stripped, words});
}

int ScriptRunner::Run(std::istream& in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        Outcome outcome = RunLine(line);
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
    Drain(0);
    return layoutFaults_ > 0 ? 1 : 0;
}

}  // namespace zuva::tools
