"""zuva with the real module, commands sent back to back as GUIs and match runners send them:
a go right after stop, fastchess's Hash / ucinewgame / isready before every game, tool commands
inside a session. Each must leave zuva answering in order.
usage: uci_command_order.py ZUVA [--log]"""
import sys
import time

from uci_common import Child


def ready(z, timeout=60):
    z.send("isready")
    z.expect(lambda l: l == "readyok", timeout, "readyok")


def bestmoves(z, count, timeout):
    """The next `count` bestmove lines; fails on 'ignored' or on timeout."""
    out = []
    while len(out) < count:
        _, line = z.expect(lambda l: True, timeout, f"bestmove {len(out) + 1} of {count}")
        assert "ignored" not in line, line
        if line.startswith("bestmove"):
            out.append(line.split()[1])
    return out


def go_right_after_stop(z):
    # xboard through polyglot when its ponder guess misses.
    for _ in range(3):
        z.send("position startpos")
        z.send("go infinite")
        time.sleep(0.3)
        z.send("stop")
        z.send("position startpos moves e2e4")
        z.send("go movetime 300")
        first, second = bestmoves(z, 2, 30)
        assert first not in ("0000", "(none)"), first
        assert second[:2] in ("a7", "b7", "c7", "d7", "e7", "f7", "g7", "h7", "b8", "g8"), second
    print("ok   go right after stop: both searches answered, in order")


def stop_at_once(z):
    # A go followed at once by stop: the engine's choice, never a move picked by zuva.
    for _ in range(10):
        z.send("position startpos moves e2e4")
        z.send("go infinite")
        z.send("stop")
        while True:
            _, line = z.expect(lambda l: True, 30, "bestmove")
            assert "first legal move" not in line, line
            if line.startswith("bestmove"):
                break
    print("ok   go then stop at once: the engine's own move, 10 times")


def fastchess_preamble(z):
    for game in range(6):
        z.send("setoption name Hash value " + ("16" if game % 2 else "32"))
        z.send("ucinewgame")
        ready(z)
        z.send("position startpos moves d2d4")
        z.send("go wtime 300 btime 300 winc 10 binc 10")
        bestmoves(z, 1, 30)
    print("ok   Hash, ucinewgame, isready before each of 6 games")


def tools_leave_the_engine_as_found(z):
    for tool in ("bench 1", "perft 2", "d", "eval"):
        ready(z)
        z.send(tool)
        ready(z, 120)
        z.send("position startpos")
        z.send("go infinite")
        time.sleep(0.2)
        z.send("stop")
        bestmoves(z, 1, 30)
        z.send("go depth 3")
        bestmoves(z, 1, 60)
    print("ok   bench, perft, d and eval inside a session, searches after each")


def main():
    zuva = sys.argv[1]
    log = print if "--log" in sys.argv else None
    z = Child([zuva], "zuva", log)
    try:
        z.send("uci")
        z.expect(lambda l: l == "uciok", 30, "uciok")
        ready(z)
        go_right_after_stop(z)
        stop_at_once(z)
        fastchess_preamble(z)
        tools_leave_the_engine_as_found(z)
        z.send("quit")
        rc = z.close(30)
        assert rc == 0, f"zuva ended with {rc}"
    except BaseException:
        z.proc.kill()
        raise
    print("ok   quit, exit status 0")


if __name__ == "__main__":
    main()
