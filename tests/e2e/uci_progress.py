"""While a search runs, a GUI's node count and clock move at least once a second, also while one
root move takes long. zuva with the real module, one thread, go infinite on middlegame
positions; every info line that carries a node count is timed on arrival.
usage: uci_progress.py ZUVA [--log] [--seconds S]"""
import sys
import time

from uci_common import Child

BOUND_S = 1.0
POSITIONS = [
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "fen r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 8",
]


def field(words, name):
    return int(words[words.index(name) + 1]) if name in words else None


def watch(z, position, seconds):
    """Searches for the given time; returns [(arrival, nodes, time)] of every counted line."""
    z.send("position " + position)
    start = time.monotonic()
    z.send("go infinite")
    counted = []
    end = start + seconds
    while time.monotonic() < end:
        for line in z.collect(0.05):
            words = line.split()
            assert not line.startswith("bestmove"), line
            if words[:1] == ["info"] and "nodes" in words:
                counted.append((time.monotonic() - start, field(words, "nodes"),
                                field(words, "time")))
    z.send("stop")
    z.expect_prefix("bestmove", 10)
    return counted


def main():
    zuva = sys.argv[1]
    log = print if "--log" in sys.argv else None
    seconds = 6.0
    if "--seconds" in sys.argv:
        seconds = float(sys.argv[sys.argv.index("--seconds") + 1])
    z = Child([zuva], "zuva", log)
    try:
        z.send("uci")
        z.expect(lambda l: l == "uciok", 30, "uciok")
        z.send("setoption name Threads value 1")
        z.send("isready")
        z.expect(lambda l: l == "readyok", 30, "readyok")
        for position in POSITIONS:
            counted = watch(z, position, seconds)
            assert counted, "no info line with a node count"
            stamps = [0.0] + [c[0] for c in counted]
            gaps = [b - a for a, b in zip(stamps, stamps[1:])]
            worst = max(gaps)
            print(f"{len(counted)} counted lines in {seconds:.0f} s, longest wait "
                  f"{worst:.2f} s ({position[4:40]}...)")
            assert worst <= BOUND_S, f"{worst:.2f} s without a node count"
            # The count and the clock move on: the last line is well ahead of the first.
            first, last = counted[0], counted[-1]
            assert last[1] > first[1] and last[2] > first[2] + 1000 * (seconds - 2), counted
        z.send("quit")
        assert z.close(10) == 0
    finally:
        if z.proc.poll() is None:
            z.proc.kill()
    print("ok   a node count at least once a second while searching")


if __name__ == "__main__":
    main()
