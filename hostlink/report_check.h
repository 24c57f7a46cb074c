// A host's own check of the report records it receives, made on their bytes alone and not
// through the record classes that wrote them: each record has its tag's length and layout, and
// every word (and every move's flag byte) that the layout fixes at zero is zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zuva::hostlink {

// What is wrong with one report record (length word first); empty when nothing is. With
// boundsAsked, a score record's extra word may mark a lower (1) or upper (2) bound, as it does
// for a host whose search request asked for the marks.
std::vector<std::string> ReportLayoutFaults(const std::vector<std::uint8_t>& record,
                                            bool boundsAsked);

}  // namespace zuva::hostlink
