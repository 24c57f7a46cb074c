"""Random UCI sessions against zuva with the real module: valid and malformed commands of every
kind, tool commands among them, at random intervals. zuva must never crash or hang: every go it
accepts gets exactly one bestmove, isready is always answered, quit ends it with status 0.
usage: uci_random_sessions.py ZUVA [--seconds S] [--seed N] [--log]
The time budget (default 25 s, or $ZUVA_RANDOM_SECONDS) bounds the run in every build."""
import os
import random
import sys
import time

from uci_common import Child

GAME = ("e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3 e7e5 d4b3 c8e6 f2f3 f8e7 "
        "d1d2 e8g8 e1c1 b8d7 g2g4 b7b5 g4g5 b5b4 c3e2 f6e8 f3f4 a6a5 f4f5 a5a4").split()
FENS = [
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",  # White is mated
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",  # stalemate
    "8/P7/8/8/8/8/7k/K7 w - - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
]
BAD_FENS = ["rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", "8/8/8/8/8/8/8/8 w - - 0 1",
            "x", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1"]
OPTIONS = ["Hash value 1", "Hash value 8", "Hash value 16", "Hash value 0", "Hash value 99999",
           "Threads value 1", "Threads value 2", "Threads value 0", "MultiPV value 1",
           "MultiPV value 3", "MultiPV value -1", "Ponder value true", "Ponder value maybe",
           "Clear Hash", "Move Overhead value 0", "Move Overhead value 30",
           "Move Overhead value x", "Contempt value value 20", "Selectivity value 9", "Bogus value 1",
           "Hash", ""]


def position(rng):
    kind = rng.random()
    if kind < 0.5:
        n = rng.randrange(len(GAME) + 1)
        return "position startpos" + (" moves " + " ".join(GAME[:n]) if n else "")
    if kind < 0.8:
        return "position fen " + rng.choice(FENS)
    if kind < 0.9:
        return "position fen " + rng.choice(BAD_FENS)
    return rng.choice(["position startpos moves e2e4 e2e4", "position startpos moves zz99",
                       "position", "position middlegame", "position startpos e2e4",
                       "position fen " + FENS[0] + " moves e1g1 e8c8"])


def go(rng):
    return rng.choice([
        "go depth %d" % rng.randint(1, 5),
        "go movetime %d" % rng.randint(1, 150),
        "go wtime %d btime %d winc %d binc %d" % (rng.randint(-50, 3000), rng.randint(-50, 3000),
                                                  rng.randint(0, 100), rng.randint(0, 100)),
        "go wtime %d btime %d movestogo %d" % (rng.randint(10, 2000), rng.randint(10, 2000),
                                               rng.randint(1, 40)),
        "go infinite",
        "go ponder wtime 1000 btime 1000",
        "go",
        "go depth",
        "go depth x",
        "go movetime -5",
        "go nodes 1000",
        "go searchmoves e2e4 depth 2",
        "go wtime 1000 bogus",
    ])


def command(rng):
    r = rng.random()
    if r < 0.25:
        return go(rng)
    if r < 0.40:
        return "stop"
    if r < 0.50:
        return position(rng)
    if r < 0.58:
        return "isready"
    if r < 0.65:
        return "setoption name " + rng.choice(OPTIONS)
    if r < 0.70:
        return "ucinewgame"
    if r < 0.74:
        return "ponderhit"
    if r < 0.77:
        return rng.choice(["d", "eval"])
    if r < 0.80:
        return "perft %s" % rng.choice(["0", "1", "2", "3", "x", "-1", "99", ""])
    if r < 0.815:
        return rng.choice(["bench 1", "bench x"])
    if r < 0.83:
        return "uci"
    return rng.choice(["", "   ", "xyzzy", "debug on", "register later", "\x01\x02\x7f",
                       "setoption", "go " + "depth 1 " * 200, "quitter", "stop now",
                       "position startpos moves " + "e2e4 " * 300])


def session(zuva, rng, log):
    z = Child([zuva], "zuva", log)
    gos = ignored = bestmoves = 0
    sent = []

    def drain(seconds):
        nonlocal ignored, bestmoves
        for line in z.collect(seconds):
            assert "runtime error" not in line and "Sanitizer" not in line, line
            if line.startswith("bestmove"):
                bestmoves += 1
            if "go ignored" in line:
                ignored += 1

    try:
        for _ in range(rng.randint(10, 60)):
            c = command(rng)
            sent.append(c)
            z.send(c)
            if c.startswith("go"):
                gos += 1
            drain(rng.choice([0, 0, 0.001, 0.005, 0.02, 0.05]))
        # Every search ends once told to stop: as many bestmoves as accepted gos.
        z.send("stop")
        end = time.monotonic() + 20
        while bestmoves < gos - ignored and time.monotonic() < end:
            drain(0.1)
        z.send("isready")
        ok = False
        end = time.monotonic() + 60
        while not ok and time.monotonic() < end:
            for line in z.collect(0.2):
                ok = ok or line == "readyok"
                if line.startswith("bestmove"):
                    bestmoves += 1
                if "go ignored" in line:
                    ignored += 1
        assert ok, "isready was not answered"
        assert bestmoves == gos - ignored, (
            f"{gos} go, {ignored} refused, {bestmoves} bestmove")
        z.send("quit")
        rc = z.close(30)
        assert rc == 0, f"zuva ended with status {rc}"
    except BaseException as e:
        time.sleep(0.2)
        died = z.proc.poll()
        if died is None:
            z.proc.kill()
            z.proc.wait()
        state = "still running" if died is None else f"ended with status {died}"
        raise AssertionError(f"{e} (zuva {state})\ncommands sent:\n" +
                             "\n".join(sent[-60:])) from None


def main():
    zuva = sys.argv[1]
    args = sys.argv[2:]
    seconds = float(os.environ.get("ZUVA_RANDOM_SECONDS", "25"))
    seed = int(time.time())
    if "--seconds" in args:
        seconds = float(args[args.index("--seconds") + 1])
    if "--seed" in args:
        seed = int(args[args.index("--seed") + 1])
    log = print if "--log" in args else None
    print(f"seed {seed}, {seconds:.0f} s")
    rng = random.Random(seed)
    start = time.monotonic()
    count = 0
    while count < 3 or time.monotonic() - start < seconds:
        session(zuva, rng, log)
        count += 1
    print(f"ok   {count} random sessions, no crash, no hang, every accepted go answered")


if __name__ == "__main__":
    main()
