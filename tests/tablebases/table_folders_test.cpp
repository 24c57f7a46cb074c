// Which tables a folder holds: the names the library reads, folders that are not there or hold
// only subfolders, and the compression the prober takes from them.
#include "tablebases/table_folders.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "tests/tablebases/tablebase_fixture.h"

namespace zuva::tablebases {
namespace {

namespace fs = std::filesystem;

// Every name of 3 to 5 men that the rule takes: "k", up to three men, "k", up to three men.
std::set<std::string> AcceptedNames() {
    std::set<std::string> out;
    const std::string men = "qrbnp";
    std::vector<std::string> sides = {""};
    for (std::size_t length = 1; length <= 3; ++length) {
        std::vector<std::string> longer;
        for (const std::string& s : sides)
            if (s.size() == length - 1)
                for (char c : men) longer.push_back(s + c);
        sides.insert(sides.end(), longer.begin(), longer.end());
    }
    for (const std::string& a : sides)
        for (const std::string& b : sides)
            if (TableMen("k" + a + "k" + b) > 0) out.insert("k" + a + "k" + b);
    return out;
}

// The Gaviota distribution's 3- and 4-man tables (35 files, ../shared/data/gaviota), and the
// library's count of 145 tables up to 5 men.
TEST(TableFolders, TableNamesAreTheLibrarys) {
    const std::set<std::string> distributed = {
        "kbbk", "kbk",  "kbkb", "kbkn", "kbkp", "kbnk", "kbpk", "knk",  "knkn",
        "knkp", "knnk", "knpk", "kpk",  "kpkp", "kppk", "kqbk", "kqk",  "kqkb",
        "kqkn", "kqkp", "kqkq", "kqkr", "kqnk", "kqpk", "kqqk", "kqrk", "krbk",
        "krk",  "krkb", "krkn", "krkp", "krkr", "krnk", "krpk", "krrk"};
    const std::set<std::string> accepted = AcceptedNames();
    std::set<std::string> upToFour;
    int five = 0;
    for (const std::string& name : accepted) {
        if (TableMen(name) <= 4)
            upToFour.insert(name);
        else
            five += TableMen(name) == 5;
    }
    EXPECT_EQ(upToFour, distributed);
    EXPECT_EQ(accepted.size(), 145u);
    EXPECT_EQ(five, 110);
    struct Case {
        const char* name;
        int men;
    } cases[] = {{"kqk", 3},   {"kbkn", 4}, {"kqrkr", 5}, {"kpppk", 5}, {"knkb", 0},
                 {"krqk", 0},  {"kpkq", 0}, {"kkq", 0},   {"kk", 0},    {"kqqqqk", 0},
                 {"kqkrr", 0}, {"kxk", 0},  {"qkk", 0},   {"KQK", 0},   {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(TableMen(c.name), c.men) << c.name;
}

TEST(TableFolders, WhatAFolderHolds) {
    TempFolder root;
    const std::string base = root.Path();
    std::ofstream(base + "/file") << "x";
    fs::create_directories(base + "/empty");
    // Debian's layout: one subfolder per compression, nothing at the top.
    fs::create_directories(base + "/debian/gtb4");
    fs::create_directories(base + "/debian/gtb1");
    fs::create_directories(base + "/debian/docs");
    fs::copy_file(TEST_TABLES + "/kqk.gtb.cp4", base + "/debian/gtb4/kqk.gtb.cp4");
    std::ofstream(base + "/debian/gtb1/kqk.gtb.cp1") << "x";
    // Files of other names are no tables, whatever they hold.
    fs::create_directories(base + "/mixed");
    for (const char* name : {"kqkr.gtb.cp4", "kqk.gtb.cp1", "krk.gtb", "knkb.gtb.cp4",
                             "kqk.gtb.cp9", "kqk.cp4", "README"})
        std::ofstream(base + "/mixed/" + name) << "x";

    using Kind = FolderContents::Kind;
    using Names = std::vector<std::string>;
    struct Case {
        std::string folder;
        Kind kind;
        Names cp4, cp1, uncompressed, below;
    };
    const Case cases[] = {
        {base + "/missing", Kind::Missing, {}, {}, {}, {}},
        {base + "/file", Kind::NotAFolder, {}, {}, {}, {}},
        {base + "/empty", Kind::Folder, {}, {}, {}, {}},
        {base + "/debian", Kind::Folder, {}, {}, {}, {"gtb1", "gtb4"}},
        {base + "/mixed", Kind::Folder, {"kqkr"}, {"kqk"}, {"krk"}, {}},
        {TEST_TABLES,
         Kind::Folder,
         {"kbk", "kbnk", "knk", "kpk", "kpkp", "kqk", "kqkr", "krk"},
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        const FolderContents f = InspectFolder(c.folder, Below::Look);
        EXPECT_EQ(f.kind, c.kind) << c.folder;
        EXPECT_EQ(f.tables[size_t(Compression::Cp4)], c.cp4) << c.folder;
        EXPECT_EQ(f.tables[size_t(Compression::Cp1)], c.cp1) << c.folder;
        EXPECT_EQ(f.tables[size_t(Compression::Uncompressed)], c.uncompressed) << c.folder;
        EXPECT_EQ(f.subfoldersWithTables, c.below) << c.folder;
        EXPECT_EQ(f.HoldsTables(), !(c.cp4.empty() && c.cp1.empty() && c.uncompressed.empty()));
    }
    // The prober itself never looks below the folders it is given.
    EXPECT_TRUE(InspectFolder(base + "/debian").subfoldersWithTables.empty());
}

TEST(TableFolders, TheProberReadsTheCompressionThatCoversMost) {
    TempFolder root;
    const std::string a = root.Path() + "/a", b = root.Path() + "/b";
    fs::create_directories(a);
    fs::create_directories(b);
    const auto make = [](const std::string& folder, const char* file) {
        std::ofstream(folder + "/" + file) << "x";
    };
    make(a, "kqk.gtb.cp4");
    make(a, "krk.gtb.cp4");
    make(b, "kqk.gtb.cp4");  // found twice, read once
    TableChoice c = ChooseTables(InspectFolders({a, b}));
    EXPECT_EQ(c.compression, Compression::Cp4);
    EXPECT_EQ(c.found.tables, 2);
    EXPECT_EQ(c.found.maxMen, 3);
    make(b, "kbk.gtb.cp2");  // as many men, fewer tables
    EXPECT_EQ(ChooseTables(InspectFolders({a, b})).compression, Compression::Cp4);
    make(b, "knk.gtb.cp2");
    make(b, "kpk.gtb.cp2");  // more tables of as many men
    EXPECT_EQ(ChooseTables(InspectFolders({a, b})).compression, Compression::Cp2);
    make(b, "kqkr.gtb.cp1");  // more men
    c = ChooseTables(InspectFolders({a, b, root.Path() + "/missing"}));
    EXPECT_EQ(c.compression, Compression::Cp1);
    EXPECT_EQ(c.found.tables, 1);
    EXPECT_EQ(c.found.maxMen, 4);
    c = ChooseTables(InspectFolders({root.Path() + "/missing"}));
    EXPECT_EQ(c.found.tables, 0);
    EXPECT_EQ(c.found.maxMen, 0);
}

// Debian's gaviotatb package, where installed: the 3-man tables in one subfolder per
// compression; the prober finds and reads them in each.
TEST(TableFolders, DebiansPackage) {
    const std::string debian = "/usr/share/gaviotatb";
    if (!fs::is_directory(debian + "/gtb4")) GTEST_SKIP() << "Debian's gaviotatb is absent";
    const FolderContents top = InspectFolder(debian, Below::Look);
    EXPECT_FALSE(top.HoldsTables());
    EXPECT_EQ(top.subfoldersWithTables, (std::vector<std::string>{"gtb1", "gtb2", "gtb3", "gtb4"}));
    for (const char* sub : {"gtb1", "gtb2", "gtb3", "gtb4"}) {
        const TableChoice c = ChooseTables({InspectFolder(debian + "/" + sub)});
        EXPECT_EQ(c.found.tables, 5) << sub;
        EXPECT_EQ(c.found.maxMen, 3) << sub;
        EXPECT_EQ(std::string("cp") + sub[3], CompressionName(c.compression));
        TablesFrom tables(debian + "/" + sub);
        EXPECT_EQ(TablebaseMaxMen(), 3) << sub;
    }
}

}  // namespace
}  // namespace zuva::tablebases
