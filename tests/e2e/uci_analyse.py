"""`zuva analyse` through the real module: lines for people in algebraic notation, the best
move last and legal; bad arguments are refused with a usage line.
usage: uci_analyse.py ZUVA"""
import re
import subprocess
import sys

from uci_common import Oracle


def run(zuva, *args, timeout=60):
    p = subprocess.run([zuva, "analyse", *args], capture_output=True, text=True, timeout=timeout)
    return p.returncode, p.stdout, p.stderr


def main():
    zuva = sys.argv[1]
    oracle = Oracle()
    try:
        code, out, err = run(zuva, "--depth", "6")
        assert code == 0, (code, err)
        lines = out.splitlines()
        assert lines[0].startswith("position rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq"), lines
        shown = [l for l in lines if l.startswith("depth")]
        assert shown and all(re.search(r" nodes .* n/s .* s  1\. [A-Za-z]", l) for l in shown), lines
        best = re.fullmatch(r"best move: (\S+) \(1\. \S+\), score \S+", lines[-1])
        assert best and best.group(1) in oracle.legal_moves(), lines[-1]
        print("ok   analyse --depth 6:", lines[-1])

        fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"
        code, out, err = run(zuva, *fen.split(), "--moves", "f1c4", "g8f6", "--time", "1",
                             "--multipv", "2", "--threads", "1", "--hash", "16")
        assert code == 0, (code, err)
        lines = out.splitlines()
        assert any(l.startswith("[2] depth") for l in lines), lines
        assert any(" 4. " in l for l in lines if l.startswith("[1]")), lines
        best = re.fullmatch(r"best move: (\S+) .*", lines[-1])
        assert best and best.group(1) in oracle.legal_moves(fen, ["f1c4", "g8f6"]), lines[-1]
        print("ok   analyse FEN --moves --time 1 --multipv 2:", lines[-1])

        for args, says in [(["--depth", "0"], "1 to 127"), (["--bogus"], "unknown option"),
                           (["8/8/8/8/8/8/8/8", "w", "-", "-", "0", "1"], "bad FEN"),
                           (["--moves", "e2e5"], "bad move 'e2e5': not legal")]:
            code, out, err = run(zuva, *args)
            assert code == 2 and says in err, (args, code, err)
        print("ok   bad arguments refused")
    finally:
        oracle.close()


if __name__ == "__main__":
    main()
