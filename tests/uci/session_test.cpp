/*
 * Drives a whole UCI Session with text commands against a fake engine and checks both sides: what
 * the GUI reads in the captured output and what the engine was asked to do. The fake counts the
 * commands it gets and keeps the search orders, options and hash sizes. Output can arrive after
 * Handle has returned, so the tests wait for a text with a time limit, and take a mark of the
 * output's size first when an earlier search may have written the same text. Short sleeps give
 * unwanted output time to appear.
 */
#include "uci/session.h"

#include <gtest/gtest.h>

#include <ostream>

#include "session_rig.h"

namespace zuva::uci {
namespace {

using testing::FakeEngine;
using testing::Hm;
using testing::SharedOutput;

// The mark is a size of the output taken earlier. Without it a second search's "bestmove" would be
// found at once in the answer to the first.
struct Rig : testing::SessionRig {
    // True when `part` appears in the output written after `mark`.
    bool Shows(const std::string& part, std::size_t mark = 0, int timeoutMs = 2000) {
        return buffer.WaitFor(part, timeoutMs, mark);
    }
};

TEST(Session, AnswersUciWithIdEnglishOptionNamesAndUciok) {
    Rig r;
    r.Send({"uci"});
    std::string text = r.buffer.Text();
    EXPECT_NE(text.find("id name Zuva Vornel 10\n"), std::string::npos);
    EXPECT_NE(text.find("id author Test Author\n"), std::string::npos);
    EXPECT_NE(text.find("option name Threads type spin default 1 min 1 max 2\n"),
              std::string::npos);
    EXPECT_NE(text.find("option name Contempt value type spin default 0 min -200 max 200\n"),
              std::string::npos);
    EXPECT_EQ(text.find("Anzahl"), std::string::npos);
    // "uciok\n" is six characters long, so this holds only if it is the last thing written.
    EXPECT_EQ(text.rfind("uciok\n"), text.size() - 6);
}

TEST(Session, InitialisesOnceWithTheChosenHashThenResizes) {
    Rig r;
    // The hash size is set before the first isready, so the engine starts with 32 MB at once and
    // needs no resize for it.
    r.Send({"setoption name Hash value 32", "isready"});
    ASSERT_TRUE(r.Shows("readyok"));
    r.Send({"isready", "setoption name Hash value 8", "isready"});
    EXPECT_EQ(r.engine.Count("init"), 1);
    EXPECT_EQ(r.engine.Count("memory"), 1);
    // Sizes reach the engine in kilobytes. The second isready started nothing again, and the later
    // change to 8 MB went out as one memory command.
    EXPECT_EQ(r.engine.hashSizes, (std::vector<std::int64_t>{32 * 1024, 8 * 1024}));
}

TEST(Session, RetriesInitialisationWithLessHashWhenAllocationFails) {
    FakeEngine engine;
    engine.failFirstInit = true;
    SharedOutput buffer;
    std::ostream out(&buffer);
    Session s(engine, out);
    s.Handle("setoption name Hash value 2000");
    s.Handle("isready");
    EXPECT_TRUE(buffer.WaitFor("readyok"));
    // The second attempt does not creep down from 2000 MB but goes straight to 16 MB, and readyok
    // still follows.
    EXPECT_EQ(engine.hashSizes, (std::vector<std::int64_t>{2000 * 1024, 16 * 1024}));
    EXPECT_NE(buffer.Text().find("could not allocate"), std::string::npos);
}

TEST(Session, SendsModuleOptionsUnderTheDescriptorsName) {
    Rig r;
    r.Send({"setoption name Threads value 1", "setoption name Contempt value value 25"});
    // Module options go to the engine as soon as they are set, without waiting for isready, and
    // one at a time.
    ASSERT_EQ(r.engine.optionSets.size(), 2u);
    EXPECT_EQ(r.engine.optionSets[0][0].name, "Anzahl Prozessoren");
    EXPECT_EQ(r.engine.optionSets[0][0].value, 1);
    EXPECT_EQ(r.engine.optionSets[1][0].name, "Remiswert");
    EXPECT_EQ(r.engine.optionSets[1][0].value, 25);
    r.Send({"ucinewgame", "setoption name Clear Hash"});
    EXPECT_EQ(r.engine.Count("newgame"), 0);  // nothing to clear before initialisation
    r.Send({"isready", "ucinewgame", "setoption name Clear Hash"});
    // One from ucinewgame and one from Clear Hash: both reach the engine as the same command.
    EXPECT_EQ(r.engine.Count("newgame"), 2);
}

// The module starts with one thread a processor; zuva offers one and tells the module so
// once it is initialised.
TEST(Session, TellsTheModuleItsOneThreadOnceInitialised) {
    FakeEngine engine;
    // With a module default of 2 the offered default of 1 differs from what the module would use,
    // so the session has to send the value.
    engine.threadsDefault = 2;
    SharedOutput buffer;
    std::ostream out(&buffer);
    Session s(engine, out);
    s.Handle("uci");
    EXPECT_NE(buffer.Text().find("option name Threads type spin default 1 min 1 max 2\n"),
              std::string::npos);
    // Listing the options must not send anything yet; the thread count follows with the
    // initialisation that isready brings about.
    EXPECT_TRUE(engine.optionSets.empty());
    s.Handle("isready");
    ASSERT_TRUE(buffer.WaitFor("readyok"));
    ASSERT_EQ(engine.optionSets.size(), 1u);
    ASSERT_EQ(engine.optionSets[0].size(), 1u);
    EXPECT_EQ(engine.optionSets[0][0].name, "Anzahl Prozessoren");
    EXPECT_EQ(engine.optionSets[0][0].value, 1);
}

TEST(Session, SendsBasePositionAndGameMovesWithTheirWireFlags) {
    Rig r;
    // The line must be legal after the six moves below, or it would not become the best move.
    // White has castled, so the rook on f1 can take the new queen on a1.
    r.engine.pv = {Hm("f1a1")};
    // Castling both ways, a double push, an en passant capture and a promotion with capture.
    r.Send(
        {"position fen r3k2r/8/8/8/2p5/8/1p1P4/R3K2R w KQkq - 0 1 moves e1g1 e8c8 d2d4 c4d3 "
         "g1g2 b2a1q",
         "go depth 3"});
    ASSERT_TRUE(r.Shows("bestmove f1a1"));
    ASSERT_EQ(r.engine.searches.size(), 1u);
    const SearchOrder& o = r.engine.searches[0];
    // The order carries the position of the FEN, not the one after the moves: the king is still on
    // e1 and the pawn on b2. The moves travel beside it in gameMoves.
    EXPECT_TRUE(o.setUp);
    EXPECT_EQ(o.sideToMove, 0);
    // All four castling rights are present, one bit for each: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(o.castling, 15);
    EXPECT_EQ(o.epSquare, 0);
    EXPECT_EQ(o.halfmoveClock, 0);
    // Squares are numbered file by file, index = file * 8 + rank, both from 0. So e1 is 4 * 8 + 0
    // = 32, e8 is 39 and b2 is 1 * 8 + 1 = 9.
    EXPECT_EQ(o.board[0], host::HOST_ROOK);                      // a1
    EXPECT_EQ(o.board[32], host::HOST_KING);                     // e1
    EXPECT_EQ(o.board[39], host::HOST_KING | host::HOST_BLACK);  // e8
    EXPECT_EQ(o.board[9], host::HOST_PAWN | host::HOST_BLACK);   // b2
    EXPECT_EQ(o.board[63], host::HOST_ROOK | host::HOST_BLACK);  // h8
    EXPECT_EQ(o.mode, host::MODE_DEPTH);
    EXPECT_EQ(o.fixedDepth, 3);
    struct Expect {
        const char* move;
        std::uint8_t flags, promotion;
    } expected[] = {{"e1g1", host::MOVE_FLAG_CASTLING_ANY_SIDE, 0},
                    {"e8c8", host::MOVE_FLAG_CASTLING_ANY_SIDE, 0},
                    {"d2d4", host::MOVE_FLAG_DOUBLE_PUSH, 0},
                    {"c4d3", host::MOVE_FLAG_EN_PASSANT, 0},
                    {"g1g2", 0, 0},
                    {"b2a1", host::MOVE_FLAG_PROMOTION, host::HOST_QUEEN}};
    ASSERT_EQ(o.gameMoves.size(), 6u);
    // The flags come from the session's reading of the position, since the command's text does not
    // tell a double push or an en passant capture from a plain pawn move. g1g2 shows that an
    // ordinary move gets none.
    for (std::size_t i = 0; i < 6; ++i) {
        host::WireMove want = Hm(expected[i].move);
        want.flags = expected[i].flags;
        want.promotionPiece = expected[i].promotion;
        EXPECT_EQ(o.gameMoves[i], want) << expected[i].move;
    }
    // The FEN's halfmove clock goes with the base position.
    r.Send({"position fen 4k3/8/8/8/8/8/8/4K2R w K - 37 60 moves h1h2", "go depth 3"});
    ASSERT_EQ(r.engine.searches.size(), 2u);
    EXPECT_EQ(r.engine.searches[1].halfmoveClock, 37);
}

TEST(Session, ReportsBecomeInfoLinesAndBestMoveWithPonder) {
    Rig r;
    r.Send({"position startpos", "go wtime 1000 btime 1000"});
    ASSERT_TRUE(r.Shows("bestmove e2e4 ponder e7e5\n"));
    std::string text = r.buffer.Text();
    // The first report has no score yet, so its line ends after the depths.
    EXPECT_NE(text.find("info depth 1 seldepth 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("info depth 1 seldepth 3 score cp 31 nodes 2000 nps 500000 tbhits 0 "
                        "time 4 pv e2e4 e7e5\n"),
              std::string::npos)
        << text;
    const SearchOrder& o = r.engine.searches[0];
    EXPECT_FALSE(o.setUp);
    EXPECT_EQ(o.mode, host::MODE_CLOCK);
    // 1000 ms less 10 ms is 990 ms, or 99 centiseconds.
    EXPECT_EQ(o.remaining, 99);  // less the default move overhead of 10 ms
}

TEST(Session, ALineRepeatedByTheFinalReportsIsSaidOnce) {
    Rig r;
    r.Send({"position startpos", "go infinite"});
    ASSERT_TRUE(r.Shows(" pv e2e4 e7e5\n"));
    // The same content as the line already shown, so the session has to recognise it as a repeat.
    Report line = r.engine.ScriptedLine();
    Report count;
    count.kind = Report::Kind::Count;
    count.nodes = 3500;
    r.engine.PushBatch({count});
    r.engine.PushBatch({line});  // as the engine ends a short search: the same line again
    line.line.nodes = 4000;      // a line that differs is said
    r.engine.PushBatch({line});
    // This line was pushed last, so once it shows, the count and the repeated line before it have
    // been dealt with and their number can be checked.
    ASSERT_TRUE(r.Shows("nodes 4000 "));
    r.Send({"stop"});
    ASSERT_TRUE(r.Shows("bestmove e2e4 ponder e7e5"));
    const std::string text = r.buffer.Text();
    std::size_t lines = 0;
    // Counts the places where the first line's node count occurs. The count report of 3500 came
    // between the two copies, and the repeat must still be held back.
    for (std::size_t at = text.find(" nodes 2000 "); at != std::string::npos;
         at = text.find(" nodes 2000 ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << text;
    EXPECT_NE(text.find("info nodes 3500 "), std::string::npos) << text;
}

TEST(Session, HoldsBestMoveInInfiniteAndPonderSearches) {
    Rig r;
    r.Send({"position startpos", "go infinite"});
    // Time for the engine's line to arrive, so that a best move given too early would be seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(r.buffer.Text().find("bestmove"), std::string::npos);
    r.Send({"stop"});
    ASSERT_TRUE(r.Shows("bestmove e2e4 ponder e7e5"));

    std::size_t mark = r.buffer.size();
    r.Send({"position startpos moves e2e4", "go ponder wtime 1000 btime 2000"});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The clock runs in this mode, but while pondering the best move has to wait for ponderhit.
    EXPECT_EQ(r.buffer.Text().find("bestmove", mark), std::string::npos);
    r.Send({"ponderhit"});
    EXPECT_TRUE(r.Shows("bestmove", mark));
    EXPECT_EQ(r.engine.searches[1].ponder, 1);
    // After e2e4 it is Black's turn: 2000 ms less 10 ms is 1990 ms, or 199 centiseconds.
    EXPECT_EQ(r.engine.searches[1].remaining, 199);  // Black's clock, less the overhead
}

TEST(Session, MovetimeIsStoppedByTheFrontEnd) {
    Rig r;
    auto start = std::chrono::steady_clock::now();
    r.Send({"go movetime 60"});
    ASSERT_TRUE(r.Shows("bestmove e2e4"));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    // A margin of 5 ms below the 60 ms asked for allows for coarse timers.
    EXPECT_GE(ms, 55);
    EXPECT_EQ(r.engine.Count("stop"), 1);
    // The engine is told to search without end, so the one stop counted above is what ended it.
    EXPECT_EQ(r.engine.searches[0].mode, host::MODE_INFINITE);
}

TEST(Session, NodeLimitIsStoppedByTheFrontEndOnceReported) {
    Rig r;  // the fake engine reports 2000 nodes with its line, then analyses until stopped
    r.Send({"go nodes 1500"});
    ASSERT_TRUE(r.Shows("bestmove e2e4"));
    // The reported 2000 nodes are past the limit of 1500, which makes the session send the stop
    // itself.
    EXPECT_EQ(r.engine.Count("stop"), 1);
    EXPECT_EQ(r.engine.searches[0].mode, host::MODE_INFINITE);

    std::size_t mark = r.buffer.size();
    r.Send({"go nodes 100000"});  // not reached: the search goes on until a stop
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(r.buffer.Text().find("bestmove", mark), std::string::npos);
    r.Send({"stop"});
    EXPECT_TRUE(r.Shows("bestmove e2e4", mark));
    EXPECT_EQ(r.buffer.Text().find("not supported"), std::string::npos);

    mark = r.buffer.size();
    r.Send({"go ponder nodes 1500 wtime 1000 btime 1000"});  // pondering: the limit waits
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The counter runs over the whole test: one stop for the first node limit and one for the stop
    // command. A third here would mean that the limit had cut the pondering short.
    EXPECT_EQ(r.engine.Count("stop"), 2);
    r.Send({"ponderhit"});
    EXPECT_TRUE(r.Shows("bestmove", mark));
}

TEST(Session, NoLegalMoveAnswersNullMoveWithoutSearching) {
    Rig r;
    r.Send({"position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "go depth 5"});  // mated
    ASSERT_TRUE(r.Shows("bestmove 0000"));
    r.Send({"position fen 7k/8/6QK/8/8/8/8/8 b - - 0 1", "go infinite"});  // stalemate
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    r.Send({"stop"});
    // The two answers must stand directly one after the other, with nothing written for the second
    // position in between.
    EXPECT_TRUE(r.Shows("bestmove 0000\nbestmove 0000"));
    // Mate and stalemate are found by the session's own rules, so the engine does not even get an
    // order.
    EXPECT_EQ(r.engine.Count("search"), 0);
}

TEST(Session, IllegalOrMissingLinesNeverReachBestMove) {
    Rig r;
    r.engine.pv = {Hm("e2e5")};  // not a legal move
    r.Send({"go depth 2"});
    ASSERT_TRUE(r.Shows("bestmove "));
    // With no usable line left, the session says so and answers with a move of its own choice.
    EXPECT_TRUE(r.Shows("no line was reported"));
    std::string text = r.buffer.Text();
    // "bestmove " is nine characters long, and the four after it are the move.
    std::string best = text.substr(text.find("bestmove ") + 9, 4);
    EXPECT_NE(best, "e2e5");
    EXPECT_EQ(text.find(" pv e2e5"), std::string::npos);
}

TEST(Session, MalformedInputIsNamedAndLeavesTheLastGoodState) {
    Rig r;
    // A position other than the initial one, so that a bad command that reset the board would be
    // noticed at the end.
    r.Send({"position startpos moves e2e4"});
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", "bad FEN"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "bad FEN"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkz - 0 1", "bad FEN"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1", "bad FEN"},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "bad FEN"},
        {"position fen", "bad FEN"},
        {"position startpos moves e2e4 e2e4", "bad move 'e2e4' (move 2 of the list): not legal"},
        {"position startpos moves e1g1", "not legal in this position"},
        {"position startpos moves e7e8q", "not legal in this position"},
        {"position startpos moves zz99", "not a move in long algebraic notation"},
        {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1x", "bad move"},
        {"position startpos moves e2e4q", "is no promotion"},
        {"position fen 8/4P3/8/8/8/8/k7/7K w - - 0 1 moves e7e8", "needs its promotion piece"},
        {"position startpos e2e4", "expected 'moves'"},
        {"position middlegame", "needs 'startpos'"},
        {"setoption name Hash value 0", "outside 1..2047"},
        {"setoption name Threads value 99", "outside 1..2"},
        {"setoption name Bogus value 1", "unknown option"},
        {"setoption Hash 16", "needs 'name"},
        {"go depth x", "depth needs a number"},
        {"go wtime", "go ignored"},
        {"stop", "no search is running"},
        {"ponderhit", "no ponder search"},
        {"xyzzy", "unknown command 'xyzzy'"},
        {"perft deep", "perft needs a depth"},
        {"\x01\x02\xff", "unknown command"},
    };
    for (const Case& c : cases) {
        std::size_t mark = r.buffer.size();
        // isready marks the end of the answer: once readyok shows, the text after the mark holds
        // what was said about the bad line. It also proves that the session still works after it.
        r.Send({c.line, "isready"});
        EXPECT_TRUE(r.Shows("readyok", mark)) << c.line;
        std::string said = r.buffer.Text().substr(mark);
        EXPECT_NE(said.find("info string"), std::string::npos) << c.line;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.line << " -> " << said;
    }
    // The position is still the last good one: 1. e4, Black to move.
    r.Send({"go depth 1"});
    ASSERT_TRUE(r.Shows("bestmove"));
    ASSERT_EQ(r.engine.searches.size(), 1u);  // "go depth x" was not run
    // One game move is e2e4 from the start of the test. The bad lists, some of which began with
    // legal moves, left nothing behind.
    EXPECT_EQ(r.engine.searches[0].gameMoves.size(), 1u);
}

TEST(Session, GoDuringASearchIsRefused) {
    Rig r;
    // isready comes first because ucinewgame is not passed on before initialisation. Without it
    // the count of 0 below would not show that the running search was the reason.
    r.Send({"isready", "go infinite", "go depth 3", "ucinewgame", "setoption name Hash value 8",
            "setoption name Clear Hash"});
    EXPECT_TRUE(r.Shows("a search is already running"));
    EXPECT_TRUE(r.Shows("ucinewgame ignored"));
    EXPECT_TRUE(r.Shows("Hash cannot change while a search runs"));
    EXPECT_TRUE(r.Shows("Clear Hash cannot change while a search runs"));
    EXPECT_EQ(r.engine.Count("newgame"), 0);
    EXPECT_EQ(r.engine.Count("memory"), 0);
    r.Send({"stop"});
    ASSERT_TRUE(r.Shows("bestmove"));
    // The second go was dropped and not queued to run after the stop.
    EXPECT_EQ(r.engine.Count("search"), 1);
}

TEST(Session, AnEngineThatNeverEndsItsSearchStillGetsABestMove) {
    FakeEngine engine;
    engine.ignoreStop = true;
    SharedOutput buffer;
    std::ostream out(&buffer);
    SessionTimeouts timeouts;
    // A short wait keeps the test quick; after it the session gives up on the engine and answers
    // from the line it already has.
    timeouts.stopMs = 100;
    Session s(engine, out, {}, timeouts);
    s.Handle("go infinite");
    s.Handle("stop");
    ASSERT_TRUE(buffer.WaitFor("bestmove e2e4"));
    EXPECT_NE(buffer.Text().find("did not end its search"), std::string::npos);
    // Its late end is not taken for the end of the next search.
    engine.FinishNow();
    engine.ignoreStop = false;
    std::size_t mark = buffer.size();
    // An infinite search holds its best move, so one that appears before the stop would give away
    // a mixed-up end.
    s.Handle("go infinite");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(buffer.Text().find("bestmove", mark), std::string::npos);
    s.Handle("stop");
    EXPECT_TRUE(buffer.WaitFor("bestmove", 2000, mark));
}

TEST(Session, QuitStopsTheSearchAndShutsTheEngineDown) {
    Rig r;
    r.Send({"isready", "go infinite"});
    // A false result from Handle tells the caller to stop reading commands. By then the running
    // search has been stopped and the engine shut down, so both can be counted without waiting.
    EXPECT_FALSE(r.session.Handle("quit"));
    EXPECT_EQ(r.engine.Count("stop"), 1);
    EXPECT_EQ(r.engine.Count("shutdown"), 1);
}

TEST(Session, QuitDoesNotWaitLongForAnEngineThatStoppedAnswering) {
    FakeEngine engine;
    SharedOutput buffer;
    std::ostream out(&buffer);
    SessionTimeouts timeouts;
    timeouts.quitMs = 200;
    Session s(engine, out, {}, timeouts);
    s.Handle("isready");
    ASSERT_TRUE(buffer.WaitFor("readyok"));
    // Switched off after readyok, so that the engine is initialised and falls silent later, in the
    // middle of its work.
    engine.answerCommands = false;
    engine.ignoreStop = true;
    s.Handle("go infinite");
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.Handle("quit"));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    // Well above the 200 ms set for quitting, to allow for a slow machine, yet low enough to catch
    // a wait for an answer that does not come.
    EXPECT_LT(ms, 1500);
    // The shutdown is asked for even though the engine has stopped answering.
    EXPECT_EQ(engine.Count("shutdown"), 1);
}

TEST(Session, MultiPvLinesAreNumbered) {
    Rig r;
    r.Send({"setoption name MultiPV value 2", "go infinite"});
    Report list;
    list.kind = Report::Kind::MultiPv;
    ReportLine a, b;
    a.moves = {Hm("d2d4")};
    a.scoreValue = 3;
    a.scoreKind = host::SCORE_MATE;  // mate in 3
    a.depth = b.depth = 4;
    b.moves = {Hm("c2c4")};
    b.scoreValue = -12;
    b.scoreKind = host::SCORE_CENTIPAWNS;
    // The place in the list gives the number: the first line becomes multipv 1 and the second
    // multipv 2.
    list.lines = {a, b};
    r.engine.PushBatch({list});
    // Waits for the second line of the list, so that the first should already be there when it is
    // checked.
    ASSERT_TRUE(r.Shows("multipv 2 score cp -12"));
    EXPECT_TRUE(
        r.Shows("info depth 4 multipv 1 score mate 3 nodes 0 nps 0 tbhits 0 time 0 pv d2d4"));
    r.engine.PushBatch({list});  // the final reports send the list again: said once
    r.Send({"stop"});
    // The best move comes from the first line of the newest list, not from the e2e4 line that the
    // fake engine reports by itself.
    EXPECT_TRUE(r.Shows("bestmove d2d4"));
    const std::string text = r.buffer.Text();
    // The first and the last occurrence are the same one, so the repeated list added nothing.
    EXPECT_EQ(text.find("multipv 2"), text.rfind("multipv 2")) << text;
    EXPECT_EQ(r.engine.searches[0].lines, 2);
}

}  // namespace
}  // namespace zuva::uci
