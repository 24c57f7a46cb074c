#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform.h"

namespace zuva::platform {
namespace {

TEST(Module, PathNamesThisProgram) {
    std::filesystem::path path = modulePath();
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_EQ(path.filename(), "platform_tests");
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(Module, PathInsideALoadedModuleNamesTheModule) {
    void* lib = loadLibrary(PROBE_MODULE);
    ASSERT_NE(lib, nullptr) << PROBE_MODULE;
    auto probe = reinterpret_cast<void (*)(char*, int)>(findSymbol(lib, "probeModulePath"));
    ASSERT_NE(probe, nullptr);
    char path[4096];
    probe(path, sizeof path);
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical(PROBE_MODULE));
    EXPECT_NE(std::string(path).find("/engines/"), std::string::npos);
    freeLibrary(lib);
}

TEST(Module, TicksFollowSleep) {
    std::uint32_t start = tickCount();
    sleepMs(50);
    std::uint32_t elapsed = tickCount() - start;
    EXPECT_GE(elapsed, 49u);
    EXPECT_LT(elapsed, 2000u);
    EXPECT_GE(processorCount(), 1u);
}

TEST(Module, LibrariesAndSymbols) {
    void* lib = loadLibrary("libm.so.6");
    ASSERT_NE(lib, nullptr);
    auto cosine = reinterpret_cast<double (*)(double)>(findSymbol(lib, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(findSymbol(lib, "no_such_symbol_here"), nullptr);
    freeLibrary(lib);
    std::string why;
    EXPECT_EQ(loadLibrary("/nonexistent/Quorvant.so", &why), nullptr);
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
    EXPECT_EQ(findSymbol(nullptr, "cos"), nullptr);
}

}  // namespace
}  // namespace zuva::platform
