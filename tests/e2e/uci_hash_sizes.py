"""Every hash size the Hash option offers allocates and searches, and memory follows the size.
usage: uci_hash_sizes.py ZUVA [--log]

zuva runs the module in its own process, so its resident memory shows the two tables once they
are cleared: it must reach the size asked for, and fall again when a smaller size replaces it."""
import sys

from uci_common import Child

MIB = 1024 * 1024
# The edges of the sizing rule: the 1 KiB floor, the 8 MiB steps, the 256 MiB switch to a fixed
# pawn table, and the largest grant; then a small size again, which must give the memory back.
SIZES_MIB = [1, 2, 8, 9, 16, 17, 100, 255, 256, 257, 1024, 2047, 16]


def resident_bytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmRSS in /proc/pid/status")


def ready(z):
    z.send("isready")
    z.expect(lambda l: l == "readyok", 120, "readyok")


def main():
    zuva = sys.argv[1]
    log = print if "--log" in sys.argv else None
    z = Child([zuva], "zuva", log)
    try:
        z.send("uci")
        z.expect(lambda l: l == "uciok", 30, "uciok")
        z.send("setoption name Threads value 2")
        previous = 0
        for mib in SIZES_MIB:
            z.send(f"setoption name Hash value {mib}")
            ready(z)
            z.send("position startpos moves e2e4 c7c5 g1f3")
            z.send("go depth 7")
            _, best = z.expect_prefix("bestmove", 120)
            assert best.split()[1] != "0000", best
            rss = resident_bytes(z.proc.pid)
            # Below 16 MiB the tables are at least the 8 MiB transposition-table floor.
            floor = max(mib, 8) * MIB * 9 // 10
            assert rss >= floor, f"Hash {mib}: resident {rss // MIB} MiB, below {floor // MIB}"
            if mib < previous:
                assert rss < previous * MIB // 2, \
                    f"Hash {previous} -> {mib}: still {rss // MIB} MiB resident"
            print(f"ok   Hash {mib:4} MiB: {best}, resident {rss // MIB} MiB")
            previous = mib
        z.send("quit")
        assert z.proc.wait(timeout=30) == 0
    finally:
        if z.proc.poll() is None:
            z.proc.kill()


if __name__ == "__main__":
    main()
