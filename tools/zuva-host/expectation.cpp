#include "tools/zuva-host/expectation.h"

#include "tools/zuva-host/script_words.h"

namespace zuva::tools {

using namespace zuva::host;
using hostlink::Report;

namespace {

constexpr std::uint32_t DEFAULT_WAIT_MS = 10000;
constexpr std::uint32_t DEFAULT_QUIET_MS = 300;  // expect none

bool Reaches(const Expectation& e, std::int64_t v) {
    return e.exact ? v == e.value : v >= e.value;
}

std::string ParseKind(const std::string& kind, Expectation& e, bool allowNone) {
    e.timeoutMs = DEFAULT_WAIT_MS;
    if (kind == "any") {
        e.tag = Expectation::ANY_REPORT;
    } else if (allowNone && kind == "none") {
        e.tag = Expectation::NO_REPORT;
        e.timeoutMs = DEFAULT_QUIET_MS;
    } else {
        e.tag = hostlink::ReportTagByName(kind);
        if (e.tag == 0) return "unknown report kind '" + kind + "'";
    }
    return "";
}

// timeout=MS, or the value ("N" at least, "=N" exactly) for a kind that has one.
bool ParseWord(const std::string& word, Expectation& e) {
    std::string key, value;
    std::int64_t n;
    if (word[0] != '=' && KeyValue(word, key, value)) {
        if (key != "timeout" || !ParseInt(value, n) || n < 0) return false;
        e.timeoutMs = static_cast<std::uint32_t>(n);
        return true;
    }
    if (e.hasValue || e.tag <= 0 || !ParseInt(word[0] == '=' ? word.substr(1) : word, n))
        return false;
    e.hasValue = true;
    e.exact = word[0] == '=';
    e.value = n;
    return true;
}

}  // namespace

std::string ParseExpectation(const std::vector<std::string>& words, Expectation& e,
                             bool allowNone) {
    if (words.size() < 2) return "needs a report kind";
    if (std::string error = ParseKind(words[1], e, allowNone); !error.empty()) return error;
    for (std::size_t i = 2; i < words.size(); ++i)
        if (!ParseWord(words[i], e)) return "bad '" + words[i] + "'";
    return "";
}

bool Matches(const Expectation& e, const Report& r) {
    if (e.tag != Expectation::ANY_REPORT && e.tag != r.tag) return false;
    if (!e.hasValue) return true;
    if (auto* s = r.As<StatusReport>()) return s->code == e.value;
    if (auto* d = r.As<DepthRecord>()) return Reaches(e, d->depth);
    if (auto* m = r.As<CurrentMoveRecord>()) return m->moveNumber == e.value;
    if (auto* c = r.As<CountRecord>()) return Reaches(e, c->nodes);
    if (auto* l = r.As<LineReport>()) return Reaches(e, l->depthRecord.depth);
    if (auto* l = r.As<LineListReport>()) return Reaches(e, l->entryCount);
    return true;
}

}  // namespace zuva::tools
