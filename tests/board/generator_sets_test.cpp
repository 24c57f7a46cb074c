// The special generators against GenerateAll over the suite positions and their children.
#include <gtest/gtest.h>

#include <set>

#include "board/attacks.h"
#include "board/epd.h"
#include "board/make_move.h"
#include "board_fixture.h"

namespace zuva::board {
namespace {

std::set<Move> Set(MoveList list, Move mask = NO_KEY_MASK) {
    std::set<Move> s;
    for (Move* m = list.begin; m < list.end; ++m) s.insert(*m & mask);
    return s;
}

// Checks one frame that is not in check.
void CheckGenerators(Position& f, const HistoryTable& h, const std::string& where) {
    Move moves[MAX_MOVES];
    std::set<Move> all = Set(GenerateAll(f, moves, h));
    // Captures: GenerateAll's captures (capture promotions as kind 0), queen promotion
    // pushes and en passant.
    std::set<Move> expectedCaptures;
    for (Move m : all) {
        bool capture = f.board[ToOf(m)] != EMPTY;
        std::uint32_t kind = KindOf(m);
        if (kind >= PROMOTE_ROOK) continue;
        if (kind == PROMOTE_QUEEN) {
            expectedCaptures.insert(capture ? (m & ~KIND_MASK) : m);
        } else if (capture || kind == EN_PASSANT) {
            expectedCaptures.insert(m);
        }
    }
    EXPECT_EQ(Set(GenerateCaptures(f, moves, h)), expectedCaptures) << where;

    // Quiet checks: only quiet moves GenerateAll also has, and every legal quiet move that
    // checks without promoting or castling.
    std::set<Move> checks = Set(GenerateQuietChecks(f, moves, h));
    for (Move m : checks) {
        // A discovering pawn push to the last rank comes as kind 0: MakeMove queens it.
        bool lastRank = RankOf(ToOf(m)) == 0 || RankOf(ToOf(m)) == 7;
        Move asGenerated = TypeOf(f.board[FromOf(m)]) == PAWN && lastRank ? m | PROMOTION_BIT : m;
        EXPECT_TRUE(all.count(asGenerated)) << where << " " << MoveText(m);
        EXPECT_EQ(f.board[ToOf(m)], EMPTY) << where << " " << MoveText(m);
    }
    for (Move m : all) {
        if (f.board[ToOf(m)] != EMPTY || KindOf(m) >= EN_PASSANT) continue;
        if (TypeOf(f.board[FromOf(m)]) == PAWN && (RankOf(ToOf(m)) == 0 || RankOf(ToOf(m)) == 7))
            continue;
        Position& child = MakeNext(f, m);
        if (!LeftKingInCheck(child) && child.checker != NO_CHECKER) {
            EXPECT_TRUE(checks.count(m)) << where << " missing check " << MoveText(m);
        }
    }

    // Pushes to the seventh: exactly GenerateAll's single pushes onto that rank.
    std::set<Move> pushes;
    int seventh = f.side == WHITE ? 6 : 1;
    for (Move m : all)
        if (TypeOf(f.board[FromOf(m)]) == PAWN && RankOf(ToOf(m)) == seventh &&
            f.board[ToOf(m)] == EMPTY && KindOf(m) == NORMAL)
            pushes.insert(m);
    EXPECT_EQ(Set(GeneratePawnPushesToSeventh(f, moves, h)), pushes) << where;
}

// Walks the legal tree to the given depth and checks every frame not in check.
int Walk(Position& f, int depth, const HistoryTable& h, const std::string& where) {
    int frames = 0;
    if (!f.InCheck()) {
        CheckGenerators(f, h, where);
        ++frames;
    }
    if (depth == 0) return frames;
    Move moves[MAX_MOVES];
    MoveList list = f.InCheck() ? GenerateEvasions(f, moves, h) : GenerateAll(f, moves, h);
    for (Move* m = list.begin; m < list.end; ++m) {
        Position& child = MakeNext(f, *m);
        if (!LeftKingInCheck(child))
            frames += Walk(child, depth - 1, h, where + " " + MoveText(*m));
    }
    return frames;
}

TEST(GeneratorSets, AgreeWithGenerateAllOverTheSuite) {
    std::vector<PerftCase> cases;
    std::string error;
    ASSERT_TRUE(ReadPerftFile(std::string(ZUVA_TEST_DATA) + "/perft/perftsuite.epd", cases, error))
        << error;
    int frames = 0;
    for (const PerftCase& c : cases) {
        Board b(c.fen.c_str());
        frames += Walk(b.Root(), 2, b.history, c.fen);
    }
    EXPECT_GT(frames, 15000);
}

TEST(GeneratorSets, PushesToSeventhKingsideFirst) {
    Board b("4k3/8/P1P3PP/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(Texts(GeneratePawnPushesToSeventh(b.Root(), b.moves, b.history)),
              (std::vector<std::string>{"g6g7", "h6h7", "a6a7", "c6c7"}));
    Board black("4k3/8/8/8/8/1p4p1/8/4K3 b - - 0 1");
    EXPECT_EQ(Texts(GeneratePawnPushesToSeventh(black.Root(), black.moves, black.history)),
              (std::vector<std::string>{"g3g2", "b3b2"}));
}

}  // namespace
}  // namespace zuva::board
