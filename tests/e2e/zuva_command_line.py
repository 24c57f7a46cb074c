"""The zuva command line as a user types it: --module before or after any command, every way of
naming a module that cannot be loaded told with the system's reason, tools that take no module
ignoring it, and bad input named plainly, on the command line and in a UCI session.
usage: zuva_command_line.py ZUVA MODULE"""
import os
import subprocess
import sys
import tempfile

PROMOTION_FEN = "8/4P3/8/8/8/8/k7/7K w - - 0 1"


def run(zuva, args, stdin="", env=None):
    p = subprocess.run([zuva, *args], input=stdin, capture_output=True, text=True, timeout=120,
                       env=dict(os.environ, **(env or {})))
    return p.returncode, p.stdout + p.stderr


def main():
    zuva, module = sys.argv[1], os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as tmp:
        not_library = os.path.join(tmp, "notes.so")
        with open(not_library, "w") as f:
            f.write("these are notes, not a library\n" * 20)
        empty_suite = os.path.join(tmp, "empty.epd")
        open(empty_suite, "w").close()
        shallow_suite = os.path.join(tmp, "shallow.epd")
        with open(shallow_suite, "w") as f:
            f.write("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;D3 8902\n")
        long_word = "x" * (1 << 20)
        uci_end = "isready\nquit\n"
        # (arguments, standard input, environment, exit status, what the output must say)
        cases = [
            (["--module", module, "analyse", "--depth", "2"], "", None, 0, "best move: "),
            (["analyse", "--depth", "2", "--module", module], "", None, 0, "best move: "),
            (["--module=" + module, "bench", "1"], "", None, 0, "Bench: "),
            (["--module", module], "uci\nquit\n", None, 0, "uciok"),
            (["help"], "", None, 0, "--module PATH"),
            (["d", "--module", module], "", None, 0,
             "Fen: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
            (["--module", module, "perft", "2"], "", None, 0, "nodes 400"),
            (["eval", "--module", module], "", None, 0, "fen        rnbqkbnr"),
            (["d", "--depth", "3"], "", None, 2, "unknown option '--depth'"),
            (["perft", "2", "--fast"], "", None, 2, "unknown option '--fast'"),
            (["eval", "--fast"], "", None, 2, "unknown option '--fast'"),
            (["--module", tmp, "analyse"], "", None, 1, "is a folder"),
            (["analyse", "--module", ""], "", None, 2, "--module needs a path"),
            (["--module"], "", None, 2, "--module needs a path"),
            (["analyse", "--module", os.path.join(tmp, "none.so")], "", None, 1, "no such file"),
            (["--module", not_library], "", None, 1, "invalid ELF header"),
            (["analyse", "--depth", "1"], "", {"ZUVA_MODULE": tmp}, 1, "is a folder"),
            (["perft-suite", empty_suite], "", None, 2, "no positions"),
            (["perft-suite", shallow_suite, "--max-depth", "2"], "", None, 2, "no counts"),
            (["perft-suite", tmp], "", None, 2, "is a folder"),
            (["d", "8/8/8/8/8/8/8/K1k5", "b", "-", "-", "7", "40"], "", None, 0,
             "Fen: 8/8/8/8/8/8/8/K1k5 b - - 7 40"),
            (["analyse", *PROMOTION_FEN.split(), "--moves", "e7e8", "--module", module], "", None, 2,
             "needs its promotion piece"),
            (["--module", module], f"position fen {PROMOTION_FEN} moves e7e8\n" + uci_end, None,
             0, "needs its promotion piece"),
        ]
        failures = 0
        for args, stdin, env, status, says in cases:
            shown = " ".join(a if len(a) < 60 else a[:20] + "..." for a in args)
            got, out = run(zuva, args, stdin, env)
            if got != status or says not in out:
                failures += 1
                print(f"FAIL zuva {shown}: exit {got} (want {status}), "
                      f"wants '{says}' in:\n{out[-2000:]}")
            else:
                print(f"ok   zuva {shown}")

        # An unknown command is named in a line of sensible length, whatever its length.
        got, out = run(zuva, ["--module", module], long_word + "\n" + uci_end)
        said = [l for l in out.splitlines() if "unknown command" in l]
        if got != 0 or len(said) != 1 or len(said[0]) > 200 or "readyok" not in out:
            failures += 1
            print(f"FAIL a 1 MB unknown command: exit {got}, lines {[len(l) for l in said]}")
        else:
            print(f"ok   a 1 MB unknown command: {said[0]}")
    if failures:
        print(f"{failures} failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
