// The host names a module as the module names itself, whatever path it was loaded by, and
// refuses a descriptor it cannot trust instead of calling into it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "control/search_request.h"
#include "host/wire/inbound_messages.h"
#include "hostlink/module_connection.h"

namespace zuva::hostlink {
namespace {

namespace fs = std::filesystem;
using namespace zuva::host;

bool IsSignal(const Report& r, std::int32_t tag) {
    return r.tag == tag;
}

// Initialise and shut down: both signals come back only when both sides have the same keys.
void RoundTrip(ModuleConnection& c) {
    c.Send(c.MakeInitMessage(1024));
    ASSERT_TRUE(c.WaitFor([](const Report& r) { return IsSignal(r, SIGNAL_INIT_DONE); }, 30000));
    c.SendEmpty(MSG_EXIT);
    ASSERT_TRUE(c.WaitFor([](const Report& r) { return IsSignal(r, SIGNAL_EXIT_DONE); }, 30000));
}

TEST(ModulePaths, ALinkOrARelativePathGivesTheModulesOwnName) {
    const fs::path module = fs::canonical(ZUVA_MODULE_PATH);
    const fs::path dir = fs::temp_directory_path() / ("zuva-paths-" + std::to_string(getpid()));
    fs::create_directories(dir / "engines");
    fs::create_symlink(module, dir / "link.so");
    fs::create_symlink(module, dir / "engines" / "linked.so");
    const std::string paths[] = {(dir / "link.so").string(),
                                 (dir / "engines" / "linked.so").string(),
                                 fs::relative(module).string(), (dir / "link.so").string()};
    const fs::path before = fs::current_path();
    fs::current_path(dir);  // the last path: a bare name in the current folder
    const std::string relativeLink = "./link.so";
    for (const std::string& path : {paths[0], paths[1], relativeLink}) {
        ModuleConnection c;
        std::string error;
        ASSERT_TRUE(c.Load(path, &error)) << path << ": " << error;
        EXPECT_EQ(c.ModuleName(), "zuva.so") << path;
        EXPECT_EQ(c.Descriptor().engineName, "Zuva Vornel 10") << path;
        RoundTrip(c);
    }
    fs::current_path(before);
    {
        ModuleConnection c;
        std::string error;
        ASSERT_TRUE(c.Load(paths[2], &error)) << paths[2] << ": " << error;
        RoundTrip(c);
    }
    fs::remove_all(dir);
}

TEST(ModulePaths, ASecondConnectionToALoadedModuleIsRefused) {
    ModuleConnection first, second;
    std::string error;
    ASSERT_TRUE(first.Load(ZUVA_MODULE_PATH, &error)) << error;
    EXPECT_FALSE(second.Load(ZUVA_MODULE_PATH, &error));
    EXPECT_NE(error.find("already driven by another connection"), std::string::npos) << error;
}

// A host may go away while the module still works: the module's later reports (here the end of
// a search the next connection stops) must reach nothing that the first connection freed.
TEST(ModulePaths, ReportsAfterTheConnectionIsGoneGoNowhere) {
    auto isStarted = [](const Report& r) { return IsSignal(r, SIGNAL_SEARCH_STARTED); };
    {
        ModuleConnection first;
        std::string error;
        ASSERT_TRUE(first.Load(ZUVA_MODULE_PATH, &error)) << error;
        first.Send(first.MakeInitMessage(1024));
        ASSERT_TRUE(
            first.WaitFor([](const Report& r) { return IsSignal(r, SIGNAL_INIT_DONE); }, 30000));
        SearchMessage search;
        search.request.timeControl.mode = MODE_INFINITE;
        first.Send(search);
        ASSERT_TRUE(first.WaitFor(isStarted, 30000));
    }
    ModuleConnection second;
    std::string error;
    ASSERT_TRUE(second.Load(ZUVA_MODULE_PATH, &error)) << error;
    // Same name, same keys: the stop reaches the search, whose last reports go to the first
    // connection's report function.
    second.SendEmpty(MSG_STOP);
    second.Send(second.MakeInitMessage(1024));
    ASSERT_TRUE(
        second.WaitFor([](const Report& r) { return IsSignal(r, SIGNAL_INIT_DONE); }, 30000));
    EXPECT_EQ(second.Pending(), 0u);
    second.SendEmpty(MSG_EXIT);
    ASSERT_TRUE(
        second.WaitFor([](const Report& r) { return IsSignal(r, SIGNAL_EXIT_DONE); }, 30000));
}

TEST(ModulePaths, AFaultyDescriptorIsRefusedWithItsFault) {
    struct Case {
        const char* fault;
        const char* says;  // empty: loads
    } cases[] = {
        {"sound", ""},
        {"noise", "does not decode"},
        {"length", "record length says"},
        {"name", "engine name is empty"},
        {"entry", "message entry outside the module"},
        {"zero", "too short"},
    };
    for (const Case& c : cases) {
        setenv("ZUVA_FAULTY_DESCRIPTOR", c.fault, 1);
        ModuleConnection connection;
        std::string error;
        bool loaded = connection.Load(FAULTY_MODULE_PATH, &error);
        EXPECT_EQ(loaded, *c.says == 0) << c.fault << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.fault << ": " << error;
        // A refused module gets no message: nothing is called at an address not checked.
        connection.SendEmpty(MSG_STOP);
    }
    unsetenv("ZUVA_FAULTY_DESCRIPTOR");
}

}  // namespace
}  // namespace zuva::hostlink
