// gaviota-dtm FOLDER FEN: what the Gaviota library itself says of a position, in UCI words:
// "mate N" (the side to move mates in N moves), "mate -N" (it is mated in N), "mated" (it is
// checkmated now), "draw", or "unknown". The end-to-end tests compare zuva's scores with it.
#include <gtb-probe.h>

#include <cctype>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gaviota-dtm FOLDER FEN\n");
        return 2;
    }
    const std::string fen = argv[2];
    unsigned ws[17], bs[17];
    unsigned char wp[17], bp[17];
    int nw = 0, nb = 0, rank = 7, file = 0;
    std::size_t i = 0;
    static const std::string PIECES = "pnbrqk";
    for (; i < fen.size() && fen[i] != ' '; ++i) {
        const char c = fen[i];
        if (c == '/') {
            --rank, file = 0;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            file += c - '0';
        } else {
            const auto piece = PIECES.find(char(std::tolower(static_cast<unsigned char>(c))));
            if (piece == std::string::npos || nw > 15 || nb > 15) return 2;
            const unsigned sq = unsigned(rank * 8 + file++);
            if (std::isupper(static_cast<unsigned char>(c))) {
                ws[nw] = sq;
                wp[nw++] = static_cast<unsigned char>(piece + 1);
            } else {
                bs[nb] = sq;
                bp[nb++] = static_cast<unsigned char>(piece + 1);
            }
        }
    }
    ws[nw] = bs[nb] = tb_NOSQUARE;
    wp[nw] = bp[nb] = tb_NOPIECE;
    const unsigned side =
        i + 1 < fen.size() && fen[i + 1] == 'b' ? tb_BLACK_TO_MOVE : tb_WHITE_TO_MOVE;

    const char** paths = tbpaths_add(tbpaths_init(), argv[1]);
    tb_init(0, tb_CP4, paths);
    tbcache_init(16 << 20, 0);
    unsigned info = 0, plies = 0;
    const bool found = tb_probe_hard(side, tb_NOSQUARE, tb_NOCASTLE, ws, bs, wp, bp, &info, &plies);
    if (!found || (info != tb_DRAW && info != tb_WMATE && info != tb_BMATE)) {
        std::printf("unknown\n");
    } else if (info == tb_DRAW) {
        std::printf("draw\n");
    } else if ((info == tb_WMATE) == (side == tb_WHITE_TO_MOVE)) {
        std::printf("mate %u\n", (plies + 1) / 2);
    } else if (plies == 0) {
        std::printf("mated\n");
    } else {
        std::printf("mate -%u\n", plies / 2);
    }
    tbcache_done();
    tb_done();
    tbpaths_done(paths);
    return 0;
}
