#include "search/root_moves.h"

#include <algorithm>
#include <string>
#include <vector>

#include "search_fixture.h"

namespace zuva::search {
namespace {

using RootMoves = SearchFixture;

std::vector<std::string> Texts(const search::RootMoveList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count; ++i) out.push_back(board::MoveText(list.moves[i]));
    return out;
}

TEST_F(RootMoves, LegalMovesOnlyAndNoCastlingOutOfCheck) {
    LocalSearch& e = Engine();
    // White in check from the e-file rook with both castling rights: the king may step
    // aside or the check be blocked, but never castle.
    Position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves());
    std::vector<std::string> moves = Texts(e.RootMoves());
    EXPECT_NE(std::find(moves.begin(), moves.end(), "e1g1"), moves.end());
    Position("r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1");
    BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves());
    moves = Texts(e.RootMoves());
    EXPECT_EQ(std::find(moves.begin(), moves.end(), "e1g1"), moves.end());
    EXPECT_EQ(std::find(moves.begin(), moves.end(), "e1c1"), moves.end());
    EXPECT_EQ(std::find(moves.begin(), moves.end(), "e1e2"), moves.end());  // still in check
    EXPECT_NE(std::find(moves.begin(), moves.end(), "e1f1"), moves.end());
    Position(board::START_FEN);
    BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves());
    EXPECT_EQ(e.RootMoves().count, 20);
    EXPECT_EQ(e.Frames().Root().moveListEnd, e.RootMoves().moves + 20);
}

TEST_F(RootMoves, SortIsStableAndExclusionRemovesEachRecordedMoveOnce) {
    board::Move buffer[5] = {board::EncodeMove(1, 2), board::EncodeMove(3, 4),
                             board::EncodeMove(5, 6), board::EncodeMove(7, 8),
                             board::EncodeMove(9, 10, board::PROMOTE_ROOK)};
    search::RootMoveList list;
    list.moves = buffer;
    list.count = 5;
    const std::int32_t scores[5] = {10, 30, 10, 30, -5};
    std::copy(scores, scores + 5, list.scores);
    search::SortRootMoves(list.moves, list.scores, list.count);
    const board::Move sorted[5] = {buffer[0], buffer[1], buffer[2], buffer[3], buffer[4]};
    EXPECT_EQ(sorted[0], board::EncodeMove(3, 4));
    EXPECT_EQ(sorted[1], board::EncodeMove(7, 8));
    EXPECT_EQ(sorted[2], board::EncodeMove(1, 2));
    EXPECT_EQ(sorted[3], board::EncodeMove(5, 6));
    EXPECT_EQ(list.scores[0], 30);
    EXPECT_EQ(list.scores[4], -5);

    // Recorded twice, recorded with another flags byte, not in the list at all.
    const board::Move excluded[4] = {board::EncodeMove(7, 8), board::EncodeMove(7, 8),
                                     board::EncodeMove(9, 10, board::PROMOTE_QUEEN),
                                     board::EncodeMove(20, 21)};
    list.count = search::ExcludeRootMoves(list.moves, list.scores, list.count, excluded, 4);
    ASSERT_EQ(list.count, 4);
    EXPECT_EQ(list.moves[0], board::EncodeMove(3, 4));
    EXPECT_EQ(list.moves[1], board::EncodeMove(1, 2));
    EXPECT_EQ(list.moves[3], board::EncodeMove(9, 10, board::PROMOTE_ROOK));
    EXPECT_EQ(list.scores[1], 10);
}

TEST_F(RootMoves, NullMoveIsOffForTheSearchWhenASideHasNoPieces) {
    struct Case {
        const char* fen;
        int reduction;
    } cases[] = {
        {board::START_FEN, 3},
        {"4k3/pppp4/8/8/8/8/4PPPP/R3K3 w - - 0 1", 0},  // black has only pawns
        {"4k2n/8/8/8/8/8/8/4K2R w - - 0 1", 3},
    };
    LocalSearch& e = Engine();
    for (const Case& c : cases) {
        Position(c.fen);
        BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves());
        EXPECT_EQ(e.Context().nullReduction, c.reduction) << c.fen;
        EXPECT_EQ((e.Frames().Root().state & board::NULL_ALLOWED) != 0, c.reduction != 0);
    }
    e.Context().selectivityLevel = 0;
    Position(board::START_FEN);
    BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves());
    EXPECT_EQ(e.Context().nullReduction, 0);
    e.Context().selectivityLevel = 2;
}

TEST_F(RootMoves, BeginSearchCapsTheClockAndReturnsTheRootEvaluation) {
    LocalSearch& e = Engine();
    Position("4k3/8/8/8/8/8/8/Q3K3 w - - 120 90");
    const std::int32_t white = BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves());
    EXPECT_EQ(e.Frames().Root().halfmoveClock, 100);
    EXPECT_EQ(e.Frames().Root().clockAtRoot, 100);
    EXPECT_GT(white, 1500);  // a queen up, side to move's view
    Position("4k3/8/8/8/8/8/8/Q3K3 b - - 0 90");
    EXPECT_LT(BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves()), -1500);
}

// Thread 0's current line holds what the search is searching. Preparing the root makes every
// root move to test it, but searches none: the line stays as the iteration left it, even when no
// move is legal and nothing will be searched at all.
TEST_F(RootMoves, PreparationLeavesTheCurrentLineEmptyAndTheSearchWritesIt) {
    LocalSearch& e = Engine();
    auto& line = e.Frames().currentLine;
    for (const char* fen : {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", board::START_FEN}) {
        Position(fen);
        for (auto& entry : line) entry.store(0xFFFFFFFFu);
        BeginSearch(e.Context(), e.Frames(), e.Root(), e.RootMoves());
        EXPECT_EQ(line[0].load(), 0xFFFFFFFFu) << fen;
    }
    const board::Move m = e.RootMoves().moves[0];
    PlyFrame& r = e.Frames().Root();
    r.depth = 1;
    r.alpha = NO_SCORE;
    r.beta = MATE_VALUE;
    r.best = NO_SCORE;
    SearchMove(r, m | search::MERGE_BY_CALLER);
    EXPECT_EQ(line[0].load() & 0xFFFF, m & 0xFFFF);
}

}  // namespace
}  // namespace zuva::search
