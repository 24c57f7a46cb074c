// The fixed position list of `zuva bench`: openings, middlegames, endgames and some mates.
// Changing it changes every bench signature.
#pragma once

namespace zuva::app {

// Supplies the bench command with its work as one flat array of FEN strings, which RunBench walks
// from first to last and searches to the same depth, one position at a time. An entry's place in
// the array, counted from 1, is the position number that the bench prints and names in its errors.
// Each string must be a complete FEN that hostlink::PositionFromFen accepts, because the first one
// refused ends the whole run with status 1. The array takes its size from its entries, so adding
// or removing one needs no count changed elsewhere.
inline constexpr const char* BENCH_POSITIONS[] = {
    // openings
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkb1r/pppp1ppp/5n2/4p3/2P5/2N5/PP1PPPPP/R1BQKBNR w KQkq - 2 3",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 1 5",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    // middlegames
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r1bq1rk1/pp2nppp/2n1p3/3pP3/2pP4/P1P2N2/2P1BPPP/R1BQ1RK1 w - - 1 10",
    "2rq1rk1/pp1bppbp/3p1np1/4n3/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 7 12",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2NB4/PPPQ2PP/2KR3R w - - 2 13",
    "r2qr1k1/1p1bbppp/p1np1n2/4p3/4P3/1NN1BP2/PPPQB1PP/2KR3R w - - 5 12",
    "3r1rk1/p1q2ppp/1pn1p3/2b1P3/2P5/P1B2N2/1P2QPPP/3R1RK1 b - - 3 18",
    "r1bq1rk1/ppp1bppp/2n2n2/3pp3/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 7",
    "2r2rk1/1bqnbppp/p2ppn2/1p6/3NPP2/1BN1B3/PPP1Q1PP/2KR3R w - - 4 14",
    "r4rk1/pp2qppp/2n1b3/3pP3/3P4/P1PB1N2/5PPP/R2Q1RK1 b - - 0 15",
    "1r3rk1/5pbp/p2p2p1/q1pPp3/2P1P3/1PN2P2/P2Q2PP/1R3RK1 w - - 1 20",
    "r2r2k1/pp2bppp/2n1pn2/q7/2BP4/P1N1BN2/1P3PPP/R2Q1RK1 w - - 3 13",
    "2kr3r/pp1q1ppp/2n1bn2/2bpp3/4P3/2PP1N2/PPBN1PPP/R1BQ1RK1 w - - 4 10",
    "r1bqr1k1/pp3pbp/2pp1np1/4p3/2PPP3/2N2N1P/PP3PP1/R1BQRBK1 w - - 0 11",
    // endgames
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1",
    "8/5pk1/6p1/8/3R4/6P1/5PK1/3r4 b - - 0 40",
    "8/8/1p2k1p1/p1p2p1p/P1P2P1P/1P2K1P1/8/8 w - - 0 40",
    "6k1/5p2/6p1/8/7p/8/6PP/6K1 b - - 0 40",
    "8/8/8/4k3/8/3K4/4P3/8 w - - 0 1",
    "8/3k4/8/8/8/2B5/1N6/4K3 w - - 0 1",
    "4r1k1/5ppp/8/8/8/8/1Q3PPP/6K1 w - - 0 30",
    "8/p4pk1/1p4p1/8/5P2/4B1P1/r4K2/3R4 w - - 2 38",
    "2r5/5pk1/1p4p1/p2n4/P7/1P2BP2/5KPP/2R5 w - - 4 31",
    "8/1p3k2/p1p2p2/2P1pP2/1P2P3/P4K2/8/8 w - - 0 45",
    // mates and tactics
    "4kb1r/p2n1ppp/4q3/4p1B1/4P3/1Q6/PPP2PPP/2KR4 w k - 1 1",
    "r1b2rk1/pp3Npp/8/2p5/3Pp1P1/1Q6/PP4KP/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
    "r1bq3k/ppp2r1p/2np1p1Q/2bNpp2/2B1P2N/3P4/PPP2PPP/R3K2R w - - 0 1",
    "5rk1/1p1q2bp/p2pN1p1/2pP2Bn/2P3P1/1P6/P4QKP/5R2 w - - 1 1",
};

}  // namespace zuva::app
