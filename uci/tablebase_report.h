// What a tablebase setting finds, said before the module reads it: the module tells its host
// nothing of its tables, so zuva looks into the folders itself, by the prober's own rule.
#pragma once

#include <string>
#include <vector>

namespace zuva::uci {

// One line for each folder that gives nothing, then, when tables were found, one for the
// whole: how many the module will read, the most men, the folders. setting names the setting
// at the start of each line ("GaviotaTbPath"); folders as the settings file takes them.
struct TablebaseReport {
    std::vector<std::string> lines;
    bool tablesFound = false;
};
TablebaseReport DescribeTablebaseFolders(const std::string& setting, const std::string& folders);

}  // namespace zuva::uci
