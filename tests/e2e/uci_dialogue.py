"""A scripted UCI dialogue with zuva, driving the real module: identification and options,
initialisation, every kind of go, stop and ponderhit, malformed input, quit.
usage: uci_dialogue.py ZUVA [--log]"""
import os
import subprocess
import sys
import time

from uci_common import Child, Oracle

ENGLISH_OPTIONS = ["Threads", "Contempt value", "Selectivity", "Tablebase depth", "Aggresiveness",
                   "Comp queen value", "Comp rook value", "Comp bishop value", "Comp knight value",
                   "Comp pawn value", "Opp queen value", "Opp rook value", "Opp bishop value",
                   "Opp knight value", "Opp pawn value", "Hash", "Ponder", "MultiPV", "Clear Hash",
                   "Move Overhead", "GaviotaTbPath", "GaviotaTbCache"]


def bestmove_of(line):
    parts = line.split()
    return parts[1], (parts[3] if len(parts) > 3 and parts[2] == "ponder" else None)


def ready(z, timeout=30):
    z.send("isready")
    z.expect(lambda l: l == "readyok", timeout, "readyok")


def search(z, go, timeout):
    """Sends go; returns (info lines, bestmove line, seconds from go to bestmove)."""
    start = time.monotonic()
    z.send(go)
    infos = []
    while True:
        stamp, line = z.expect(lambda l: True, timeout, "bestmove")
        if line.startswith("info"):
            infos.append(line)
        if line.startswith("bestmove"):
            return infos, line, stamp - start


def check_legal(oracle, moves_before, line, fen=None):
    best, ponder = bestmove_of(line)
    legal = oracle.legal_moves(fen, moves_before)
    assert best in legal, f"bestmove {best} not legal after {moves_before}: {legal}"
    if ponder:
        assert ponder in oracle.legal_moves(fen, moves_before + [best]), f"ponder {ponder} illegal"


def option_names(zuva, env):
    out = subprocess.run([zuva], input="uci\nquit\n", capture_output=True, text=True,
                         timeout=30, env=env).stdout.splitlines()
    return [l[len("option name "):].split(" type ")[0] for l in out if l.startswith("option name ")]


def check_german_module(zuva):
    """The module answers in German under a German locale; UCI still speaks English names."""
    env = dict(os.environ, LANG="de_DE.UTF-8", LC_ALL="de_DE.UTF-8", LC_MESSAGES="de_DE.UTF-8")
    host = os.path.join(os.path.dirname(zuva), "zuva-host")
    module = os.path.join(os.path.dirname(os.path.dirname(zuva)), "engines", "zuva.so")
    if os.path.exists(host) and os.path.exists(module):
        described = subprocess.run([host, "--describe", module], capture_output=True, text=True,
                                   timeout=30, env=env).stdout
        assert "Anzahl Prozessoren" in described, described
    names = option_names(zuva, env)
    assert names == ENGLISH_OPTIONS, names
    print("ok   German module, English UCI option names")


