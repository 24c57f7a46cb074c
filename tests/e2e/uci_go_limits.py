"""go's limits with the real module: nodes, mate, searchmoves, and a word zuva does not know.
usage: uci_go_limits.py ZUVA [--log]

Prints the table of `go nodes N` against the nodes searched, at one and four threads."""
import os
import sys
import time

from uci_common import Child

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
# Per thread, what a search may count past its node limit.
NODE_MARGIN = 2000


def ready(z):
    z.send("isready")
    z.expect(lambda l: l == "readyok", 30, "readyok")


def search(z, go, timeout):
    """Sends go; returns (info lines, bestmove line)."""
    z.send(go)
    infos = []
    while True:
        _, line = z.expect(lambda l: True, timeout, f"bestmove after {go!r}")
        if line.startswith("info"):
            infos.append(line)
        if line.startswith("bestmove"):
            return infos, line


def field(info, name):
    words = info.split()
    return words[words.index(name) + 1] if name in words else None


def nodes_searched(infos):
    return max(int(field(i, "nodes")) for i in infos if field(i, "nodes") is not None)


def first_mate(path):
    """FEN of the first position of a mates file."""
    with open(path) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                return line.split(";")[0].strip()
    raise AssertionError(f"no position in {path}")


def check_nodes(z):
    print("go nodes N   threads   nodes searched   past N")
    for threads in (1, 4):
        z.send(f"setoption name Threads value {threads}")
        for limit in (1, 1000, 100000, 1000000):
            z.send("ucinewgame")
            z.send("position startpos")
            ready(z)
            infos, line = search(z, f"go nodes {limit}", 120)
            nodes = nodes_searched(infos)
            print(f"{limit:>10} {threads:>9} {nodes:>16} {nodes - limit:>8}")
            assert limit <= nodes <= limit + NODE_MARGIN * threads, (limit, threads, nodes)
    z.send("setoption name Threads value 1")
    # A node limit with a clock: whichever comes first ends the search.
    z.send("position startpos")
    infos, line = search(z, "go wtime 600000 btime 600000 nodes 20000", 60)
    assert nodes_searched(infos) <= 20000 + NODE_MARGIN, infos[-3:]
    print("ok   go nodes: within", NODE_MARGIN, "nodes a thread past the limit")
    # Pondering runs on the opponent's time: the limit waits for the ponder hit, then ends the
    # search at once.
    z.send("position startpos moves e2e4 e7e5")
    z.send("go ponder nodes 1 wtime 100000 btime 100000")
    early = z.collect(1.0)
    assert not any(l.startswith("bestmove") for l in early), early
    hit = time.monotonic()
    z.send("ponderhit")
    infos = [l for l in early if l.startswith("info")]
    while True:
        stamp, line = z.expect(lambda l: True, 5, "bestmove after the ponder hit")
        if line.startswith("info"):
            infos.append(line)
        if line.startswith("bestmove"):
            break
    assert stamp - hit < 1.0, stamp - hit
    # Stopped at the limit while pondering, it would have counted no more than the margin.
    pondered = nodes_searched(infos)
    assert pondered > 1 + NODE_MARGIN, infos[-3:]
    print(f"ok   go ponder nodes 1: {pondered} nodes, {line} "
          f"{(stamp - hit) * 1000:.0f} ms after the ponder hit")


def check_mate(z):
    for name, moves in (("mate2.epd", 2), ("mate3.epd", 3)):
        fen = first_mate(os.path.join(DATA, "mates", name))
        z.send(f"position fen {fen}")
        start = time.monotonic()
        infos, line = search(z, f"go mate {moves}", 60)
        scores = [field(i, "mate") for i in infos if " score mate " in i and " upperbound" not in i]
        assert scores and 0 < int(scores[-1]) <= moves, (fen, infos[-3:])
        print(f"ok   go mate {moves}: {line}, mate {scores[-1]} "
              f"after {time.monotonic() - start:.2f} s")
    # No mate to find: the search goes on until stop.
    z.send("position startpos")
    z.send("go mate 2")
    early = z.collect(1.0)
    assert not any(l.startswith("bestmove") for l in early), early
    z.send("stop")
    z.expect_prefix("bestmove", 5)
    print("ok   go mate 2 without a mate: searches until stop")


def check_searchmoves(z):
    z.send("position startpos")
    allowed = {"a2a3", "h2h3"}
    infos, line = search(z, "go depth 6 searchmoves a2a3 h2h3", 60)
    assert line.split()[1] in allowed, line
    firsts = {field(i, "pv") for i in infos if " pv " in i}
    assert firsts <= allowed, firsts
    # An illegal one is named and left out.
    z.send("position startpos moves e2e4")
    infos, line = search(z, "go depth 5 searchmoves e7e5 e2e4", 60)
    assert line.split()[1] == "e7e5", line
    assert any("'e2e4'" in i and "info string" in i for i in infos), infos
    # The mate in two of Steinitz vs Trenchard, whose mating move the search is given.
    z.send("position fen r2qrb2/p1pn1Qp1/1p4Nk/4PR2/3n4/7N/P5PP/R6K w - - 1 1")
    infos, line = search(z, "go mate 2 searchmoves g6e7", 60)
    assert line.split()[1] == "g6e7", line
    print("ok   go searchmoves:", line)


def check_unknown_word(z):
    z.send("position startpos")
    infos, line = search(z, "go depth 3 turbo 7", 30)
    said = [i for i in infos if i.startswith("info string")]
    assert any("'turbo 7'" in i and "ignored" in i for i in said), said
    assert any(" depth 3 " in i for i in infos), infos
    print("ok   go with an unknown word:", said[0], "/", line)


def main():
    log = print if "--log" in sys.argv else None
    z = Child([sys.argv[1]], "zuva", log)
    try:
        z.send("uci")
        z.expect(lambda l: l == "uciok", 30, "uciok")
        z.send("setoption name Hash value 16")
        ready(z)
        check_unknown_word(z)
        check_searchmoves(z)
        check_mate(z)
        check_nodes(z)
        z.send("quit")
        assert z.close(10) == 0
    finally:
        if z.proc.poll() is None:
            z.proc.kill()


if __name__ == "__main__":
    main()
