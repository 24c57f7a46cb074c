// What a script's wait or expect looks for: a kind of report, perhaps a value, and a time limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostlink/reports.h"

namespace zuva::tools {

struct Expectation {
    static constexpr std::int32_t ANY_REPORT = 0;
    static constexpr std::int32_t NO_REPORT = -1;  // expect none: nothing may arrive

    std::int32_t tag = ANY_REPORT;
    bool hasValue = false;
    bool exact = false;  // "=N": this depth or count, not at least it
    std::int64_t value = 0;
    std::uint32_t timeoutMs = 0;
};

// Reads "wait|expect KIND [VALUE] [timeout=MS]"; "none" only where allowNone. Returns "" or
// the error.
std::string ParseExpectation(const std::vector<std::string>& words, Expectation& e, bool allowNone);
// The report is of the expected kind and, where a value was given, reaches it.
bool Matches(const Expectation& e, const hostlink::Report& r);

}  // namespace zuva::tools
