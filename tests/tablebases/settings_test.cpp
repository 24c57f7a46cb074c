// The internal prober's settings: cache size, tablebase folders and the default folder.
#include <filesystem>

#include "tablebases/internal_prober.h"
#include "tablebases/probe.h"
#include "tablebases/table_folders.h"
#include "tests/tablebases/tablebase_fixture.h"

namespace zuva::tablebases {
namespace {

TEST(ProberSettings, CacheSizeHasAFloorOf1024Kilobytes) {
    struct Case {
        const char* value;
        std::size_t kb;
    } cases[] = {{"", 1024},     {"100", 1024},  {"abc", 1024},    {"-5000", 1024},
                 {"1024", 1024}, {"4096", 4096}, {" 2048 ", 2048}, {"65536", 65536}};
    for (const Case& c : cases) EXPECT_EQ(CacheKilobytes(c.value), c.kb) << '"' << c.value << '"';
}

TEST(ProberSettings, PathDefaultsToTheDataFolder) {
    EXPECT_EQ(TablebasePath("", "/data/"), "/data/Tablebase");
    EXPECT_EQ(TablebasePath("/tb", "/data/"), "/tb");
}

TEST(ProberSettings, FoldersSplitAtCommasAndSemicolons) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitFolders("/a;/b, /c d ;;,"), (V{"/a", "/b", "/c d"}));
    EXPECT_EQ(SplitFolders(""), V{});
}

TEST(InternalProber, FindsTheTablesOfThePathSetting) {
    TablesFrom tables("/nonexistent-folder;" + TEST_TABLES, "CacheSizeKB=abc\n");
    EXPECT_FALSE(AccessLibraryActive());
    EXPECT_EQ(TablebaseMaxMen(), 4);
    FenBoard b("8/8/8/8/8/2k5/8/KQ6 w - - 0 1");
    std::int32_t score = 0;
    EXPECT_TRUE(ProbeTablebase(b.Root(), score));
    EXPECT_GT(score, 24576);
}

// Without a "Path" key the prober looks in the data folder's "Tablebase".
TEST(InternalProber, DefaultFolderIsDataFolderPlusTablebase) {
    TempFolder data;
    std::filesystem::create_directory(data.Path() + "/Tablebase");
    std::filesystem::copy_file(TEST_TABLES + "/kqk.gtb.cp4",
                               data.Path() + "/Tablebase/kqk.gtb.cp4");
    PrivateSettings settings("CacheSizeKB=100\n");
    SetupTablebases("", data.Path() + "/");
    EXPECT_EQ(TablebaseMaxMen(), 3);
    ShutdownTablebases();
    EXPECT_EQ(TablebaseMaxMen(), 0);
    // Without tables nothing is found and the search is never asked to probe.
    SetupTablebases("", data.Path() + "/nothing-here/");
    EXPECT_EQ(TablebaseMaxMen(), 0);
    FenBoard b("8/8/8/8/8/2k5/8/KQ6 w - - 0 1");
    std::int32_t score = 0;
    EXPECT_FALSE(ProbeTablebase(b.Root(), score));
    ShutdownTablebases();
}

// Each set-up holds one reference; the tables close with the last.
TEST(InternalProber, ReferenceCounted) {
    PrivateSettings settings("Path=" + TEST_TABLES + "\n");
    EXPECT_EQ(InitInternalProber(""), 4);
    EXPECT_EQ(InitInternalProber(""), 4);
    ShutdownInternalProber();
    FenBoard b("8/8/8/8/8/2k5/8/KQ6 w - - 0 1");
    const ProbeArguments a = ProbeArgumentsOf(b.Root());
    std::int32_t r = 0;
    EXPECT_TRUE(InternalProbe(a.counts, a.white, a.black, a.side, a.enPassant, &r));
    ShutdownInternalProber();
    EXPECT_FALSE(InternalProbe(a.counts, a.white, a.black, a.side, a.enPassant, &r));
    ShutdownInternalProber();  // one too many does nothing
    EXPECT_EQ(InitInternalProber(""), 4);
    InternalProberNewGame();  // closes the files; the next probe opens them again
    EXPECT_TRUE(InternalProbe(a.counts, a.white, a.black, a.side, a.enPassant, &r));
    ShutdownInternalProber();
}

}  // namespace
}  // namespace zuva::tablebases
