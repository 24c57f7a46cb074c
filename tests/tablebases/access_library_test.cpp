// The outside library's loading contract, with a stand-in library that logs its calls.
#include "tablebases/access_library.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tablebases/probe.h"
#include "tests/tablebases/tablebase_fixture.h"

namespace zuva::tablebases {
namespace {

const std::string FULL = std::string(FAKE_LIBRARY_FOLDER) + "/full";
const std::string MISSING = std::string(FAKE_LIBRARY_FOLDER) + "/missing";

TEST(AccessLibrary, OnlyByAnAbsolutePathInsideTheLibraryFolder) {
    struct Case {
        const char* folder;
        const char* path;
    } cases[] = {{"", ""},
                 {"engines", ""},
                 {"./lib/", ""},
                 {"/opt/host", "/opt/host/Quorvant.so"},
                 {"/opt/host/", "/opt/host/Quorvant.so"}};
    for (const Case& c : cases) EXPECT_EQ(AccessLibraryPath(c.folder), c.path) << c.folder;
}

class OutsideLibrary : public ::testing::Test {
  protected:
    void SetUp() override {
        log_ = folder_.Path() + "/calls.log";
        setenv("ZUVA_FAKE_TB_LOG", log_.c_str(), 1);
    }
    void TearDown() override { unsetenv("ZUVA_FAKE_TB_LOG"); }
    std::string Calls() const {
        std::ifstream in(log_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TempFolder folder_;
    std::string log_;
};

TEST_F(OutsideLibrary, FoundAndUsedUntilShutDown) {
    PrivateSettings settings("Path=" + TEST_TABLES + "\n");
    SetupTablebases(FULL, "");
    EXPECT_TRUE(AccessLibraryActive());
    EXPECT_EQ(TablebaseMaxMen(), 3);
    EXPECT_EQ(Calls(), "init\nready?\nready?\nready?\n");  // polled until ready

    // Its answers, not the Gaviota tables': white to move mates in 4 by its fixed table.
    FenBoard white("8/8/8/8/8/2k5/8/KQ6 w - - 0 1");
    std::int32_t score = 0;
    ResetTablebaseHits();
    ASSERT_TRUE(ProbeTablebase(white.Root(), score));
    EXPECT_EQ(score, 32760 - 8 * 4);
    FenBoard black("8/8/8/8/8/2k5/8/KQ6 b - - 0 1");
    ASSERT_TRUE(ProbeTablebase(black.Root(), score));
    EXPECT_EQ(score, -32768 + 8 * 2);
    FenBoard unknown("8/8/8/8/8/2k5/8/1Q1K4 w - - 0 1");
    EXPECT_FALSE(ProbeTablebase(unknown.Root(), score));
    EXPECT_EQ(TablebaseHits(), 2);

    TablebaseNewGame();
    EXPECT_EQ(TablebaseMaxMen(), 3);  // the limit is asked again only at a search start
    RefreshTablebaseLimit();
    EXPECT_EQ(TablebaseMaxMen(), 5);
    ShutdownTablebases();
    EXPECT_FALSE(AccessLibraryActive());
    EXPECT_EQ(TablebaseMaxMen(), 0);
    EXPECT_EQ(Calls(), "init\nready?\nready?\nready?\nnewgame\nexit\nunload\n");
    ShutdownTablebases();  // a second shut-down does nothing
}

TEST_F(OutsideLibrary, OneExportMissingMeansTheInternalProber) {
    PrivateSettings settings("Path=" + TEST_TABLES + "\n");
    SetupTablebases(MISSING, "");
    EXPECT_FALSE(AccessLibraryActive());
    EXPECT_EQ(TablebaseMaxMen(), 4);  // the test tables
    EXPECT_EQ(Calls(), "unload\n");   // released at once, never initialised
    FenBoard b("8/8/8/8/8/2k5/8/KQ6 w - - 0 1");
    std::int32_t score = 0;
    ASSERT_TRUE(ProbeTablebase(b.Root(), score));
    EXPECT_NE(score, 32760 - 8 * 4);
    ShutdownTablebases();
}

// With an empty library folder the system's library path is never searched, not even the
// current folder that holds a library of that name.
TEST_F(OutsideLibrary, EmptyFolderLoadsNothing) {
    PrivateSettings settings("Path=" + TEST_TABLES + "\n");
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(FULL.c_str()), 0);
    SetupTablebases("", "");
    EXPECT_EQ(chdir(here), 0);
    EXPECT_FALSE(AccessLibraryActive());
    EXPECT_EQ(Calls(), "");
    ShutdownTablebases();
}

}  // namespace
}  // namespace zuva::tablebases
