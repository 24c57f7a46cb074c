// Reading the module's report batches, and one-line texts of every report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/wire/channel_key.h"
#include "host/wire/report_records.h"

namespace zuva::hostlink {

struct Report {
    std::int32_t tag = 0;
    std::shared_ptr<const host::ReportRecord> record;  // none for an unknown tag
    std::uint32_t batch = 0;                           // number of the batch it came in, from 1
    std::int64_t receivedMs = 0;                       // steady clock, when the batch arrived
    std::vector<std::uint8_t> bytes;                   // the record as it came, length word first

    template <typename R>
    const R* As() const {
        return dynamic_cast<const R*>(record.get());
    }
};

// Decodes one plain (descrambled) batch: outer record, count, tagged records.
std::vector<Report> DecodeBatch(const std::uint8_t* bytes, std::size_t length);

// The kind of a report as scripts name it: "status", "init-done", ..., "stats".
const char* ReportKindName(std::int32_t tag);
// The tag of a kind name, or 0.
std::int32_t ReportTagByName(const std::string& name);
// One line: the kind and its values.
std::string DescribeReport(const Report& report);

}  // namespace zuva::hostlink
