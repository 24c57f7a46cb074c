// The evaluation gives, term group by term group, what it gave when tests/data/eval/traces.txt
// was recorded: every position one legal move from the suites' positions and along fixed
// pseudo-random walks from them, through the traced and the plain evaluation alike. A faster form
// of a term must leave every line of the file as it stands.
//
// After a deliberate change of the evaluation, rewrite the file:
//   ZUVA_RECORD_TRACES=tests/data/eval/traces.txt zuva_eval_tests --gtest_filter='*Recorded*'
#include <gtest/gtest.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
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

// FENs, and EPD records (four fields, then operations) with the move counters added.
void ReadFens(const std::string& path, std::vector<std::string>& out) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line.substr(0, line.find(';')));
        std::string f[6], fen;
        int n = 0;
        while (n < 6 && fields >> f[n]) ++n;
        for (int i = 0; i < 4; ++i) fen += f[i] + ' ';
        const bool counters = n == 6 && std::isdigit(f[4][0]) && std::isdigit(f[5][0]);
        out.push_back(fen + (counters ? f[4] + ' ' + f[5] : "0 1"));
    }
}

// FNV-1a over 32-bit words.
struct Digest {
    std::uint64_t h = 0xCBF29CE484222325ull;
    void Add(std::int64_t v) {
        for (int i = 0; i < 8; ++i)
            h = (h ^ ((std::uint64_t(v) >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
    }
};

struct Recorder {
    HistoryTable history;
    EvalFrame work[2];
    Digest digest;
    int positions = 0;

    void AddFrame(const EvalFrame& f, const Evaluation& e) {
        digest.Add(e.value);
        digest.Add(int(e.outcome));
        for (const std::int32_t t : f.evalTerms) digest.Add(t);
        digest.Add(f.marginIndex);
    }

    // The child as the search meets it (after its parent), then on its own with the trace.
    void Add(EvalFrame& child, const EvalFrame& parent) {
        AddFrame(child, Evaluate(child, parent, {}, {}));
        PrepareStatic(child, work);
        EvalTrace t;
        AddFrame(work[1], EvaluateTraced(work[1], work[0], {}, t));
        for (const auto& g : t.group) digest.Add(g[0]), digest.Add(g[1]);
        for (const int v : {t.phase, t.phasedMaterial, t.scaleStart[0], t.scaleStart[1],
                            t.scaleFinal[0], t.scaleFinal[1], t.endgameKind, t.endgameValue,
                            t.pieceAcc, t.pieceFiles, t.passedSum})
            digest.Add(v);
        ++positions;
    }

    // Legal moves of f, in generation order.
    std::vector<Move> Moves(const EvalFrame& f, EvalFrame& scratch) {
        Move buffer[MAX_MOVES];
        MoveList list =
            f.InCheck() ? GenerateEvasions(f, buffer, history) : GenerateAll(f, buffer, history);
        std::vector<Move> legal;
        for (const Move* m = list.begin; m != list.end; ++m) {
            MakeMove(f, scratch, *m);
            if (!LeftKingInCheck(scratch)) legal.push_back(*m);
        }
        return legal;
    }
};

// One line per FEN: the digest of every evaluation reached from it and how many positions.
std::string RecordFrom(zuva::test::EvalBoard& board, Recorder& r, const std::string& fen,
                       std::uint64_t seed) {
    r.digest = {};
    r.positions = 0;
    board.Set(fen);
    EvalFrame* line = board.line;
    PrepareStatic(line[0], r.work);
    Evaluate(r.work[1], r.work[0], {}, {});
    line[0] = r.work[1];
    for (const Move m : r.Moves(line[0], line[1])) {
        MakeMove(line[0], line[1], m);
        r.Add(line[1], line[0]);
    }
    // Walks: line[0] stays the root; the walk alternates between line[1] and line[2].
    std::uint64_t rng = seed;
    for (int walk = 0; walk < 6; ++walk) {
        line[3] = line[0];
        EvalFrame* f = &line[3];
        for (int ply = 0; ply < 80; ++ply) {
            const std::vector<Move> moves = r.Moves(*f, line[4]);
            if (moves.empty()) break;
            rng = rng * 6364136223846793005ull + 1442695040888963407ull;
            EvalFrame* next = f == &line[1] ? &line[2] : &line[1];
            MakeMove(*f, *next, moves[(rng >> 33) % moves.size()]);
            r.Add(*next, *f);
            f = next;
        }
    }
    char text[48];
    std::snprintf(text, sizeof text, "%016" PRIx64 " %d", r.digest.h, r.positions);
    return text;
}

TEST(EvaluationTraces, SameAsRecorded) {
    std::vector<std::string> fens;
    for (const char* file : {"/perft/perftsuite.epd", "/openings-sample.epd", "/tactics/wac.epd",
                             "/mates/mate2.epd", "/mates/mate3.epd"})
        ReadFens(std::string(ZUVA_TEST_DATA) + file, fens);
    ASSERT_GT(fens.size(), 450u);
    zuva::test::EvalBoard board;
    Recorder r;
    std::vector<std::string> lines;
    int positions = 0;
    for (size_t i = 0; i < fens.size(); ++i) {
        lines.push_back(RecordFrom(board, r, fens[i], 0x9E3779B97F4A7C15ull + i));
        positions += r.positions;
    }
    EXPECT_GT(positions, 200000);

    if (const char* out = std::getenv("ZUVA_RECORD_TRACES")) {
        std::ofstream file(out);
        for (const std::string& l : lines) file << l << '\n';
        GTEST_SKIP() << "recorded " << lines.size() << " lines in " << out;
    }
    std::vector<std::string> recorded;
    std::ifstream in(ZUVA_TEST_DATA "/eval/traces.txt");
    for (std::string l; std::getline(in, l);) recorded.push_back(l);
    ASSERT_EQ(recorded.size(), lines.size()) << "tests/data/eval/traces.txt is out of step";
    int differing = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] != recorded[i] && ++differing <= 10)
            ADD_FAILURE() << "evaluations from " << fens[i] << ": " << lines[i] << ", recorded "
                          << recorded[i];
    EXPECT_EQ(differing, 0);
}

}  // namespace
