/*
 * Turns a tablebase setting into lines of text that tell which folders supply tables and why the
 * others do not. One compression is chosen across all the inspected folders together, and each
 * folder is then judged against that choice. A folder with tables in the chosen compression is
 * held back for the closing summary, while the others get a line of their own at once. The helpers
 * above the entry point only build text, except that one inspects subfolders again to suggest a
 * path.
 */
#include "uci/tablebase_report.h"

#include <filesystem>

#include "tablebases/table_folders.h"

namespace zuva::uci {

namespace {

using tablebases::FolderContents;

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    // The separator goes in only once out has text, so "a" and "b" with ", " give "a, b", with
    // nothing trailing.
    for (const std::string& p : parts) out += (out.empty() ? "" : separator) + p;
    return out;
}

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The subfolder whose tables the prober would take over the others'.
std::string BestSubfolder(const FolderContents& f) {
    std::string best;
    tablebases::TableChoice bestChoice;
    for (const std::string& name : f.subfoldersWithTables) {
        const std::string path = (std::filesystem::path(f.folder) / name).string();
        const tablebases::TableChoice c =
            tablebases::ChooseTables({tablebases::InspectFolder(path)});
        // The empty best lets the first subfolder in before bestChoice means anything. Later ones
        // replace it only when ReadBefore puts them first, so otherwise the earlier name stays.
        if (best.empty() || tablebases::ReadBefore(c, bestChoice)) best = path, bestChoice = c;
    }
    return best;
}

std::string EmptyFolderLine(const FolderContents& f) {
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
    // Only a real folder gets this far, since the other kinds have returned. This return also
    // keeps BestSubfolder from running on an empty list, where it would give an empty path.
    if (f.subfoldersWithTables.empty()) return f.folder + ": no Gaviota tables in it";
    // Debian's tables, for one, sit in one subfolder per compression.
    return f.folder + ": no Gaviota tables in it, but in its subfolders " +
           Joined(f.subfoldersWithTables, ", ") + " (only the folders named are read: name one, " +
           "such as " + BestSubfolder(f) + ")";
}

}  // namespace

TablebaseReport DescribeTablebaseFolders(const std::string& setting, const std::string& folders) {
    const std::vector<FolderContents> found =
        tablebases::InspectFolders(tablebases::SplitFolders(folders), tablebases::Below::Look);
    TablebaseReport report;
    std::vector<std::string>& lines = report.lines;
    std::vector<std::string> read;
    const tablebases::TableChoice choice = tablebases::ChooseTables(found);
    // The compression's enum value doubles as the index into each folder's tables.
    const auto index = static_cast<std::size_t>(choice.compression);
    for (const FolderContents& f : found) {
        // The chosen compression is tested first, so a folder holding it among others counts as
        // read, and its other tables are left to the count below.
        if (!f.tables[index].empty()) {
            read.push_back(f.folder);
        } else if (!f.HoldsTables()) {
            lines.push_back(setting + ": " + EmptyFolderLine(f));
        } else {
            std::vector<std::string> forms;
            for (tablebases::Compression c : tablebases::COMPRESSIONS)
                if (!f.tables[static_cast<std::size_t>(c)].empty())
                    forms.push_back(tablebases::CompressionName(c));
            lines.push_back(setting + ": " + f.folder + ": its tables (" + Joined(forms, ", ") +
                            ") are not read: the library reads one compression, here " +
                            tablebases::CompressionName(choice.compression));
        }
    }
    report.tablesFound = choice.found.tables > 0;
    // The folder lines gathered so far still go back to the caller.
    if (!report.tablesFound) return report;
    std::string summary = setting + ": " + Plural(choice.found.tables, "table", "tables") +
                          " of up to " + std::to_string(choice.found.maxMen) + " men (" +
                          tablebases::CompressionName(choice.compression) + ") in " +
                          Joined(read, ", ");
    // Tables beside them in another compression; folders of those alone are named above.
    int besideThem = 0;
    // A read folder with 5 tables in the chosen compression and 3 in another adds 3.
    for (const FolderContents& f : found)
        if (!f.tables[index].empty())
            for (tablebases::Compression c : tablebases::COMPRESSIONS)
                if (c != choice.compression)
                    besideThem += static_cast<int>(f.tables[static_cast<std::size_t>(c)].size());
    if (besideThem > 0)
        summary += "; beside them " + Plural(besideThem, "table", "tables") +
                   " of other compressions, not read (the library reads one at a time)";
    lines.push_back(summary);
    return report;
}

}  // namespace zuva::uci
