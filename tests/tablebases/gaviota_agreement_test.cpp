// Every table of a folder, sampled with legal positions of its material (both sides to move,
// and positions just after a double pawn push), must give through ProbeTablebase exactly what
// the Gaviota library itself answers.
#include <gtb-probe.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>

#include "tablebases/probe.h"
#include "tests/tablebases/tablebase_fixture.h"

namespace zuva::tablebases {
namespace {

constexpr int SAMPLES_PER_SIDE = 150;
constexpr int DOUBLE_PUSH_SAMPLES = 60;

// A position as FEN characters on rank-major squares ('.' empty).
using Squares = std::array<char, 64>;

std::string FenOf(const Squares& s, int side) {
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = s[rank * 8 + file];
            if (c == '.') {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    return fen + (side == 0 ? " w - - 0 1" : " b - - 0 1");
}

// The Gaviota library's own answer as a score; false when it has none.
bool DirectScore(const Squares& s, int side, int enPassant, std::int32_t& score) {
    static const std::string PIECES = "pnbrqk";
    unsigned ws[17], bs[17];
    unsigned char wp[17], bp[17];
    int nw = 0, nb = 0;
    for (int sq = 0; sq < 64; ++sq) {
        if (s[sq] == '.') continue;
        const bool white = std::isupper(static_cast<unsigned char>(s[sq]));
        const auto piece = static_cast<unsigned char>(
            PIECES.find(char(std::tolower(static_cast<unsigned char>(s[sq])))) + 1);
        if (white) {
            ws[nw] = unsigned(sq);
            wp[nw++] = piece;
        } else {
            bs[nb] = unsigned(sq);
            bp[nb++] = piece;
        }
    }
    ws[nw] = bs[nb] = tb_NOSQUARE;
    wp[nw] = bp[nb] = tb_NOPIECE;
    unsigned info = 0, plies = 0;
    if (!tb_probe_hard(unsigned(side), enPassant ? unsigned(enPassant) : unsigned(tb_NOSQUARE),
                       tb_NOCASTLE, ws, bs, wp, bp, &info, &plies))
        return false;
    if (info == tb_DRAW) return score = 0, true;
    if (info != tb_WMATE && info != tb_BMATE) return false;
    const bool wins = (info == tb_WMATE) == (side == 0);
    // Mate in n moves: 32760 - 8n; mated after p plies: the search's mated score one level up.
    score = wins ? 32760 - 8 * std::int32_t((plies + 1) / 2) : -32760 + 8 * std::int32_t(plies / 2);
    return true;
}

class Sampler {
  public:
    explicit Sampler(const std::string& table) : random_(std::hash<std::string>{}(table)) {
        // "kqkr": white's men up to the second king, then black's.
        const std::size_t second = table.find('k', 1);
        white_ = table.substr(0, second);
        black_ = table.substr(second);
    }
    bool HasPawns() const { return (white_ + black_).find('p') != std::string::npos; }

    // Men placed at random, the kings apart, pawns off the first and last rank.
    Squares Place() {
        for (;;) {
            Squares s;
            s.fill('.');
            bool ok = true;
            for (int colour = 0; colour < 2 && ok; ++colour)
                for (char man : colour == 0 ? white_ : black_) {
                    const char c = colour == 0 ? char(std::toupper(man)) : man;
                    int sq = 0, tries = 0;
                    do {
                        sq = int(random_() % 64);
                        ++tries;
                    } while (tries < 100 && (s[sq] != '.' || (man == 'p' && (sq < 8 || sq >= 56))));
                    if (s[sq] != '.') ok = false;
                    s[sq] = c;
                }
            const int wk = int(std::find(s.begin(), s.end(), 'K') - s.begin());
            const int bk = int(std::find(s.begin(), s.end(), 'k') - s.begin());
            if (ok && (std::abs(wk / 8 - bk / 8) > 1 || std::abs(wk % 8 - bk % 8) > 1)) return s;
        }
    }
    std::mt19937_64& Random() { return random_; }

  private:
    std::mt19937_64 random_;
    std::string white_, black_;
};

// Legal with side to move: the other side's king is not attacked (the set-up refuses it).
bool Legal(const Squares& s, int side) {
    auto root = std::make_unique<board::RootState>();
    std::string error;
    return board::SetupFromFen(*root, FenOf(s, side), error);
}

struct Tally {
    int compared = 0, found = 0, enPassant = 0;
};

void CompareOne(board::Position& f, const Squares& s, int side, int ep, Tally& t,
                const std::string& where) {
    std::int32_t direct = 0, ours = 0;
    const bool expected = DirectScore(s, side, ep, direct);
    const bool got = ProbeTablebase(f, ours);
    ASSERT_EQ(got, expected) << where;
    if (got) {
        EXPECT_EQ(ours, direct) << where;
    }
    ++t.compared;
    t.found += got;
}

void CheckTable(const std::string& table, Tally& t) {
    Sampler sampler(table);
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < SAMPLES_PER_SIDE; ++i) {
            Squares s = sampler.Place();
            if (!Legal(s, side)) continue;
            FenBoard b(FenOf(s, side));
            CompareOne(b.Root(), s, side, 0, t, table + " " + FenOf(s, side));
        }
    if (!sampler.HasPawns()) return;
    // A pawn of the side that just moved stands on its fourth rank, the two squares behind it
    // were empty: play the push and compare the position after it.
    for (int i = 0, tries = 0; i < DOUBLE_PUSH_SAMPLES && tries < 20000; ++tries) {
        Squares s = sampler.Place();
        const int mover = int(sampler.Random()() % 2);
        const char pawn = mover == 0 ? 'P' : 'p';
        const int step = mover == 0 ? 8 : -8;
        int to = -1;
        for (int sq = 0; sq < 64; ++sq)
            if (s[sq] == pawn && sq / 8 == (mover == 0 ? 3 : 4)) to = sq;
        if (to < 0 || s[to - step] != '.' || s[to - 2 * step] != '.') continue;
        // Most often a pawn of the other side stands beside it, ready to take en passant.
        const char taker = mover == 0 ? 'p' : 'P';
        const int beside = to % 8 == 0 ? to + 1 : to % 8 == 7 ? to - 1 : to + (i % 2 ? 1 : -1);
        const auto other = std::find(s.begin(), s.end(), taker);
        if (other != s.end() && i % 4 != 3 && s[beside] == '.') {
            *other = '.';
            s[beside] = taker;
        }
        Squares before = s;
        before[to] = '.';
        before[to - 2 * step] = pawn;
        if (!Legal(before, mover) || !Legal(s, mover ^ 1)) continue;
        FenBoard b(FenOf(before, mover));
        const std::string move =
            board::SquareName(board::MakeSquare((to - 2 * step) % 8, (to - 2 * step) / 8)) +
            board::SquareName(board::MakeSquare(to % 8, to / 8));
        board::Position* after = Play(b.Root(), move);
        ASSERT_NE(after, nullptr) << FenOf(before, mover) << " " << move;
        // Gaviota is given the square only when a pawn can take there.
        const int passed = to - step;
        const bool capturable =
            (passed % 8 > 0 && s[to - 1] == taker) || (passed % 8 < 7 && s[to + 1] == taker);
        CompareOne(*after, s, mover ^ 1, capturable ? passed : 0, t,
                   table + " after " + move + " from " + FenOf(before, mover));
        t.enPassant += capturable;
        ++i;
    }
}

std::vector<std::string> TablesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const auto dot = name.find(".gtb");
        if (dot != std::string::npos) names.push_back(name.substr(0, dot));
    }
    std::sort(names.begin(), names.end());
    return names;
}

