#include <algorithm>
#include <cstdint>
#include <vector>

#include "search_fixture.h"

namespace zuva::search {
namespace {

// The clock is read by node count, so what a search overruns its budget by is bounded by nodes,
// whatever the tree looks like: cut nodes, checks and quiescence included.
class TimePoll : public SearchFixture {
  protected:
    struct Probe {
        SearchContext* context = nullptr;
        std::vector<std::uint64_t> reads;  // thread 0's node count at each clock read
        std::size_t stopAfter = SIZE_MAX;  // the read that says the time is up
    };
    static std::uint64_t Nodes(const SearchContext& ctx) {
        std::uint64_t n = 0;
        for (const ThreadSlot& slot : ctx.slots) n += slot.nodeCount.load();
        return n;
    }
    static bool Read(void* arg) {
        Probe& p = *static_cast<Probe*>(arg);
        p.reads.push_back(Nodes(*p.context));
        return p.reads.size() > p.stopAfter;
    }
    FixedDepthResult SearchWith(Probe& p, int depth) {
        SearchControl& control = Engine().Context().control;
        p.context = &Engine().Context();
        control.checkTime = &TimePoll::Read;
        control.checkTimeArg = &p;
        const FixedDepthResult r = Engine().Search(depth);
        control.checkTime = nullptr;
        control.checkTimeArg = nullptr;
        return r;
    }
};

// Quiet opening, and a bare king chased by checks (mostly in-check and cut nodes), where the
// search once read the clock only every few hundred thousand nodes.
struct Case {
    const char* fen;
    int depth;
};
const Case POSITIONS[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 10},
    {"1k6/1p4p1/6K1/p7/8/N7/1p4p1/7r w - - 0 48", 6},
};

TEST_F(TimePoll, TheClockIsReadEveryPollIntervalOfNodes) {
    for (const auto& [fen, depth] : POSITIONS) {
        Position(fen);
        Probe p;
        const FixedDepthResult r = SearchWith(p, depth);
        ASSERT_GT(r.nodes, 20u * TIME_POLL_INTERVAL) << fen;
        std::uint64_t last = 0, widest = 0;
        for (std::uint64_t n : p.reads) {
            widest = std::max(widest, n - last);
            last = n;
        }
        widest = std::max(widest, r.nodes - last);
        EXPECT_LE(widest, std::uint64_t(TIME_POLL_INTERVAL) + 1)
            << fen << ", " << r.nodes << " nodes";
    }
}

TEST_F(TimePoll, TheSearchEndsAtTheReadThatSaysTheTimeIsUp) {
    for (const auto& [fen, depth] : POSITIONS) {
        Position(fen);
        Probe p;
        p.stopAfter = 3;
        const FixedDepthResult r = SearchWith(p, 20);
        ASSERT_EQ(p.reads.size(), 4u) << fen;
        EXPECT_LE(r.nodes - p.reads.back(), 1u) << fen;
        EXPECT_LT(r.depth, 20) << fen;
    }
}

}  // namespace
}  // namespace zuva::search
