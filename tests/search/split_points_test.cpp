// Split points driven from one thread: the opener searching its own split points, blocks
// running out, and a joining thread's cut-off, where the order of events is fixed.
#include <fstream>
#include <string>

#include "search/node_flags.h"
#include "search/node_internal.h"
#include "search/split.h"
#include "search_fixture.h"

namespace zuva::search {
namespace {

class SplitPoints : public SearchFixture {
  protected:
    // Iterative deepening at the root with every eligible node opening a split point: an
    // idle count held at 1 with no helper makes each such node share its moves with nobody,
    // so the opener searches them all through the split block.
    std::int32_t SearchThroughSplitPoints(int depth, std::uint32_t blocks) {
        LocalSearch& e = Engine();
        BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves());
        search::SplitPoints& split = e.Context().split;
        split.freeMask = split.allowedMask = blocks;
        split.idleCount.store(1);
        PlyFrame& r = e.Frames().Root();
        std::int32_t score = NO_SCORE;
        for (int d = 1; d <= depth; ++d) {
            r.depth = std::int8_t(d);
            r.alpha = r.best = NO_SCORE;
            r.beta = MATE_VALUE;
            for (int i = 0; i < e.RootMoves().count; ++i) {
                r.childReduction = 0;
                const std::int32_t s =
                    SearchMove(r, e.RootMoves().moves[i] | search::MERGE_BY_CALLER);
                if (s > r.best) r.best = s;
                if (s > r.alpha) r.alpha = s;
            }
            score = MateDistanceStep(r.best);
        }
        EXPECT_EQ(split.freeMask, blocks) << "every block comes back";
        EXPECT_EQ(split.workMask.load(), 0u);
        split.idleCount.store(0);
        return score;
    }
};

// Mate problems from public collections (mate distances confirmed by another engine), solved
// through split points with all blocks free and with only the last three, where the deeper
// nodes find none left and search alone.
TEST_F(SplitPoints, OpenerAloneFindsTheMatesWithEnoughBlocksOrTooFew) {
    struct File {
        const char* name;
        int moves;
    };
    for (const File file : {File{"mate2.epd", 2}, File{"mate3.epd", 3}}) {
        std::ifstream in(std::string(ZUVA_TEST_DATA) + "/mates/" + file.name);
        ASSERT_TRUE(in) << file.name;
        int solved = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const std::string fen = line.substr(0, line.find(';'));
            const int depth =
                2 * file.moves - 1 + (line.find("underpromotion") != std::string::npos ? 2 : 0);
            for (const std::uint32_t blocks : {~1u, 0xE0000000u}) {
                Position(fen);
                Engine().ClearTables();
                EXPECT_EQ(SearchThroughSplitPoints(depth, blocks), MateIn(file.moves))
                    << fen << (blocks == ~1u ? "" : " (three blocks)");
            }
            ++solved;
        }
        EXPECT_GE(solved, 12) << file.name;
    }
}

// A second thread's frames, joined to the root's split point by hand.
class JoiningThread : public SearchFixture {
  protected:
    void SetUp() override {
        SearchFixture::SetUp();
        Position("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");  // Ra8 mates
        LocalSearch& e = Engine();
        BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves());
        AttachThread(e.Context(), 1, helper_);
        root_ = &e.Frames().Root();
        detail::Generate(*root_, board::GenerateAll, *e.Context().history);
        root_->depth = 2;
        root_->alpha = root_->best = -100;
        root_->beta = 100;
        root_->nodeFlags = 0;
        root_->movesCounted = 1;
    }
    void TearDown() override { Engine().Context().slots[1].frames = nullptr; }

    // Block b as OpenSplitPoint leaves it for joiners: owned by the root, threads at work.
    SplitBlock& Open(int b, int threads) {
        search::SplitPoints& split = Engine().Context().split;
        SplitBlock& block = split.blocks[b];
        split.freeMask &= ~(1u << b);
        block.parent = &split.blocks[0];
        SetBit(split.blocks[0].childMask, b);
        block.threadCount.store(std::uint8_t(threads));
        block.ownerFrame = root_;
        block.abortCode.store(ABORT_NONE);
        block.listStart = search::ListStart(*root_);
        block.listEnd = root_->moveListEnd;
        SetBit(split.workMask, b);
        return block;
    }

    ThreadFrames helper_;
    PlyFrame* root_ = nullptr;
};

TEST_F(JoiningThread, FullSplitPointRefusesASixthAndAdmitsAFifth) {
    search::SplitPoints& split = Engine().Context().split;
    PlyFrame& work = helper_.frames[0];
    SplitBlock& block = Open(1, 5);
    block.listEnd = block.listStart;  // nothing left to search, so an admitted joiner leaves
    JoinSplitPoint(split, work, ~0u);
    EXPECT_EQ(block.threadCount.load(), 5);
    EXPECT_EQ(split.workMask.load(), 0u) << "a full block is taken off the work mask";
    EXPECT_NE(work.splitBlock, &block);

    block.threadCount.store(4);
    SetBit(split.workMask, 1);
    JoinSplitPoint(split, work, ~0u);
    EXPECT_EQ(work.splitBlock, &block) << "the fifth thread joins";
    EXPECT_EQ(work.ply, root_->ply);
    EXPECT_EQ(block.threadCount.load(), 4) << "and leaves again";
}

// The joiner's first move (the largest word, Ra8) mates: it cuts the owner off, marks its
// block, and stops the split point opened below it; the owner frame carries the score.
TEST_F(JoiningThread, CutOffMarksTheBlockAndAbortsTheSplitPointsBelow) {
    search::SplitPoints& split = Engine().Context().split;
    SplitBlock& block = Open(1, 1);
    SplitBlock& below = Open(2, 2);
    ClearBit(split.blocks[0].childMask, 2);
    below.parent = &block;
    SetBit(block.childMask, 2);
    // Only the mating move is left to hand out.
    board::Move* mate = nullptr;
    for (board::Move* p = block.listStart; p < block.listEnd; ++p)
        if (board::MoveText(*p) == "a1a8") mate = p;
    ASSERT_NE(mate, nullptr);
    std::swap(*mate, *block.listStart);
    block.listEnd = block.listStart + 1;

    JoinSplitPoint(split, helper_.frames[0], ~0u);
    EXPECT_EQ(block.abortCode.load(), ABORT_CUTOFF);
    EXPECT_EQ(below.abortCode.load(), ABORT_STOP);
    EXPECT_EQ(block.listEnd, nullptr);
    EXPECT_EQ(block.childMask.load(), 0u);
    EXPECT_EQ(split.workMask.load(), 0u);
    EXPECT_EQ(root_->best, MateIn(1));
    EXPECT_EQ(board::MoveText(root_->bestMove), "a1a8");
    EXPECT_EQ(root_->nodeFlags & (FAIL_HIGH | ALPHA_RAISED | HAS_BEST_MOVE),
              FAIL_HIGH | ALPHA_RAISED | HAS_BEST_MOVE);
    EXPECT_EQ(block.threadCount.load(), 1);
}

}  // namespace
}  // namespace zuva::search
