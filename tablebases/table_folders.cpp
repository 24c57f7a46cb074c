/*
 * Finds out from file names alone which tables a list of folders holds and which compression form
 * serves best; no table file is opened. InspectFolder classifies one path and lets ListTables sort
 * its files by form, with TableMen deciding what counts as a table name. ChooseTables then merges
 * the names of all folders per form and ranks the forms with ReadBefore. The directory calls
 * report through error codes, so a folder that cannot be opened becomes a Kind instead of an
 * exception.
 */
#include "tablebases/table_folders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

namespace zuva::tablebases {

namespace {

namespace fs = std::filesystem;

// A folder of many subfolders (a home folder, the root) is looked into this far and no further.
constexpr int SUBFOLDERS_LOOKED_INTO = 100;
constexpr std::size_t MIN_MEN = 3, MAX_MEN = 5;

const char* Suffix(Compression c) {
    switch (c) {
        case Compression::Cp4:
            return ".gtb.cp4";
        case Compression::Cp3:
            return ".gtb.cp3";
        case Compression::Cp2:
            return ".gtb.cp2";
        case Compression::Cp1:
            return ".gtb.cp1";
        case Compression::Uncompressed:
            return ".gtb";
    }
    return "";
}

// The enumerators count from 0 without gaps, which makes them valid indexes into
// FolderContents::tables. A new form also has to enter COMPRESSIONS, which sets the size of that
// array.
std::size_t IndexOf(Compression c) {
    return static_cast<std::size_t>(c);
}

// The strength order of the library's names: queen, rook, bishop, knight, pawn.
int PieceRank(char c) {
    static constexpr char ORDER[] = "qrbnp";
    for (int i = 0; ORDER[i]; ++i)
        if (ORDER[i] == c) return i;
    return -1;
}

// One side's men after its king: the strongest first, as the library names them.
bool InLibraryOrder(const std::string& side) {
    // A smaller rank is a stronger man and equal neighbours pass: "qq" and "rp" are in order, "pr"
    // is not. A character outside ORDER, such as a third 'k', ranks -1 and fails the name; an
    // empty side passes.
    for (std::size_t i = 0; i < side.size(); ++i)
        if (PieceRank(side[i]) < 0 || (i > 0 && PieceRank(side[i]) < PieceRank(side[i - 1])))
            return false;
    return true;
}

// Strips the suffix of form c into table and tells whether the rest is a table name. table is also
// overwritten when the rest is refused, so it counts only after true.
bool IsTableFile(const std::string& fileName, Compression c, std::string& table) {
#ifdef _WIN32
    // The system finds files in any case; so does the library there.
    std::string name = fileName;
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
#else
    const std::string& name = fileName;
#endif
    const std::string end = Suffix(c);
    // An equal length is refused too, as no name would be left before the suffix. Comparing the
    // end keeps the forms apart: "kqk.gtb.cp4" does not end in ".gtb", so it is not counted as
    // uncompressed as well.
    if (name.size() <= end.size() || name.compare(name.size() - end.size(), end.size(), end))
        return false;
    table = name.substr(0, name.size() - end.size());
    return TableMen(table) > 0;
}

// The table files directly in folder, per compression; false when it cannot be read.
bool ListTables(const fs::path& folder, FolderContents& out) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        std::error_code typeError;
        // An entry whose type cannot be read is skipped; its separate error code keeps that
        // failure from ending the walk.
        if (!it->is_regular_file(typeError)) continue;
        const std::string file = it->path().filename().string();
        std::string table;
        for (Compression c : COMPRESSIONS)
            if (IsTableFile(file, c, table)) out.tables[IndexOf(c)].push_back(table);
    }
    // Directory order is unspecified, so sorting makes the lists the same for the same files.
    for (auto& names : out.tables) std::sort(names.begin(), names.end());
    return true;
}

// Keeps the names, not the full paths, of direct subfolders that hold tables. An error ends the
// walk with what was found so far, and only directories use up the limit, not plain files.
void LookBelow(const fs::path& folder, FolderContents& out) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    int looked = 0;
    for (; !ec && it != end && looked < SUBFOLDERS_LOOKED_INTO; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        ++looked;
        FolderContents sub;
        if (ListTables(it->path(), sub) && sub.HoldsTables())
            out.subfoldersWithTables.push_back(it->path().filename().string());
    }
    std::sort(out.subfoldersWithTables.begin(), out.subfoldersWithTables.end());
}

}  // namespace

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // For " a b\t" first is 1 and the last kept character is at 3, so three characters are copied
    // and the inner space stays.
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

