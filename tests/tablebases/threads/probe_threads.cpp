// Probes from several threads at once, while new games close the files under them, give the
// answers a single thread gets.
#include <atomic>
#include <thread>
#include <vector>

#include "tablebases/probe.h"
#include "tests/tablebases/tablebase_fixture.h"

namespace zuva::tablebases {
namespace {

TEST(ProbeThreads, ConcurrentProbesAgreeWithOneThread) {
    TablesFrom tables(TEST_TABLES);
    // The positions below go up to four men, such as KBN against K, KQ against KR and KP against
    // KP.
    ASSERT_EQ(TablebaseMaxMen(), 4);
    const char* fens[] = {
        "8/8/8/8/8/2k5/8/KQ6 w - - 0 1",     "8/8/8/8/8/2k5/8/KQ6 b - - 0 1",
        "8/8/8/8/3k4/8/8/KBN5 w - - 0 1",    "8/8/8/8/3k4/8/8/KBN5 b - - 0 1",
        "8/8/8/3k4/8/8/2r5/KQ6 w - - 0 1",   "8/8/8/3k4/8/8/2r5/KQ6 b - - 0 1",
        "8/8/4k3/8/3p4/8/4P3/4K3 w - - 0 1", "8/8/4k3/8/3p4/8/4P3/4K3 b - - 0 1",
        "8/8/8/8/8/4k3/8/R3K3 w - - 0 1",    "8/6k1/8/8/8/8/1P6/1K6 b - - 0 1",
    };
    std::vector<std::unique_ptr<FenBoard>> boards;
    std::vector<std::int32_t> expected;
    for (const char* fen : fens) {
        boards.push_back(std::make_unique<FenBoard>(fen));
        std::int32_t score = 0;
        // Each board goes in together with its score, so index i means the same position in both
        // vectors.
        ASSERT_TRUE(ProbeTablebase(boards.back()->Root(), score)) << fen;
        expected.push_back(score);
    }
    // The ten probes above would otherwise count towards the total compared at the end.
    ResetTablebaseHits();
    constexpr int THREADS = 8, ROUNDS = 300;
    std::atomic<int> mismatches{0};
    std::atomic<bool> probing{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < ROUNDS; ++round) {
                // The thread number shifts the start, so threads in the same round ask for
                // different positions: thread 3 in round 9 takes 12 % 10 = 2.
                const std::size_t i = std::size_t(t + round) % boards.size();
                std::int32_t score = 0;
                if (!ProbeTablebase(boards[i]->Root(), score) || score != expected[i]) ++mismatches;
            }
        });
    std::thread newGames([&] {
        while (probing.load()) {
            TablebaseNewGame();
            std::this_thread::yield();
        }
    });
    // The probing threads are joined before the flag falls, so new games go on until the last
    // probe. Joining newGames first would wait for ever, as only the flag ends its loop.
    for (std::thread& t : threads) t.join();
    probing.store(false);
    newGames.join();
    EXPECT_EQ(mismatches.load(), 0);
    // Exactly 8 * 300 = 2400: neither a new game nor a race between threads may lose a hit.
    EXPECT_EQ(TablebaseHits(), THREADS * ROUNDS);
}

}  // namespace
}  // namespace zuva::tablebases
