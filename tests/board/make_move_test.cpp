/*
 * Checks MakeMove, the legality tests, ApplyGameMove, the perft counts and the EPD line parser
 * against fixed expectations and against values derived afresh. Play writes each child into the
 * next slot of the fixture's line, so the earlier positions stay readable for comparison. Tests
 * that need MakeMove's return value, or a move kind of their own, call it directly with a local
 * child. The suite sweeps read the perft files under ZUVA_TEST_DATA and fail when a file cannot be
 * read.
 */
#include "board/make_move.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/attacks.h"
#include "board/epd.h"
#include "board/material.h"
#include "board/perft.h"
#include "board_fixture.h"

namespace zuva::board {
namespace {

// Plays text moves through ValidateMove, checking each is legal.
Position& Play(Position& f, std::initializer_list<const char*> moves) {
    // Each child goes into the slot after p, so f has to lie in an array with a free slot behind
    // it for every move, such as Board::line. A second Play from the same position overwrites the
    // children of the first.
    Position* p = &f;
    for (const char* text : moves) {
        Move m = ValidateMove(*p, ShortMove(Sq(text) | Sq(text + 2) << 8));
        EXPECT_NE(m, 0u) << text;
        // In "a7b8q" the fifth character is q, whose index 0 in "qrbn" is added to PROMOTE_QUEEN,
        // so that string must keep the order of the promotion kinds. A four-character text has its
        // terminating zero at text[4] and gets no promotion.
        if (text[4]) m |= Move(PROMOTE_QUEEN + std::string("qrbn").find(text[4])) << KIND_SHIFT;
        MakeMove(*p, *(p + 1), m);
        ++p;
        // Legality is judged on the child: the move is made first, then the king of the side that
        // moved is tested.
        EXPECT_FALSE(LeftKingInCheck(*p)) << text;
    }
    return *p;
}

TEST(MakeMove, DoublePushScoreAndCounters) {
    Board b;
    Position& c = Play(b.Root(), {"e2e4"});
    // Both scores rest on the evaluation's constants and piece-square tables, so retuning those
    // means new numbers here.
    EXPECT_EQ(b.Root().materialScore, -11);
    EXPECT_EQ(c.materialScore, 45);
    // The kind still says double push, but no black pawn stands on d4 or f4 to take on e3, so the
    // flag stays off.
    EXPECT_FALSE(c.state & EN_PASSANT_POSSIBLE);
    EXPECT_EQ(KindOf(c.lastMove), DOUBLE_PUSH);
    EXPECT_EQ(c.halfmoveClock, 0);
    EXPECT_EQ(c.side, BLACK);
    // c is already the second slot of the line, so this child lands in the third and c remains
    // intact.
    Position& d = Play(c, {"g8f6"});
    EXPECT_EQ(d.halfmoveClock, 1);
    EXPECT_EQ(d.marginIndex, 2);
}

TEST(MakeMove, CastlingMovesTheRookAndClearsRights) {
    Board b("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // Castling is written as the king's move alone; the rook's step from h1 to f1 has to come from
    // MakeMove.
    Position& c = Play(b.Root(), {"e1g1"});
    EXPECT_EQ(c.board[Sq("g1")], WHITE_KING);
    EXPECT_EQ(c.board[Sq("f1")], WHITE_ROOK);
    EXPECT_EQ(c.board[Sq("h1")], EMPTY);
    // White loses both rights at once because the king moved, while black's are untouched until
    // its own king castles.
    EXPECT_EQ(c.state & CASTLING_RIGHTS, BLACK_SHORT | BLACK_LONG);
    EXPECT_EQ(c.kingSquare[WHITE], Sq("g1"));
    Position& d = Play(c, {"e8c8"});
    EXPECT_EQ(d.board[Sq("d8")], BLACK_ROOK);
    EXPECT_EQ(d.state & CASTLING_RIGHTS, 0);
}

TEST(MakeMove, CapturingACornerRookClearsItsCastlingRight) {
    // The right goes with the rook, so a later rook on h8 cannot castle with the king.
    Board b("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    Position& c = Play(b.Root(), {"h1h8"});
    // One move clears two rights: white's short one because the rook left h1, black's short one
    // because its rook on h8 was taken.
    EXPECT_EQ(c.state & CASTLING_RIGHTS, WHITE_LONG | BLACK_LONG);
}

TEST(MakeMove, EnPassantRemovesThePawn) {
    Board b("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    // The text names only two squares, so an empty d5 afterwards shows that the move was
    // recognised as en passant.
    Position& c = Play(b.Root(), {"e5d6"});
    EXPECT_EQ(c.board[Sq("d5")], EMPTY);
    EXPECT_EQ(c.board[Sq("d6")], WHITE_PAWN);
    EXPECT_EQ(c.halfmoveClock, 0);
    // The keys kept move by move are the keys of the board derived afresh.
    Position fresh = c;
    DeriveFromBoard(fresh);
    EXPECT_EQ(c.pawnKingKey, fresh.pawnKingKey);
    EXPECT_EQ(c.baseKey, fresh.baseKey);
    EXPECT_EQ(c.key, fresh.key);
    // Guards against a key that ignores pawns: the black pawn is gone and the white one has moved,
    // so the pawn key must differ from the root's.
    EXPECT_NE(c.pawnKingKey, b.Root().pawnKingKey);
    EXPECT_EQ(CountOf(c.signature, WHITE_PAWN), 1) << "one white pawn left";
    EXPECT_EQ(CountOf(c.signature, BLACK_PAWN), 0);
    Position child;
    // A pawn taking a pawn would otherwise count as an equal trade, but d6 was empty before the
    // move.
    EXPECT_FALSE(MakeMove(b.Root(), child, EncodeMove(Sq("e5"), Sq("d6"), EN_PASSANT)).equalTrade)
        << "the pawn taken is not on the square moved to";
}

TEST(MakeMove, PromotionWithCaptureAdjustsPhaseAndMaterial) {
    Board b("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    Position& r = b.Root();
    // The rook alone makes up the 6, as pawns add nothing. After the move the phase is 6 + 12 - 6
    // = 12, which still belongs to the endgame.
    ASSERT_EQ(PhaseOf(r.signature), 6u);
    ASSERT_TRUE(r.state & ENDGAME_PHASE);
    Position& c = Play(r, {"a7b8q"});
    EXPECT_EQ(KindOf(c.lastMove), PROMOTE_QUEEN);
    EXPECT_EQ(PhaseOf(c.signature), 12u) << "+12 for the queen, -6 for the rook";
    EXPECT_TRUE(c.state & ENDGAME_PHASE);
    EXPECT_EQ(KeySumOf(c.signature), 17) << "a white queen alone";
    EXPECT_EQ(c.board[Sq("b8")], WHITE_QUEEN);
    // The material kept move by move is the material of the board derived afresh; white's
    // view, which gained the queen for the pawn and took the rook.
    Position fresh = c;
    DeriveFromBoard(fresh);
    EXPECT_EQ(c.materialScore, fresh.materialScore);
    // Seen from white: the queen appears on b8, the pawn disappears from a7, and the captured
    // rook's value on b8 is added because black loses it.
    const std::int32_t gain = PIECE_VALUE[WHITE_QUEEN] + PieceSquareTable[WHITE_QUEEN][Sq("b8")] -
                              PIECE_VALUE[WHITE_PAWN] - PieceSquareTable[WHITE_PAWN][Sq("a7")] +
                              PIECE_VALUE[BLACK_ROOK] + PieceSquareTable[BLACK_ROOK][Sq("b8")];
    // materialScore is the view of the side that has just moved, less TEMPO. Adding TEMPO back
    // gives the bare balance; the root's is black's view, so its negation is white's, and the
    // difference is what white gained by the move.
    EXPECT_EQ(c.materialScore + TEMPO - -(r.materialScore + TEMPO), gain);
    // A kind-0 push to the last rank becomes a queen promotion.
    Board p("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    Position q;
    EXPECT_TRUE(MakeMove(p.Root(), q, EncodeMove(Sq("a7"), Sq("a8"))).promotion);
    EXPECT_EQ(q.board[Sq("a8")], WHITE_QUEEN);
    EXPECT_EQ(KindOf(q.lastMove), PROMOTE_QUEEN);
}

TEST(MakeMove, CapturesByAManOfTheVictimsClassAreEqualTrades) {
    const struct {
        const char* fen;
        Move move;
        bool equal;
    } cases[] = {
        {"3rk3/8/3b4/8/4N3/8/8/4K3 w - - 0 1", EncodeMove(Sq("e4"), Sq("d6")), true},  // NxB
        {"3rk3/8/3N4/8/8/8/8/4K3 b - - 0 1", EncodeMove(Sq("d8"), Sq("d6")), false},   // RxN
        {"3rk3/8/3N4/8/8/8/8/4K3 b - - 0 1", EncodeMove(Sq("e8"), Sq("e7")), false},   // no capture
    };
    for (const auto& c : cases) {
        Board b(c.fen);
        Position child;
        // equalTrade is part of MakeMove's return value, which Play drops, so the encoded move
        // goes to MakeMove directly.
        EXPECT_EQ(MakeMove(b.Root(), child, c.move).equalTrade, c.equal) << c.fen;
    }
}

TEST(MakeMove, PassedPawnPushInTheEndgameIsMarked) {
    struct Case {
        const char* fen;
        const char* move;
        bool marked;
    } cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", true},
        {"4k3/3p4/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", false},  // d7 guards the path
        {"4k3/8/3p4/8/8/8/4P3/4K3 w - - 0 1", "e2e3", false},  // d6 is three ranks ahead
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e3", true},   // d4 is only one rank ahead
        {"r3k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", "e2e4", true},   // phase 12: still the endgame
        {"rnbqkbnr/8/8/8/8/8/4P3/RNBQKBNR w - - 0 1", "e2e4", false},  // not the endgame
    };
    // Rank distances count from the square moved to: after e2e3 a pawn on d6 is three ranks ahead
    // and prevents the mark, while one on d4 is one rank ahead and does not. Two rooks give phase
    // 6 + 6 = 12, still low enough for the mark.
    for (const Case& c : cases) {
        Board b(c.fen);
        Position& child = Play(b.Root(), {c.move});
        EXPECT_EQ((child.lastMove & PASSED_PAWN_PUSH) != 0, c.marked) << c.fen;
        // The margin index is compared only for marked pushes; for the others the test says
        // nothing about it.
        if (c.marked) {
            EXPECT_EQ(child.marginIndex, 32) << c.fen;
        }
    }
}

TEST(MakeMove, CheckInformation) {
    struct Case {
        const char* fen;
        const char* move;
        std::uint8_t checker;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", std::uint8_t(Sq("a8"))},
        {"4k3/8/8/8/8/8/R7/3NK3 w - - 0 1", "d1f2", NO_CHECKER},
        // Knight steps off the e-file with check: rook and knight both check.
        {"4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1", "e4d6", DOUBLE_CHECK},
    };
    // checker holds the square of a single checking man, or one of two special values. After e4d6
    // the knight attacks e8 and also opens the e-file for the rook on e1, so no single square
    // would describe the check.
    for (const Case& c : cases) {
        Board b(c.fen);
        Position& child = Play(b.Root(), {c.move});
        EXPECT_EQ(child.checker, c.checker) << c.fen;
    }
}

TEST(ApplyGameMove, PlaysValidMovesAndRejectsOthers) {
    Board b;
    RootState& root = b.root;
    std::uint64_t startKey = root.position.key;
    EXPECT_TRUE(ApplyGameMove(root, EncodeMove(Sq("e2"), Sq("e4"))));
    EXPECT_EQ(root.position.side, BLACK);
    // The current position's key sits at the fixed index GAME_KEY_COUNT, with the key of the
    // position before it one place lower.
    EXPECT_EQ(root.keys[GAME_KEY_COUNT - 1], startKey);
    EXPECT_EQ(root.keys[GAME_KEY_COUNT], root.position.key);
    // The game record notes e3 although no black pawn can take there, unlike the position flag
    // tested in DoublePushScoreAndCounters.
    EXPECT_EQ(root.record.enPassant, Sq("e3"));
    EXPECT_EQ(root.gameMoveCount, 1u);
    // Two different refusals: a pawn cannot go from e7 to e4, and e2 has been empty since the
    // first move.
    EXPECT_FALSE(ApplyGameMove(root, EncodeMove(Sq("e7"), Sq("e4"))));
    EXPECT_FALSE(ApplyGameMove(root, EncodeMove(Sq("e2"), Sq("e3"))));
    EXPECT_TRUE(ApplyGameMove(root, EncodeMove(Sq("d7"), Sq("d5"))));
    // With the pawn gone from d7, the bishop checks the king on e8 along b5, c6 and d7, which sets
    // up the refusal below.
    EXPECT_TRUE(ApplyGameMove(root, EncodeMove(Sq("f1"), Sq("b5"))));
    // d5xe4 is valid but leaves the king in check: rejected, and the root stays.
    std::uint64_t before = root.position.key;
    EXPECT_FALSE(ApplyGameMove(root, EncodeMove(Sq("d5"), Sq("e4"))));
    EXPECT_EQ(root.position.key, before);
    // The three accepted moves count; the three refused ones left the counter alone.
    EXPECT_EQ(root.gameMoveCount, 3u);
    EXPECT_EQ(ToFen(root.position),
              "rnbqkbnr/ppp1pppp/8/1B1p4/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 1");
    // Under-promotion kind travels with the game move.
    Board p("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(ApplyGameMove(p.root, EncodeMove(Sq("a7"), Sq("a8"), PROMOTE_KNIGHT)));
    EXPECT_EQ(p.root.record.board[Sq("a8")], WHITE_KNIGHT);
}

// Depth-3 sweep of both suites: under ZUVA_CHECKS (debug and sanitizer builds) every move
// made is checked against a frame recomputed from its board.
TEST(Perft, SuitesToDepthThree) {
    for (const char* file : {"/perft/perftsuite.epd", "/perft/standard6.epd"}) {
        std::vector<PerftCase> cases;
        std::string error;
        ASSERT_TRUE(ReadPerftFile(std::string(ZUVA_TEST_DATA) + file, cases, error)) << error;
        // A file that parses to few or no cases would let the loop pass without testing anything.
        ASSERT_GT(cases.size(), 5u);
        for (const PerftCase& c : cases) {
            Board b(c.fen.c_str());
            // A case may list counts for greater depths too; those are skipped to keep the sweep
            // short.
            for (auto [depth, expected] : c.counts)
                if (depth <= 3) {
                    EXPECT_EQ(Perft(b.Root(), depth, b.history, PerftLeaves::Made), expected)
                        << c.fen;
                }
        }
    }
}

// Every move of every generator, also those that leave a check unanswered, in the trees of
// both suites to depth 2: the cheap legality test agrees with the full one.
void CompareLegalityTests(Position& f, const HistoryTable& h, int depth, int& compared) {
    using Generator =
        MoveList (*)(const Position&, Move*, const HistoryTable&, ShortMove, ShortMove, ShortMove);
    // The function returns void and counts through a reference because ASSERT_EQ leaves with a
    // plain return. Each level of the recursion has its own move buffer, so a deeper call cannot
    // overwrite the list its caller is still walking.
    Move moves[MAX_MOVES];
    for (Generator generate : {&GenerateAll, &GenerateCaptures, &GenerateQuietChecks,
                               &GeneratePawnPushesToSeventh, &GenerateEvasions}) {
        // The other generators also run on positions in check, and so supply the moves that leave
        // the check unanswered.
        if (generate == &GenerateEvasions && !f.InCheck()) continue;
        // A call through a function pointer cannot use default arguments, so the three ShortMoves
        // are written out as 0.
        MoveList list = generate(f, moves, h, 0, 0, 0);
        for (Move* m = list.begin; m < list.end; ++m) {
            Position& child = MakeNext(f, *m);
            // The cheap test is given the parent and the move besides the child, while the full
            // one judges the child alone; a difference prints the move and the parent's FEN.
            ASSERT_EQ(LeftKingInCheckAfter(f, child, *m), LeftKingInCheck(child))
                << MoveText(*m) << " in " << ToFen(f);
            ++compared;
        }
    }
    if (depth == 0) return;
    // The buffer can be reused because the comparisons above are finished. Moves that leave the
    // king in check were compared there, but the walk does not go below them.
    MoveList list = GenerateAll(f, moves, h);
    for (Move* m = list.begin; m < list.end; ++m) {
        Position& child = MakeNext(f, *m);
        if (!LeftKingInCheck(child)) CompareLegalityTests(child, h, depth - 1, compared);
    }
}

TEST(LeftKingInCheckAfter, AgreesWithTheFullTestOnTheSuites) {
    int compared = 0;
    for (const char* file : {"/perft/perftsuite.epd", "/perft/standard6.epd"}) {
        std::vector<PerftCase> cases;
        std::string error;
        ASSERT_TRUE(ReadPerftFile(std::string(ZUVA_TEST_DATA) + file, cases, error)) << error;
        for (const PerftCase& c : cases) {
            Board b(c.fen.c_str());
            CompareLegalityTests(b.Root(), b.history, 2, compared);
        }
    }
    // The lower bound catches a walk that ends early or generators that return next to nothing,
    // since agreement over few moves would prove little.
    EXPECT_GT(compared, 100000);
}

TEST(Epd, ErrorsNameTheField) {
    struct Case {
        const char* line;
        const char* field;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;D1 20 ;D2 400", nullptr},
        {"# comment", nullptr},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "counts"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;D1 x", "count"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;Dx 20", "depth"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;X1 20", "EPD field"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR q KQkq - 0 1 ;D1 20", "side to move"},
    };
    for (const Case& c : cases) {
        PerftCase out;
        std::string error;
        bool ok = ParsePerftLine(c.line, out, error);
        // A null field marks a line that must parse without error, which includes the comment
        // line; each other case must fail.
        EXPECT_EQ(ok, c.field == nullptr) << c.line;
        if (c.field) {
            // The error only has to contain the field's word, so the rest of the message may be
            // reworded freely.
            EXPECT_NE(error.find(c.field), std::string::npos) << c.line << " -> " << error;
        }
    }
}

}  // namespace
}  // namespace zuva::board