const char* CompressionName(Compression c) {
    switch (c) {
        case Compression::Cp4:
            return "cp4";
        case Compression::Cp3:
            return "cp3";
        case Compression::Cp2:
            return "cp2";
        case Compression::Cp1:
            return "cp1";
        case Compression::Uncompressed:
            return "uncompressed";
    }
    return "";
}

std::vector<std::string> SplitFolders(const std::string& paths) {
    std::vector<std::string> folders;
    std::string current;
    // The added ";" closes the last folder, which would otherwise stay in current. Blank parts are
    // dropped: "a; ,b" gives "a" and "b".
    for (char c : paths + ";") {
        if (c == ',' || c == ';') {
            const std::string folder = Trimmed(current);
            if (!folder.empty()) folders.push_back(folder);
            current.clear();
        } else {
            current += c;
        }
    }
    return folders;
}

// Each letter stands for one man, so a valid name's length is the answer: "kqkr" gives 4, while
// "krkq" gives 0 because its weaker side comes first.
int TableMen(const std::string& name) {
    // "k", the stronger side's men, "k", the other side's men.
    if (name.size() < MIN_MEN || name.size() > MAX_MEN || name[0] != 'k') return 0;
    // Starting at 1 skips the first king. "kqk" splits into "q" and an empty weak side, which is
    // allowed; "kkq" leaves strong empty and is refused below.
    const std::size_t second = name.find('k', 1);
    if (second == std::string::npos) return 0;
    const std::string strong = name.substr(1, second - 1), weak = name.substr(second + 1);
    if (strong.empty() || !InLibraryOrder(strong) || !InLibraryOrder(weak)) return 0;
    // The side named first has more men, or as many and the stronger ones.
    if (strong.size() < weak.size()) return 0;
    // The first unequal pair decides. Identical sides, as in "kqkq", run through the loop without
    // a verdict and are accepted.
    if (strong.size() == weak.size()) {
        for (std::size_t i = 0; i < strong.size(); ++i) {
            if (PieceRank(strong[i]) < PieceRank(weak[i])) break;
            if (PieceRank(strong[i]) > PieceRank(weak[i])) return 0;
        }
    }
    return static_cast<int>(name.size());
}

bool FolderContents::HoldsTables() const {
    return std::any_of(std::begin(tables), std::end(tables),
                       [](const std::vector<std::string>& names) { return !names.empty(); });
}

FolderContents InspectFolder(const std::string& folder, Below below) {
    FolderContents out;
    out.folder = folder;
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status)) {
        out.kind = FolderContents::Kind::Missing;
    } else if (!fs::is_directory(status)) {
        out.kind = FolderContents::Kind::NotAFolder;
    } else if (!ListTables(folder, out)) {
        out.kind = FolderContents::Kind::Unreadable;
    } else {
        out.kind = FolderContents::Kind::Folder;
        if (below == Below::Look && !out.HoldsTables()) LookBelow(folder, out);
    }
    return out;
}

std::vector<FolderContents> InspectFolders(const std::vector<std::string>& folders, Below below) {
    std::vector<FolderContents> out;
    for (const std::string& folder : folders) out.push_back(InspectFolder(folder, below));
    return out;
}

TableChoice ChooseTables(const std::vector<FolderContents>& folders) {
    TableChoice best;
    for (Compression c : COMPRESSIONS) {
        // The library takes each table from the first folder that has it.
        std::set<std::string> names;
        for (const FolderContents& f : folders)
            names.insert(f.tables[IndexOf(c)].begin(), f.tables[IndexOf(c)].end());
        TableChoice candidate;
        candidate.compression = c;
        candidate.found.tables = static_cast<int>(names.size());
        for (const std::string& name : names)
            candidate.found.maxMen = std::max(candidate.found.maxMen, TableMen(name));
        // The first form seeds best, and a later one must be strictly ahead to replace it. A
        // single five-man table in cp1 beats a full set of four-man tables in cp4.
        if (c == COMPRESSIONS[0] || ReadBefore(candidate, best)) best = candidate;
    }
    return best;
}

// Strict, so equal choices give false. The last step relies on Compression being declared in order
// of preference.
bool ReadBefore(const TableChoice& a, const TableChoice& b) {
    if (a.found.maxMen != b.found.maxMen) return a.found.maxMen > b.found.maxMen;
    if (a.found.tables != b.found.tables) return a.found.tables > b.found.tables;
    return a.compression < b.compression;
}

}  // namespace zuva::tablebases
