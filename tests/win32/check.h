// A minimal check runner for the Windows build, where GoogleTest is not available:
// each failed check prints its place and the values, and main returns the failure count.
#pragma once

#include <cstdio>
#include <string>

namespace zuva::test {

inline int Failures = 0;

inline void report(bool ok, const char* file, int line, const std::string& what) {
    if (ok) return;
    ++Failures;
    std::printf("%s:%d: FAILED %s\n", file, line, what.c_str());
    std::fflush(stdout);
}

}  // namespace zuva::test

#define CHECK(cond) ::zuva::test::report((cond), __FILE__, __LINE__, #cond)
#define CHECK_EQ(a, b)                                                                       \
    do {                                                                                     \
        auto va_ = (a);                                                                      \
        auto vb_ = (b);                                                                      \
        ::zuva::test::report(va_ == vb_, __FILE__, __LINE__,                                 \
                             std::string(#a " == " #b ": got [") + ::zuva::test::show(va_) + \
                                 "] want [" + ::zuva::test::show(vb_) + "]");                \
    } while (0)

namespace zuva::test {
inline std::string show(const std::string& s) {
    return s;
}
inline std::string Show(const char* s) {
    return s ? s : "(null)";
}
template <class T>
std::string show(T v) {
    return std::to_string(v);
}
}  // namespace zuva::test
