"""zuva with Gaviota tables through GaviotaTbPath: exact mate scores at a depth no search reaches
them by itself, the fastest mate played to the end against itself, tbhits counted, no tables
without the option, and what each setting finds said on an info string line. Searches are bounded by depth, not time: a changed table setting
re-initialises the engine inside the next go, and on a loaded machine that can take up a whole
short movetime.
The figures come from the Gaviota library itself (gaviota-dtm), the positions after each move
from Debian's stockfish.
usage: uci_tablebases.py ZUVA GAVIOTA_DTM TABLES"""
import os
import re
import subprocess
import sys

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


# Mate in 34 at most here: without the tables no depth-8 search sees a mate score.
DEPTH = 8


def search(zuva, fen, moves=()):
    """(score text, tbhits of each info line, depth of the first line with the final score,
    best move) of a search to DEPTH."""
    tail = " moves " + " ".join(moves) if moves else ""
    zuva.send(f"position fen {fen}{tail}")
    zuva.send(f"go depth {DEPTH}")
    infos = []
    while True:
        _, line = zuva.expect(lambda l: l.startswith(("info depth", "bestmove")), 120)
        if line.startswith("bestmove"):
            break
        depth = re.search(r"^info depth (\d+)", line)
        score = re.search(r" score (mate -?\d+|cp -?\d+)", line)
        hits = re.search(r" tbhits (\d+)", line)
        if depth and score and hits:
            infos.append((int(depth.group(1)), score.group(1), int(hits.group(1))))
    assert infos, f"no info line for {fen}"
    final = infos[-1][1]
    first = next(d for d, s, _ in infos if s == final)
    return final, [h for _, _, h in infos], first, line.split()[1]


def bench_with(zuva_path, folders):
    return subprocess.run([zuva_path, "bench", "1", "--tablebases", folders],
                          capture_output=True, text=True, timeout=120)


def check_bench(zuva_path, tables):
    """zuva bench --tablebases says what it found, and refuses to run without any table."""
    run = bench_with(zuva_path, "/nonexistent-tables")
    assert run.returncode == 2 and "Bench:" not in run.stdout, (run.returncode, run.stderr)
    assert run.stderr.splitlines() == [
        "zuva bench: --tablebases: /nonexistent-tables: no such folder",
        "zuva bench: --tablebases: no usable Gaviota tables found"], run.stderr
    run = bench_with(zuva_path, tables)
    assert run.returncode == 0 and "Bench:" in run.stdout, (run.returncode, run.stderr)
    assert run.stderr.splitlines() == [
        f"zuva bench: --tablebases: 8 tables of up to 4 men (cp4) in {tables}"], run.stderr
    print("ok   zuva bench --tablebases: what it found, or no bench")


def main():
    zuva_path, dtm, tables = sys.argv[1:4]
    check_bench(zuva_path, tables)
    zuva = Child([zuva_path], "zuva")
    oracle = Oracle()
    try:
        zuva.send("uci")
        zuva.expect_prefix("uciok", 10)
        # Without the option nothing is probed.
        zuva.send("isready")
        zuva.expect_prefix("readyok", 30)
        _, hits, _, _ = search(zuva, POSITIONS[0])
        assert max(hits) == 0, hits
        print("ok   no tables without GaviotaTbPath")

        # A setting that finds nothing says so, and so does one that finds tables; Debian's
        # package keeps its tables one level down, in a subfolder per compression.
        debian = "/usr/share/gaviotatb"
        unusable = [("/nonexistent-tables", ["/nonexistent-tables: no such folder"]),
                     (__file__, [f"{__file__}: not a folder"])]
        if os.path.isdir(debian + "/gtb4"):
            unusable.append((debian, [f"{debian}: no Gaviota tables in it, but in its subfolders "
                                      "gtb1, gtb2, gtb3, gtb4 (only the folders named are read: "
                                      f"name one, such as {debian}/gtb4)"]))
        for folder, said in unusable:
            zuva.send(f"setoption name GaviotaTbPath value {folder}")
            for text in said + ["no usable Gaviota tables found; the search runs without "
                                "tablebases"]:
                zuva.expect(lambda l: l == "info string GaviotaTbPath: " + text, 10, text)
            _, hits, _, _ = search(zuva, POSITIONS[0])
            assert max(hits) == 0, (folder, hits)
            print(f"ok   {folder}: said so, and no tables")
        if os.path.isdir(debian + "/gtb4"):
            zuva.send(f"setoption name GaviotaTbPath value {debian}/gtb4")
            zuva.expect(lambda l: l == "info string GaviotaTbPath: 5 tables of up to 3 men (cp4) "
                        f"in {debian}/gtb4", 10, "the tables found")
            _, hits, _, _ = search(zuva, "8/8/8/3k4/8/8/8/KQ6 w - - 0 1")
            assert hits[-1] > 0, hits
            print(f"ok   {debian}/gtb4: 5 tables, probed")

        # Set between two searches: the next search has them.
        zuva.send(f"setoption name GaviotaTbPath value {tables}")
        zuva.expect(lambda l: l == "info string GaviotaTbPath: 8 tables of up to 4 men (cp4) in "
                    + tables, 10, "the tables found")
        zuva.send("setoption name GaviotaTbCache value 16")
        for fen in POSITIONS:
            want = truth(dtm, tables, fen)
            got, hits, first, _ = search(zuva, fen)
            assert got == want, (fen, got, want)
            assert hits[-1] > 0 and hits == sorted(hits), (fen, hits)
            print(f"ok   {fen}: {got} from depth {first}, tbhits {hits[-1]}")

        # The fastest mate played out against itself: every move keeps the table's distance.
        for fen in (POSITIONS[0], POSITIONS[4]):
            moves = []
            mate_in = int(truth(dtm, tables, fen).split()[1])
            for _ in range(2 * mate_in + 2):
                now, _ = oracle.describe(fen, moves)
                expected = truth(dtm, tables, now)
                if expected == "mated":
                    break
                got, _, _, best = search(zuva, fen, moves)
                assert got == expected, (now, got, expected)
                moves.append(best)
            else:
                raise AssertionError(f"no mate after {moves}")
            winner_moves = (len(moves) + 1) // 2
            assert winner_moves == mate_in, (winner_moves, mate_in, moves)
            print(f"ok   self-play from {fen}: mated after {winner_moves} moves")

        zuva.send("setoption name GaviotaTbPath value <empty>")
        _, hits, _, _ = search(zuva, POSITIONS[4])
        assert max(hits) == 0, hits
        print("ok   tables gone at the next search once the option is emptied")
    finally:
        zuva.send("quit")
        zuva.close()
        oracle.close()


if __name__ == "__main__":
    main()
