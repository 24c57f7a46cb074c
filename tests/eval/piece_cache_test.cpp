#include "eval/piece_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/history.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "tests/eval/eval_fixture.h"

namespace {

using namespace zuva::board;
using namespace zuva::eval;

struct Cache {
    std::vector<PieceSlot> memory;
    PieceCache view;
    explicit Cache(std::size_t slots) : memory(slots) {
        view = MakePieceCache(memory.data(), slots * sizeof(PieceSlot));
    }
};

// A probe hits only for what the pawn entry and the piece terms read: the men, the castling
// rights, the endgame bit and the scale factors handed in; the side to move and the en passant
// bit do not count.
TEST(PieceCache, HitsOnlyForTheSameInputs) {
    zuva::test::EvalBoard b;
    const Position base = b.Set("r3k2r/pp3ppp/2n1b3/3q4/3P4/2N1B3/PP3PPP/R2QK2R w KQkq - 0 1");
    Cache cache(64);
    const int scaleIn[2] = {140, 131};
    const CachedTerms kept{-1234, {150, 8}, -77, {120, 8}};
    StorePieceTerms(cache.view, base, scaleIn, kept);

    struct Case {
        const char* what;
        void (*change)(Position&, int scale[2]);
        bool hit;
    };
    const Case cases[] = {
        {"the same", [](Position&, int*) {}, true},
        {"other side to move", [](Position& p, int*) { p.side ^= 1; }, true},
        {"en passant bit", [](Position& p, int*) { p.state |= EN_PASSANT_POSSIBLE; }, true},
        {"one castling right less", [](Position& p, int*) { p.state &= ~WHITE_LONG; }, false},
        {"endgame bit", [](Position& p, int*) { p.state |= ENDGAME_PHASE; }, false},
        {"white's factor", [](Position&, int* s) { s[0] = 139; }, false},
        {"black's factor", [](Position&, int* s) { s[1] = 132; }, false},
        {"other men", [](Position& p, int*) { p.baseKey ^= PIECE_KEYS[WHITE_PAWN][20]; }, false},
        // A key shared by another occupancy, as a collision would be.
        {"other occupancy", [](Position& p, int*) { p.occupied ^= 1; }, false},
    };
    for (const Case& c : cases) {
        Position p = base;
        int scale[2] = {scaleIn[0], scaleIn[1]};
        c.change(p, scale);
        CachedTerms got{};
        ASSERT_EQ(ProbePieceCache(cache.view, p, scale, got), c.hit) << c.what;
        if (!c.hit) continue;
        EXPECT_EQ(got.pawnScore8, kept.pawnScore8);
        EXPECT_EQ(got.terms, kept.terms);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(got.pawnScale[side], kept.pawnScale[side]);
            EXPECT_EQ(got.pieceScale[side], kept.pieceScale[side]);
        }
    }

    CachedTerms got;
    ClearPieceCache(cache.view);
    EXPECT_FALSE(ProbePieceCache(cache.view, base, scaleIn, got)) << "cleared";
    CachedTerms large = kept;
    large.terms = 40000;
    StorePieceTerms(cache.view, base, scaleIn, large);  // does not fit: not kept
    EXPECT_FALSE(ProbePieceCache(cache.view, base, scaleIn, got)) << "too large to keep";
    EXPECT_FALSE(ProbePieceCache(PieceCache{}, base, scaleIn, got)) << "no cache";
}

// A slot keeps the two positions stored last: a third one pushes out the older.
TEST(PieceCache, KeepsTheTwoLatestOfASlot) {
    zuva::test::EvalBoard b;
    Position men[3];
    men[0] = b.Set("r3k2r/pp3ppp/2n1b3/3q4/3P4/2N1B3/PP3PPP/R2QK2R w KQkq - 0 1");
    Cache cache(64);
    for (int i = 1; i < 3; ++i) {  // keys apart above the index bits: the same slot
        men[i] = men[0];
        men[i].baseKey ^= std::uint64_t(i) << 20;
    }
    const int scaleIn[2] = {150, 150};
    auto store = [&](int i) {
        StorePieceTerms(cache.view, men[i], scaleIn, {i, {150, 150}, 10 * i, {150, 150}});
    };
    auto kept = [&](int i) {
        CachedTerms got{};
        return ProbePieceCache(cache.view, men[i], scaleIn, got) && got.terms == 10 * i &&
               got.pawnScore8 == i;
    };
    store(0);
    store(1);
    EXPECT_TRUE(kept(0));
    EXPECT_TRUE(kept(1));
    store(2);
    EXPECT_FALSE(kept(0));
    EXPECT_TRUE(kept(1));
    EXPECT_TRUE(kept(2));
}

