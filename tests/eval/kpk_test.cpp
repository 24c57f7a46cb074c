// Our king-and-pawn tables against the Gaviota 3-man table on every legal position.
#include "eval/kpk.h"

#include <gtb-probe.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using zuva::eval::KpkWin;

// Gaviota numbers squares rank-major (a1 = 0, b1 = 1); ours are file-major.
unsigned ToGaviota(int s) {
    // With s = file * 8 + rank, this swaps the two parts: e2 is 4 * 8 + 1 = 33 here and 1 * 8 + 4
    // = 12 there.
    return static_cast<unsigned>((s & 7) * 8 + (s >> 3));
}

// Files and ranks are compared apart, since neighbouring numbers need not be neighbouring squares:
// 7 (a8) and 8 (b1) are seven ranks apart. A square also counts as adjacent to itself.
bool Adjacent(int a, int b) {
    return std::abs((a >> 3) - (b >> 3)) <= 1 && std::abs((a & 7) - (b & 7)) <= 1;
}

TEST(Kpk, AgreesWithGaviotaOnEveryLegalPosition) {
    zuva::eval::BuildKpkTables();
    const char* paths[] = {ZUVA_TEST_DATA "/gaviota", nullptr};
    const char** p = tbpaths_add(tbpaths_init(), paths[0]);
    tb_init(0, tb_CP4, p);
    tbcache_init(4 * 1024 * 1024, 50);
    ASSERT_TRUE(tb_is_initialized());

    long checked = 0, wins = 0, mismatches = 0;
    for (int pawn = 0; pawn < 64; ++pawn) {
        if ((pawn & 7) == 0 || (pawn & 7) == 7) continue;
        for (int wk = 0; wk < 64; ++wk)
            for (int bk = 0; bk < 64; ++bk) {
                if (wk == pawn || bk == pawn || wk == bk || Adjacent(wk, bk)) continue;
                // The white pawn attacks the black king. That cannot stand with White to move, so
                // such a placement is tried with Black to move only.
                bool checks = (bk & 7) == (pawn & 7) + 1 && std::abs((bk >> 3) - (pawn >> 3)) == 1;
                for (unsigned stm = 0; stm < 2; ++stm) {
                    if (stm == tb_WHITE_TO_MOVE && checks) continue;
                    // Squares and pieces are matched by index, and each list ends with a no-square
                    // or no-piece mark.
                    unsigned ws[] = {ToGaviota(wk), ToGaviota(pawn), tb_NOSQUARE};
                    unsigned bs[] = {ToGaviota(bk), tb_NOSQUARE};
                    unsigned char wp[] = {tb_KING, tb_PAWN, tb_NOPIECE};
                    unsigned char bp[] = {tb_KING, tb_NOPIECE};
                    unsigned info = 0, plies = 0;
                    ASSERT_TRUE(tb_probe_hard(stm, tb_NOSQUARE, tb_NOCASTLE, ws, bs, wp, bp, &info,
                                              &plies));
                    bool gaviotaWin = info == tb_WMATE;
                    bool ours = KpkWin(wk, pawn, bk, stm == tb_WHITE_TO_MOVE);
                    // Only a disagreement raises the count. The first ten are described, and later
                    // ones still count towards the final check.
                    if (gaviotaWin != ours && ++mismatches <= 10)
                        ADD_FAILURE() << "wk " << wk << " pawn " << pawn << " bk " << bk << " stm "
                                      << stm << " gaviota " << gaviotaWin;
                    ++checked;
                    wins += ours;
                }
            }
    }
    tbcache_done();
    tb_done();
    tbpaths_done(p);
    std::printf("checked %ld wins %ld\n", checked, wins);
    EXPECT_EQ(mismatches, 0);
    // 48 pawn squares x both sides to move: a plain count guards against a silently empty sweep.
    EXPECT_GT(checked, 300000);
    // Two sources that called everything a draw would agree perfectly, so a fair share of wins is
    // demanded too.
    EXPECT_GT(wins, checked / 3);
}

}  // namespace
