// Which Gaviota tables a list of folders holds, told by the files' names. The module's prober
// takes its compression from here, and zuva says from here what a tablebase setting finds,
// so that both read the folders by one rule.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zuva::tablebases {

// The forms the probing library reads, one at a time, in order of preference.
enum class Compression { Cp4, Cp3, Cp2, Cp1, Uncompressed };
inline constexpr std::array<Compression, 5> COMPRESSIONS = {Compression::Cp4, Compression::Cp3,
                                                            Compression::Cp2, Compression::Cp1,
                                                            Compression::Uncompressed};
// "cp4" .. "cp1", "uncompressed".
const char* CompressionName(Compression c);

// s without leading and trailing spaces and tabs, as the settings file's values are read.
std::string Trimmed(const std::string& s);
// The folders of a path list separated by commas or semicolons, each trimmed.
std::vector<std::string> SplitFolders(const std::string& paths);

// The men (kings included, 3 to 5) of a table named like "kqkr", or 0 for any other name.
int TableMen(const std::string& name);

struct TableCount {
    int tables = 0;
    int maxMen = 0;
};

struct FolderContents {
    enum class Kind { Missing, NotAFolder, Unreadable, Folder };
    std::string folder;
    Kind kind = Kind::Missing;
    std::vector<std::string> tables[COMPRESSIONS.size()];  // names, per compression, sorted
    // One level down: the subfolders that hold tables themselves, sorted.
    std::vector<std::string> subfoldersWithTables;

    bool HoldsTables() const;
};

// Below: also look one level down when the folder holds no tables itself (to say where they
// are; the prober reads only the folders it is given).
enum class Below { Ignore, Look };
FolderContents InspectFolder(const std::string& folder, Below below = Below::Ignore);
std::vector<FolderContents> InspectFolders(const std::vector<std::string>& folders,
                                           Below below = Below::Ignore);

// What the prober reads from these folders: the compression whose tables cover the most men
// (then the most tables; then the preferred form), with those tables counted once each.
struct TableChoice {
    Compression compression = Compression::Cp4;
    TableCount found;
};
TableChoice ChooseTables(const std::vector<FolderContents>& folders);
// The order of that choice: true when a's tables would be read rather than b's.
bool ReadBefore(const TableChoice& a, const TableChoice& b);

}  // namespace zuva::tablebases