std::vector<std::string> Fens(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(line.substr(0, line.find(';')));
    return out;
}

// The child after each move evaluated without the cache, then twice through it (the second time
// from it) with a small pawn table: with an open window, then with windows about its material
// and pawn terms, near the root and near the leaves, so that hits go through both lazy exits.
// Every field the evaluation leaves must agree. The child keeps its open evaluation, for its
// own children's lazy exits.
void ExpectSameEvaluation(EvalFrame& child, const EvalFrame& parent, PieceCache cache,
                          PawnTable pawns, const std::string& what) {
    EvalFrame open = child;
    Evaluate(open, parent, {}, {});
    std::vector<LazyBounds> windows{LazyBounds{}};
    for (const int term : {MATERIAL_TERM, PAWN_TERM})
        for (const int offset : {-4608, -4096, -600, -150, -1, 0, 1, 150, 600, 4096, 4608}) {
            const int alpha = open.evalTerms[term] + offset;
            windows.push_back({alpha, alpha + 1, 9, 2});
            windows.push_back({alpha, alpha + 1, 2, 9});
        }
    for (const LazyBounds& bounds : windows) {
        EvalFrame plain = child;
        const Evaluation want = Evaluate(plain, parent, bounds, {});
        for (int pass = 0; pass < 2; ++pass) {
            EvalFrame cached = child;
            const Evaluation got = Evaluate(cached, parent, bounds, pawns, cache);
            const std::string where = what + " window " + std::to_string(bounds.alpha) + " depth " +
                                      std::to_string(bounds.depth) + " pass " +
                                      std::to_string(pass);
            ASSERT_EQ(got.value, want.value) << where;
            ASSERT_EQ(got.outcome, want.outcome) << where;
            ASSERT_EQ(std::memcmp(cached.evalTerms, plain.evalTerms, sizeof plain.evalTerms), 0)
                << where;
            ASSERT_EQ(cached.marginIndex, plain.marginIndex) << where;
        }
    }
    std::memcpy(child.evalTerms, open.evalTerms, sizeof open.evalTerms);
    child.marginIndex = open.marginIndex;
}

// Random walks from the perft suite and the opening sample through a small cache, so that slots
// are overwritten all the time; each position also with its castling rights dropped and with
// its endgame bit turned over, which a cache keyed on the men alone would confuse.
TEST(PieceCache, EvaluationsAgreeWithTheTermsWorkedOut) {
    zuva::test::EvalBoard b;
    HistoryTable history;
    Cache cache(256);
    std::vector<PawnSlot> pawnMemory(64);
    const PawnTable pawns = MakePawnTable(pawnMemory.data(), pawnMemory.size() * sizeof(PawnSlot));
    std::vector<std::string> fens = Fens(ZUVA_TEST_DATA "/perft/perftsuite.epd");
    for (const std::string& fen : Fens(ZUVA_TEST_DATA "/openings-sample.epd")) fens.push_back(fen);
    ASSERT_GT(fens.size(), 400u);
    unsigned long long rng = 0x9E3779B97F4A7C15ull;
    int checked = 0;
    for (const std::string& fen : fens) {
        b.Set(fen);
        EvalFrame* f = &b.line[0];
        for (int ply = 0; ply < 6; ++ply) {
            Move buffer[MAX_MOVES];
            MoveList list = f->InCheck() ? GenerateEvasions(*f, buffer, history)
                                         : GenerateAll(*f, buffer, history);
            EvalFrame* next = nullptr;
            for (Move* m = list.begin; m < list.end && !next; ++m) {
                rng = rng * 6364136223846793005ull + 1442695040888963407ull;
                Move* pick = list.begin + (rng >> 33) % (list.end - m) + (m - list.begin);
                std::swap(*m, *pick);
                MakeMove(*f, *(f + 1), *m);
                if (!LeftKingInCheck(*(f + 1))) next = f + 1;
            }
            if (!next) break;
            const std::string what = fen + " then " + MoveText(next->lastMove);
            EvalFrame variant = *next;
            variant.state &= ~CASTLING_RIGHTS;
            ExpectSameEvaluation(variant, *f, cache.view, pawns, what + " without castling");
            variant = *next;
            variant.state ^= ENDGAME_PHASE;
            ExpectSameEvaluation(variant, *f, cache.view, pawns, what + " endgame bit turned");
            ExpectSameEvaluation(*next, *f, cache.view, pawns, what);
            if (testing::Test::HasFatalFailure()) return;
            ++checked;
            f = next;
        }
    }
    EXPECT_GT(checked, 2000);
}

}  // namespace
