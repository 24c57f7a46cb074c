// The search allocates nothing while it runs: every operator new of this test binary counts.
#include <atomic>
#include <cstdlib>
#include <new>

#include "search_fixture.h"

namespace {
std::atomic<long> Allocations{0};
}

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace zuva::search {
namespace {

using Allocation = SearchFixture;

TEST_F(Allocation, NoneWhileSearching) {
    for (const char* fen : {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
                            "8/5pk1/6p1/8/3R4/6P1/5PK1/3r4 b - - 0 40"}) {
        Position(fen);
        const long before = Allocations.load();
        const FixedDepthResult r = Engine().Search(6);
        EXPECT_EQ(Allocations.load(), before) << fen;
        EXPECT_GT(r.nodes, 1000u);
    }
}

}  // namespace
}  // namespace zuva::search