def main():
    zuva = sys.argv[1]
    check_german_module(zuva)
    log = print if "--log" in sys.argv else None
    oracle = Oracle()
    z = Child([zuva], "zuva", log)
    try:
        # Identification and the option list under the English names.
        z.send("uci")
        lines = []
        while True:
            _, line = z.expect(lambda l: True, 30, "uciok")
            if line == "uciok":
                break
            lines.append(line)
        assert any(l.startswith("id name Zuva Vornel 10") for l in lines), lines
        assert any(l.startswith("id author ") for l in lines), lines
        names = [l[len("option name "):].split(" type ")[0] for l in lines
                 if l.startswith("option name ")]
        assert names == ENGLISH_OPTIONS, names
        assert "option name Hash type spin default 64 min 1 max 2047" in lines
        assert "option name MultiPV type spin default 1 min 1 max 256" in lines
        print("ok   uci: id and", len(names), "options")

        z.send("setoption name Threads value 1")
        z.send("setoption name Hash value 16")
        ready(z)
        print("ok   isready after setoption")

        # Depth mode.
        z.send("ucinewgame")
        z.send("position startpos moves e2e4 e7e5 g1f3")
        infos, line, _ = search(z, "go depth 4", 60)
        check_legal(oracle, ["e2e4", "e7e5", "g1f3"], line)
        pv_infos = [i for i in infos if " pv " in i]
        assert pv_infos, infos
        assert any(" depth 4 " in i for i in pv_infos), pv_infos
        for field in (" score ", " nodes ", " nps ", " time "):
            assert field in pv_infos[-1], pv_infos[-1]
        print("ok   go depth 4:", line)

        # Clock mode: a short clock must be answered well inside it.
        z.send("position startpos")
        infos, line, seconds = search(z, "go wtime 2000 btime 2000 winc 0 binc 0", 10)
        check_legal(oracle, [], line)
        assert seconds < 2.0, seconds
        print(f"ok   go wtime 2000: {line} after {seconds:.3f} s")
        z.send("position startpos moves d2d4")
        infos, line, seconds = search(z, "go wtime 60000 btime 3000 winc 100 binc 100 movestogo 5", 10)
        check_legal(oracle, ["d2d4"], line)
        assert seconds < 3.0, seconds
        print(f"ok   go btime 3000 movestogo 5: {line} after {seconds:.3f} s")

        # Movetime: stopped by zuva itself.
        z.send("position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3")
        infos, line, seconds = search(z, "go movetime 500", 10)
        check_legal(oracle, [], line, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3")
        assert 0.45 <= seconds < 1.5, seconds
        print(f"ok   go movetime 500: {line} after {seconds:.3f} s")

        # Infinite: no bestmove before stop, then promptly.
        z.send("position startpos")
        z.send("go infinite")
        early = z.collect(1.0)
        assert not any(l.startswith("bestmove") for l in early), early
        assert any(l.startswith("info") for l in early), early
        z.send("isready")  # answered while the search runs
        z.expect(lambda l: l == "readyok", 2, "readyok during the search")
        stop_sent = time.monotonic()
        z.send("stop")
        stamp, line = z.expect_prefix("bestmove", 5)
        latency = (stamp - stop_sent) * 1000
        check_legal(oracle, [], line)
        print(f"ok   go infinite, stop: {line}; stop-to-bestmove {latency:.1f} ms")
        assert latency < 1000, latency

        # Ponder, then ponderhit: bestmove only after the hit.
        z.send("position startpos moves e2e4 e7e5")
        z.send("go ponder wtime 3000 btime 3000")
        early = z.collect(0.5)
        assert not any(l.startswith("bestmove") for l in early), early
        z.send("ponderhit")
        _, line = z.expect_prefix("bestmove", 5)
        check_legal(oracle, ["e2e4", "e7e5"], line)
        print("ok   go ponder, ponderhit:", line)
        # Ponder, then stop (the opponent played something else).
        z.send("go ponder wtime 3000 btime 3000")
        z.collect(0.3)
        z.send("stop")
        _, line = z.expect_prefix("bestmove", 5)
        print("ok   go ponder, stop:", line)

        # MultiPV lines are numbered.
        z.send("setoption name MultiPV value 3")
        z.send("position startpos")
        infos, line, _ = search(z, "go depth 5", 60)
        numbers = {i.split(" multipv ")[1].split()[0] for i in infos if " multipv " in i}
        assert {"1", "2", "3"} <= numbers, infos[-6:]
        z.send("setoption name MultiPV value 1")
        print("ok   MultiPV 3:", sorted(numbers))

        # No legal move.
        z.send("position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1")
        _, line, _ = search(z, "go depth 3", 10)
        assert line == "bestmove 0000", line
        print("ok   mated side: bestmove 0000")

        # A game position reached through castling, en passant and promotion is searched.
        moves = ["e2e4", "d7d5", "e4e5", "f7f5", "e5f6", "g8f6", "g1f3", "e7e6", "f1e2", "f8e7",
                 "e1g1", "e8g8"]
        z.send("position startpos moves " + " ".join(moves))
        _, line, _ = search(z, "go depth 3", 30)
        check_legal(oracle, moves, line)
        print("ok   castling and en passant in moves:", line)
        fen = "8/P6k/8/8/8/8/6K1/8 w - - 0 1"
        z.send(f"position fen {fen} moves a7a8q h7g6")
        _, line, _ = search(z, "go depth 3", 30)
        check_legal(oracle, ["a7a8q", "h7g6"], line, fen)
        print("ok   promotion in moves:", line)

        # Malformed input: each is named on an info string and the engine stays ready.
        z.send("position startpos moves e2e4")
        bad = [
            ("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", "bad FEN"),
            ("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 x", "bad FEN"),
            ("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR y KQkq - 0 1", "bad FEN"),
            ("position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e5 0 1", "bad FEN"),
            ("position fen k7/8/8/8/8/8/8/8 w - - 0 1", "bad FEN"),
            ("position startpos moves e2e5", "not legal"),
            ("position startpos moves e2e4 e2e4", "not legal"),
            ("position startpos moves e7e8q", "not legal"),
            ("setoption name Hash value 4096", "outside"),
            ("setoption name Threads value 0", "outside"),
            ("setoption name MultiPV value 0", "outside"),
            ("setoption name Nonsense value 1", "unknown option"),
            ("go depth", "needs a number"),
            ("stop", "no search"),
            ("ponderhit", "no ponder"),
            ("hello there", "unknown command"),
            ("position", "position needs"),
        ]
        for command, says in bad:
            z.send(command)
            z.send("isready")
            got = []
            z.expect(lambda l: got.append(l) or l == "readyok", 10, f"readyok after {command!r}")
            text = "\n".join(got)
            assert "info string" in text and says in text, (command, got)
        print("ok  ", len(bad), "malformed commands answered, readyok after each")
        # The last good position is still in force: 1. e4, Black to move.
        _, line, _ = search(z, "go depth 2", 30)
        check_legal(oracle, ["e2e4"], line)
        print("ok   last good position kept:", line)

        # A line of one move still gives a ponder move: here every move draws by the
        # fifty-move rule, so the engine's line ends after its first move.
        for fen in ["k7/8/8/8/8/8/8/K6q w - - 99 80"]:
            z.send("position fen " + fen)
            _, line, _ = search(z, "go depth 6", 30)
            best, ponder = bestmove_of(line)
            assert ponder, line
            check_legal(oracle, [], line, fen)
            print("ok   a one-move line, bestmove with ponder:", line)

        # Developer commands. A perft runs beside the session: its count comes on its own.
        z.send("position startpos")
        z.send("d")
        z.send("perft 3")
        got = []
        z.expect(lambda l: got.append(l) or l.startswith("nodes ") or "not available" in l, 30,
                 "the perft count")
        if any("not available" in l for l in got):
            print("skip d and perft: the tools are not built in yet")
        else:
            assert "nodes 8902" in got, got  # perft 3 of the initial position
            assert any(l.startswith("Fen: rnbqkbnr/") for l in got), got
            print("ok   d and perft inside the loop")
        ready(z)

        z.send("quit")
        code = z.close(10)
        assert code == 0, code
        print("ok   quit")
    finally:
        if z.proc.poll() is None:
            z.proc.kill()
        oracle.close()


if __name__ == "__main__":
    main()
