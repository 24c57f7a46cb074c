"""zuva with Gaviota tables through GaviotaTbPath: exact mate scores within a second, the fastest
mate played to the end against itself, tbhits counted, and no tables without the option.
The figures come from the Gaviota library itself (gaviota-dtm), the positions after each move
from Debian's stockfish.
usage: uci_tablebases.py ZUVA GAVIOTA_DTM TABLES"""
import re
import subprocess
import sys
import time

from uci_common import Child, Oracle

POSITIONS = [  # king and queen against king and rook, king bishop and knight against king
    "8/8/8/3k4/8/8/2r5/KQ6 w - - 0 1",
    "8/8/8/3k4/8/8/2r5/KQ6 b - - 0 1",
    "3k4/8/8/8/8/8/1r6/4KQ2 w - - 0 1",
    "8/8/4k3/8/8/2r5/8/Q3K3 b - - 0 1",
    "8/8/8/8/3k4/8/8/KBN5 w - - 0 1",
    "8/8/8/8/3k4/8/8/KBN5 b - - 0 1",
    "7k/8/8/8/8/8/8/1K3BN1 w - - 0 1",
    "8/8/8/4k3/8/2N5/3B4/4K3 w - - 0 1",
]


def truth(dtm, tables, fen):
    return subprocess.run([dtm, tables, fen], capture_output=True, text=True,
                          check=True).stdout.strip()


def search(zuva, fen, ms, moves=(), go=None):
    """(score text, tbhits of each info line, seconds to the first line with the final score,
    best move); go replaces "go movetime ms"."""
    tail = " moves " + " ".join(moves) if moves else ""
    start = time.monotonic()
    zuva.send(f"position fen {fen}{tail}")
    zuva.send(go or f"go movetime {ms}")
    infos = []
    while True:
        stamp, line = zuva.expect(lambda l: l.startswith(("info depth", "bestmove")), ms / 1000 + 30)
        if line.startswith("bestmove"):
            break
        score = re.search(r" score (mate -?\d+|cp -?\d+)", line)
        hits = re.search(r" tbhits (\d+)", line)
        if score and hits:
            infos.append((stamp - start, score.group(1), int(hits.group(1))))
    assert infos, f"no info line for {fen}"
    final = infos[-1][1]
    first = next(t for t, s, _ in infos if s == final)
    return final, [h for _, _, h in infos], first, line.split()[1]


def main():
    zuva_path, dtm, tables = sys.argv[1:4]
    zuva = Child([zuva_path], "zuva")
    oracle = Oracle()
    try:
        zuva.send("uci")
        zuva.expect_prefix("uciok", 10)
        # Without the option nothing is probed.
        zuva.send("isready")
        zuva.expect_prefix("readyok", 30)
        # Depth-limited: a short timed search on a loaded machine may end before its first line.
        _, hits, _, _ = search(zuva, POSITIONS[0], 300, go="go depth 8")
        assert max(hits) == 0, hits
        print("ok   no tables without GaviotaTbPath")

        # Set between two searches: the next search has them.
        zuva.send(f"setoption name GaviotaTbPath value {tables}")
        zuva.send("setoption name GaviotaTbCache value 16")
        for fen in POSITIONS:
            want = truth(dtm, tables, fen)
            got, hits, first, _ = search(zuva, fen, 1000)
            assert got == want, (fen, got, want)
            assert first < 1.0, (fen, first)
            assert hits[-1] > 0 and hits == sorted(hits), (fen, hits)
            print(f"ok   {fen}: {got} after {first:.2f} s, tbhits {hits[-1]}")

        # The fastest mate played out against itself: every move keeps the table's distance.
        for fen in (POSITIONS[0], POSITIONS[4]):
            moves = []
            mate_in = int(truth(dtm, tables, fen).split()[1])
            for _ in range(2 * mate_in + 2):
                now, _ = oracle.describe(fen, moves)
                expected = truth(dtm, tables, now)
                if expected == "mated":
                    break
                got, _, _, best = search(zuva, fen, 300, moves, go="go depth 12")
                assert got == expected, (now, got, expected)
                moves.append(best)
            else:
                raise AssertionError(f"no mate after {moves}")
            winner_moves = (len(moves) + 1) // 2
            assert winner_moves == mate_in, (winner_moves, mate_in, moves)
            print(f"ok   self-play from {fen}: mated after {winner_moves} moves")

        zuva.send("setoption name GaviotaTbPath value <empty>")
        _, hits, _, _ = search(zuva, POSITIONS[4], 300, go="go depth 8")
        assert max(hits) == 0, hits
        print("ok   tables gone at the next search once the option is emptied")
    finally:
        zuva.send("quit")
        zuva.close()
        oracle.close()


if __name__ == "__main__":
    main()
