#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform.h"

namespace zuva::platform {
namespace {

TEST(Module, PathNamesThisProgram) {
    std::filesystem::path path = ModulePath();
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_EQ(path.filename(), "platform_tests");
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(Module, PathInsideALoadedModuleNamesTheModule) {
    void* lib = OpenLibrary(PROBE_MODULE);
    ASSERT_NE(lib, nullptr) << PROBE_MODULE;
    auto probe = reinterpret_cast<void (*)(char*, int)>(FindSymbol(lib, "ProbeModulePath"));
    ASSERT_NE(probe, nullptr);
    char path[4096];
    probe(path, sizeof path);
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical(PROBE_MODULE));
    EXPECT_NE(std::string(path).find("/engines/"), std::string::npos);
    CloseLibrary(lib);
}

TEST(Module, TicksFollowSleep) {
    std::uint32_t start = TickCount();
    SleepMs(50);
    std::uint32_t elapsed = TickCount() - start;
    EXPECT_GE(elapsed, 49u);
    EXPECT_LT(elapsed, 2000u);
    EXPECT_GE(ProcessorCount(), 1u);
}

TEST(Module, LibrariesAndSymbols) {
    void* lib = OpenLibrary("libm.so.6");
    ASSERT_NE(lib, nullptr);
    auto cosine = reinterpret_cast<double (*)(double)>(FindSymbol(lib, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(FindSymbol(lib, "no_such_symbol_here"), nullptr);
    CloseLibrary(lib);
    std::string why;
    EXPECT_EQ(OpenLibrary("/nonexistent/Quorvant.so", &why), nullptr);
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
    EXPECT_EQ(FindSymbol(nullptr, "cos"), nullptr);
}

}  // namespace
}  // namespace zuva::platform
