#include <gtest/gtest.h>

#include <map>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board_fixture.h"
#include "search/move_marks.h"

namespace zuva::board {
namespace {

TEST(Generate, StartPositionOrder) {
    Board b;
    std::vector<std::string> expected = {"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3", "g2g3",
                                         "h2h3", "a2a4", "b2b4", "c2c4", "d2d4", "e2e4", "f2f4",
                                         "g2g4", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
    MoveList list = GenerateAll(b.Root(), b.moves, b.history);
    EXPECT_EQ(Texts(list), expected);
    EXPECT_EQ(list.begin, b.moves);
    EXPECT_EQ(KindOf(*Find(list, "e2e4")), DOUBLE_PUSH);
    EXPECT_EQ(KindOf(*Find(list, "e2e3")), NORMAL);
}

TEST(Generate, PromotionKeysAndHashMoveExclusion) {
    Board b("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    MoveList list = GenerateAll(b.Root(), b.moves, b.history);
    std::vector<std::string> got;
    for (Move* m = list.begin; m < list.begin + 8; ++m) got.push_back(MoveText(*m));
    EXPECT_EQ(got, (std::vector<std::string>{"b7b8q", "b7b8r", "b7b8b", "b7b8n", "b7a8q", "b7a8r",
                                             "b7a8b", "b7a8n"}));
    // The queen first, above every other move; of the rest the knight before rook and bishop.
    const auto key = [&](const char* t) { return KeyOf(*Find(list, t)); };
    for (Move* m = list.begin; m < list.end; ++m)
        EXPECT_TRUE(KindOf(*m) == PROMOTE_QUEEN || KeyOf(*m) < key("b7b8q")) << MoveText(*m);
    EXPECT_EQ(key("b7a8q"), key("b7b8q"));
    EXPECT_GT(key("b7b8n"), key("b7b8r"));
    EXPECT_EQ(key("b7b8r"), key("b7b8b"));

    list = GenerateAll(b.Root(), b.moves, b.history, Short("b7", "b8"));
    EXPECT_EQ(Find(list, "b7b8q"), nullptr);
    for (const char* t : {"b7b8r", "b7b8b", "b7b8n", "b7a8q"})
        EXPECT_NE(Find(list, t), nullptr) << t;
    // Captures skip a push promotion's hash move only in GenerateAll: the capture list keeps it.
    list = GenerateCaptures(b.Root(), b.moves, b.history, Short("b7", "b8"));
    ASSERT_NE(Find(list, "b7b8q"), nullptr);
    EXPECT_GT(KeyOf(*Find(list, "b7b8q")), KeyOf(*Find(list, "b7a8"))) << "before taking the rook";
    EXPECT_EQ(KindOf(*Find(list, "b7a8")), NORMAL) << "capture promotions stay kind 0 here";
    EXPECT_EQ(Find(GenerateAll(b.Root(), b.moves, b.history, Short("e1", "e2")), "e1e2"), nullptr);
}

TEST(Generate, CaptureKeysAndExchangeTest) {
    // h4xf3 takes a pawn that g4 defends, c4xd5 a knight, c4xb5 an equal pawn, Qa4xb5 a
    // pawn that c6 defends.
    Board b("4k3/8/2p5/1p1n4/Q1P3pN/5p2/8/7K w - - 0 1");
    // A killer and a quiet move with the most history, to place the losing captures between.
    const ShortMove killer = Short("h1", "g1");
    for (int i = 0; i < 255; ++i) b.history.Record(Sq("h2"), Sq("h1"));
    const auto keys = [&](MoveList list) {
        std::map<std::string, std::uint32_t> k;
        for (Move* m = list.begin; m < list.end; ++m) k[MoveText(*m)] = KeyOf(*m);
        return k;
    };
    auto all = keys(GenerateAll(b.Root(), b.moves, b.history, 0, killer));
    for (const char* t : {"h4f3", "c4d5", "c4b5", "a4b5", "h4f5", "h1g1", "h1h2"})
        ASSERT_TRUE(all.count(t)) << t;
    // Winning before equal captures; losing ones (exchange test) below the killer but above every
    // quiet move.
    EXPECT_GT(all["c4d5"], all["c4b5"]);
    EXPECT_GT(all["c4b5"], all["h1g1"]);
    EXPECT_EQ(all["h4f3"], all["a4b5"]);
    EXPECT_LT(all["h4f3"], all["h1g1"]);
    EXPECT_GT(all["h4f3"], all["h1h2"]);
    EXPECT_GT(all["h1h2"], all["h4f5"]);
    // GenerateCaptures keys plainly, by victim and then the cheaper attacker, with no exchange
    // test; a recapture comes first.
    auto plain = keys(GenerateCaptures(b.Root(), b.moves, b.history, 0, killer));
    EXPECT_EQ(plain.count("h4f5"), 0u);
    EXPECT_GT(plain["h4f3"], plain["a4b5"]) << "the knight before the queen";
    EXPECT_GT(plain["c4d5"], plain["c4b5"]) << "the knight before a pawn";
    b.Root().lastMove = EncodeMove(Sq("e4"), Sq("f3"));
    auto recapture = keys(GenerateCaptures(b.Root(), b.moves, b.history, 0, killer));
    EXPECT_GT(recapture["h4f3"], plain["h4f3"]);
    EXPECT_EQ(recapture["a4b5"], plain["a4b5"]);
    // GenerateAll: the recapture bonus does not save a losing capture, and raises a good one.
    EXPECT_EQ(keys(GenerateAll(b.Root(), b.moves, b.history, 0, killer))["h4f3"], all["h4f3"]);
    b.Root().lastMove = EncodeMove(Sq("e6"), Sq("d5"));
    EXPECT_GT(keys(GenerateAll(b.Root(), b.moves, b.history, 0, killer))["c4d5"], all["c4d5"]);
}

TEST(Generate, QuietKeysFromHistoryAndKillers) {
    Board b;
    for (int i = 0; i < 255; ++i) b.history.Record(Sq("e4"), Sq("e2"));
    for (int i = 0; i < 9; ++i) b.history.Record(Sq("d4"), Sq("d2"));
    for (int i = 0; i < 255; ++i) b.history.Record(Sq("h3"), Sq("h2"));
    MoveList list =
        GenerateAll(b.Root(), b.moves, b.history, 0, Short("e2", "e4"), Short("g1", "f3"));
    const auto key = [&](const char* t) { return KeyOf(*Find(list, t)); };
    // Killers above any history, the first above the second; history by its count.
    EXPECT_GT(key("e2e4"), key("g1f3"));
    EXPECT_GT(key("g1f3"), key("h2h3"));
    EXPECT_GT(key("h2h3"), key("d2d4"));
    EXPECT_GT(key("d2d4"), key("a2a3"));
    EXPECT_EQ(key("a2a3"), 0u) << "no history";
    // Picking: killers first, then by history, ties by the whole word.
    Move* end = list.end;
    EXPECT_EQ(MoveText(PickBest(list.begin, end)), "e2e4");
    EXPECT_EQ(MoveText(PickBest(list.begin, end)), "g1f3");
    EXPECT_EQ(MoveText(PickBest(list.begin, end)), "h2h3");
    EXPECT_EQ(MoveText(PickBest(list.begin, end)), "d2d4");
    EXPECT_EQ(end - list.begin, 16);
}

TEST(History, WrapHalvesEveryEntry) {
    HistoryTable h;
    h.Record(Sq("a3"), Sq("a2"));
    h.Record(Sq("a3"), Sq("a2"));
    h.Record(Sq("a3"), Sq("a2"));
    for (int i = 0; i < 255; ++i) h.Record(Sq("e4"), Sq("e2"));
    EXPECT_EQ(h.At(Sq("e4"), Sq("e2")), 255);
    h.Record(Sq("e4"), Sq("e2"));
    EXPECT_EQ(h.At(Sq("e4"), Sq("e2")), 128);
    EXPECT_EQ(h.At(Sq("a3"), Sq("a2")), 1);
}

TEST(Evasions, DoubleCheckGivesOnlyKingMoves) {
    // Rook on e8 and knight on d3 both check the king on e1.
    Board b("4r1k1/8/8/8/8/3n4/8/R3K3 w - - 0 1");
    ASSERT_EQ(b.Root().checker, DOUBLE_CHECK);
    MoveList list = GenerateEvasions(b.Root(), b.moves, b.history);
    for (Move* m = list.begin; m < list.end; ++m) EXPECT_EQ(FromOf(*m), Sq("e1")) << MoveText(*m);
    EXPECT_NE(Find(list, "e1e2"), nullptr) << "still attacked, rejected later";
    EXPECT_EQ(list.size(), 5);
}

TEST(Evasions, RookCheckAlongFile) {
    // Rook e5 checks the king on e1 from four squares away.
    Board b("6k1/8/8/4r3/3P3R/2N5/8/2B1K3 w - - 0 1");
    ASSERT_EQ(b.Root().checker, Sq("e5"));
    std::vector<std::string> got = Texts(GenerateEvasions(b.Root(), b.moves, b.history));
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected = {"c1e3", "c3e2", "c3e4", "d4e5", "e1d1",
                                         "e1d2", "e1f1", "e1f2", "h4e4"};
    EXPECT_EQ(got, expected);
}

TEST(Evasions, PawnTakingTheCheckerOnTheLastRankMayUnderpromote) {
    Board b("3rk3/2P5/8/8/8/8/8/3K4 w - - 0 1");
    ASSERT_EQ(b.Root().checker, Sq("d8"));
    MoveList list = GenerateEvasions(b.Root(), b.moves, b.history);
    for (const char* t : {"c7d8q", "c7d8r", "c7d8b", "c7d8n"})
        EXPECT_NE(Find(list, t), nullptr) << t;
}

TEST(EnPassant, GeneratedAndValidatedOnlyAfterTheDoublePush) {
    Board b("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
    Position& after = MakeNext(b.Root(), EncodeMove(Sq("d7"), Sq("d5"), DOUBLE_PUSH));
    ASSERT_FALSE(LeftKingInCheck(after));
    EXPECT_TRUE(after.state & EN_PASSANT_POSSIBLE);
    MoveList list = GenerateAll(after, b.moves, b.history);
    ASSERT_NE(Find(list, "e5d6"), nullptr);
    EXPECT_EQ(KindOf(*Find(list, "e5d6")), EN_PASSANT);
    EXPECT_EQ(ValidateMove(after, Short("e5", "d6")), EncodeMove(Sq("e5"), Sq("d6"), EN_PASSANT));
    Position& kingMove = MakeNext(after, EncodeMove(Sq("e1"), Sq("f1")));
    Position& reply = MakeNext(kingMove, EncodeMove(Sq("e8"), Sq("f8")));
    EXPECT_EQ(ValidateMove(reply, Short("e5", "d6")), 0u);
    EXPECT_EQ(Find(GenerateAll(reply, b.moves, b.history), "e5d6"), nullptr);
}

TEST(EnPassant, ValidatedAfterAPushTheSearchMarkedUncounted) {
    // d7-d5 runs into the knight on c3, so the search's losing-move test marks the push
    // uncounted; e5xd6, stored as a hash move, must still be accepted, or the node searches
    // it neither as the hash move nor from the generator, which leaves the hash move out.
    Board b("4k3/3p4/8/4P3/8/2N5/8/4K3 b - - 0 1");
    Position& after = MakeNext(b.Root(), EncodeMove(Sq("d7"), Sq("d5"), DOUBLE_PUSH));
    ASSERT_TRUE(SeeLoses(b.Root(), after.lastMove));
    after.lastMove |= search::UNCOUNTED_MARK;
    EXPECT_EQ(ValidateMove(after, Short("e5", "d6")), EncodeMove(Sq("e5"), Sq("d6"), EN_PASSANT));
}

TEST(Castling, CrossingSquareAttackedIsNotGenerated) {
    // The bishop on h3 covers f1: no short castling. The rook on c8 covers c1, not d1:
    // long castling is generated and then rejected.
    Board b("2r1k3/8/8/8/8/7b/8/R3K2R w KQ - 0 1");
    MoveList list = GenerateAll(b.Root(), b.moves, b.history);
    EXPECT_EQ(Find(list, "e1g1"), nullptr);
    const Move* longCastle = Find(list, "e1c1");
    ASSERT_NE(longCastle, nullptr);
    EXPECT_EQ(KindOf(*longCastle), CASTLING);
    EXPECT_TRUE(LeftKingInCheck(MakeNext(b.Root(), *longCastle)));
    EXPECT_EQ(ValidateMove(b.Root(), Short("e1", "g1")), 0u);
    EXPECT_EQ(ValidateMove(b.Root(), Short("e1", "c1")), EncodeMove(Sq("e1"), Sq("c1"), CASTLING));
}

TEST(Validate, PatternsAndBlockers) {
    Board b("r3k2r/8/8/3p4/8/2N5/PP3PPP/R3K2R w KQkq - 0 1");
    struct Case {
        const char* from;
        const char* to;
        Move expected;
    } cases[] = {
        {"a2", "a4", EncodeMove(Sq("a2"), Sq("a4"), DOUBLE_PUSH)},
        {"a2", "a3", EncodeMove(Sq("a2"), Sq("a3"))},
        {"a2", "b3", 0},  // diagonal step without a capture or en passant
        {"c3", "d5", EncodeMove(Sq("c3"), Sq("d5"))},
        {"c3", "c4", 0},
        {"a1", "a8", 0},  // blocked by the a2 pawn
        {"a1", "d1", EncodeMove(Sq("a1"), Sq("d1"))},
        {"e1", "g1", EncodeMove(Sq("e1"), Sq("g1"), CASTLING)},
        {"e1", "e3", 0},
        {"d5", "d4", 0},  // not our man
        {"e4", "e5", 0},  // empty from-square
        {"h1", "h2", 0},  // own man on the target
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateMove(b.Root(), Short(c.from, c.to)), c.expected) << c.from << c.to;
    // A stored word from elsewhere: squares out of range, or from = to.
    for (ShortMove junk : {ShortMove(0xFFFF), ShortMove(0x4040), ShortMove(0x2020), ShortMove(0)})
        EXPECT_EQ(ValidateMove(b.Root(), junk), 0u) << junk;
}

TEST(See, QuietMovesOntoGuardedSquares) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        bool loses;
    } cases[] = {
        {"4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1", "c3", "e4", true},     // pawn d5 guards e4
        {"4k3/8/8/8/6n1/8/4PP2/4K3 w - - 0 1", "e2", "e3", false},   // knight g4, pawn f2
        {"4k3/8/8/8/6n1/8/4P3/4K3 w - - 0 1", "e2", "e3", true},     // no defender
        {"4k3/8/8/3p4/8/2N5/8/4K3 w - - 0 1", "c3", "d5", false},    // knight takes a pawn
        {"4k3/2p5/3p4/8/8/8/3R4/3RK3 w - - 0 1", "d2", "d6", true},  // rook for a pawn
        {"3rk3/8/3p4/8/8/8/3R4/3RK3 w - - 0 1", "d2", "d6", false},  // rook x-ray behind
    };
    for (const Case& c : cases) {
        Board b(c.fen);
        EXPECT_EQ(SeeLoses(b.Root(), EncodeMove(Sq(c.from), Sq(c.to))), c.loses)
            << c.fen << " " << c.from << c.to;
    }
}

}  // namespace
}  // namespace zuva::board