class GaviotaAgreement : public ::testing::TestWithParam<std::string> {};

TEST_P(GaviotaAgreement, EveryTableSampled) {
    const std::string folder = GetParam();
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << folder << " is absent";
    const std::vector<std::string> tables = TablesIn(folder);
    ASSERT_FALSE(tables.empty()) << folder;
    TablesFrom loaded(folder);
    ASSERT_GE(TablebaseMaxMen(), 3);
    Tally t;
    for (const std::string& table : tables) {
        CheckTable(table, t);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(t.found, t.compared / 2);
    if (std::find(tables.begin(), tables.end(), "kpkp") != tables.end()) {
        EXPECT_GT(t.enPassant, 10);
    }
    std::printf("%s: %zu tables, %d positions, %d found, %d with en passant\n", folder.c_str(),
                tables.size(), t.compared, t.found, t.enPassant);
}

INSTANTIATE_TEST_SUITE_P(Folders, GaviotaAgreement,
                         ::testing::Values(TEST_TABLES, std::string(ZUVA_SHARED_TABLES),
                                           "/usr/share/gaviotatb/gtb1", "/usr/share/gaviotatb/gtb2",
                                           "/usr/share/gaviotatb/gtb3",
                                           "/usr/share/gaviotatb/gtb4"));

}  // namespace
}  // namespace zuva::tablebases
