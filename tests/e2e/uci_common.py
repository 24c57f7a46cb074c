"""Helpers for the UCI end-to-end tests: a line-oriented child process and a rules oracle.

The oracle is Debian's stockfish, used only for what it says about positions (legal moves,
FEN, checkers), so legality is judged by a program nobody here wrote.
"""
import os
import queue
import shutil
import subprocess
import threading
import time

STOCKFISH = shutil.which("stockfish") or "/usr/games/stockfish"
POLYGLOT = shutil.which("polyglot") or "/usr/games/polyglot"


class Child:
    """A child process spoken to line by line; every line read is kept with its arrival time."""

    def __init__(self, argv, name, log=None, env=None, cwd=None):
        self.name = name
        self.log = log
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True, bufsize=1, env=env,
                                     cwd=cwd)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put((time.monotonic(), line.rstrip("\n")))
        self.lines.put((time.monotonic(), None))

    def send(self, text):
        if self.log:
            self.log(f"{self.name} <- {text}")
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def expect(self, predicate, timeout, what="a line"):
        """Returns (time, line) of the first line that satisfies predicate; fails on timeout/EOF."""
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError(f"{self.name}: no {what} within {timeout} s")
            try:
                stamp, line = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if line is None:
                raise AssertionError(f"{self.name}: ended while waiting for {what}")
            if self.log:
                self.log(f"{self.name} -> {line}")
            if predicate(line):
                return stamp, line

    def expect_prefix(self, prefix, timeout):
        return self.expect(lambda l: l.startswith(prefix), timeout, repr(prefix))

    def collect(self, seconds):
        """Every line that arrives within the given time."""
        out = []
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return out
            try:
                _, line = self.lines.get(timeout=left)
            except queue.Empty:
                return out
            if line is None:
                return out
            if self.log:
                self.log(f"{self.name} -> {line}")
            out.append(line)

    def close(self, timeout=5):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError(f"{self.name} did not end within {timeout} s")


class Oracle:
    """Legal moves and position facts of a game, from stockfish."""

    def __init__(self):
        self.child = Child([STOCKFISH], "oracle")
        self.child.send("uci")
        self.child.expect_prefix("uciok", 10)

    def _position(self, fen, moves):
        base = "startpos" if fen is None else "fen " + fen
        self.child.send(f"position {base}" + (" moves " + " ".join(moves) if moves else ""))

    def legal_moves(self, fen=None, moves=()):
        self._position(fen, moves)
        self.child.send("go perft 1")
        out = []
        while True:
            _, line = self.child.expect(lambda l: True, 10)
            if line.startswith("Nodes searched"):
                return out
            if ":" in line and len(line.split(":")[0]) in (4, 5):
                out.append(line.split(":")[0])

    def describe(self, fen=None, moves=()):
        """(fen, in_check) of the position."""
        self._position(fen, moves)
        self.child.send("d")
        fen_line = self.child.expect_prefix("Fen: ", 10)[1][5:]
        checkers = self.child.expect_prefix("Checkers:", 10)[1][9:].strip()
        return fen_line, bool(checkers)

    def close(self):
        self.child.send("quit")
        self.child.close()


def zuva_command(build_dir):
    return [os.path.join(build_dir, "bin", "zuva")]
