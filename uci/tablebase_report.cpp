#include "uci/tablebase_report.h"

#include <filesystem>

#include "tablebases/table_folders.h"

namespace zuva::uci {

namespace {

using tablebases::FolderContents;

std::string joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : separator) + p;
    return out;
}

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The subfolder whose tables the prober would take over the others'.
std::string bestSubfolder(const FolderContents& f) {
    std::string best;
    tablebases::TableChoice bestChoice;
    for (const std::string& name : f.subfoldersWithTables) {
        const std::string path = (std::filesystem::path(f.folder) / name).string();
        const tablebases::TableChoice c =
            tablebases::chooseTables({tablebases::inspectFolder(path)});
        if (best.empty() || tablebases::readBefore(c, bestChoice)) best = path, bestChoice = c;
    }
    return best;
}

std::string emptyFolderLine(const FolderContents& f) {
    switch (f.kind) {
        case FolderContents::Kind::Missing:
            return f.folder + ": no such folder";
        case FolderContents::Kind::NotAFolder:
            return f.folder + ": not a folder";
        case FolderContents::Kind::Unreadable:
            return f.folder + ": cannot be read";
        case FolderContents::Kind::Folder:
            break;
    }
    if (f.subfoldersWithTables.empty()) return f.folder + ": no Gaviota tables in it";
    // Debian's tables, for one, sit in one subfolder per compression.
    return f.folder + ": no Gaviota tables in it, but in its subfolders " +
           joined(f.subfoldersWithTables, ", ") + " (only the folders named are read: name one, " +
           "such as " + bestSubfolder(f) + ")";
}

}  // namespace

TablebaseReport describeTablebaseFolders(const std::string& setting, const std::string& folders) {
    const std::vector<FolderContents> found =
        tablebases::inspectFolders(tablebases::splitFolders(folders), tablebases::Below::Look);
    TablebaseReport report;
    std::vector<std::string>& lines = report.lines;
    std::vector<std::string> read;
    const tablebases::TableChoice choice = tablebases::chooseTables(found);
    const auto index = static_cast<std::size_t>(choice.compression);
    for (const FolderContents& f : found) {
        if (!f.tables[index].empty()) {
            read.push_back(f.folder);
        } else if (!f.holdsTables()) {
            lines.push_back(setting + ": " + emptyFolderLine(f));
        } else {
            std::vector<std::string> forms;
            for (tablebases::Compression c : tablebases::kCompressions)
                if (!f.tables[static_cast<std::size_t>(c)].empty())
                    forms.push_back(tablebases::compressionName(c));
            lines.push_back(setting + ": " + f.folder + ": its tables (" + joined(forms, ", ") +
                            ") are not read: the library reads one compression, here " +
                            tablebases::compressionName(choice.compression));
        }
    }
    report.tablesFound = choice.found.tables > 0;
    if (!report.tablesFound) return report;
    std::string summary = setting + ": " + plural(choice.found.tables, "table", "tables") +
                          " of up to " + std::to_string(choice.found.maxMen) + " men (" +
                          tablebases::compressionName(choice.compression) + ") in " +
                          joined(read, ", ");
    // Tables beside them in another compression; folders of those alone are named above.
    int besideThem = 0;
    for (const FolderContents& f : found)
        if (!f.tables[index].empty())
            for (tablebases::Compression c : tablebases::kCompressions)
                if (c != choice.compression)
                    besideThem += static_cast<int>(f.tables[static_cast<std::size_t>(c)].size());
    if (besideThem > 0)
        summary += "; beside them " + plural(besideThem, "table", "tables") +
                   " of other compressions, not read (the library reads one at a time)";
    lines.push_back(summary);
    return report;
}

}  // namespace zuva::uci
