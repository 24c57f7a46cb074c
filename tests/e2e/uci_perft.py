"""perft inside a UCI session runs beside it: isready is answered meanwhile, stop and quit end
it, and its child process never outlives zuva, however zuva ends. zuva with the real module.
usage: uci_perft.py ZUVA [--log]"""
import os
import re
import signal
import subprocess
import sys
import time

from uci_common import Child

ROOT_COUNT = re.compile(r"^[a-h][1-8][a-h][1-8][qrbn]?: \d+$")


def children_of(pid):
    """Process ids whose parent is pid (from /proc)."""
    out = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            out.append(int(entry))
    return out


def running(pid):
    """True while the process exists and is not a zombie."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def gone_within(pid, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not running(pid):
            return True
        time.sleep(0.02)
    return False


def ready(z, timeout):
    z.send("isready")
    z.expect(lambda l: l == "readyok", timeout, "readyok")


def start_deep_perft(z):
    """Starts perft 12; returns the child's pid."""
    z.send("position startpos")
    z.send("perft 12")
    start = time.monotonic()
    ready(z, 1.0)  # at once, not after the perft
    while time.monotonic() - start < 5:
        kids = children_of(z.proc.pid)
        if kids:
            return kids[0]
        time.sleep(0.02)
    raise AssertionError("no perft child process")


def session(zuva, log):
    z = Child([zuva], "zuva", log)
    z.send("uci")
    z.expect(lambda l: l == "uciok", 30, "uciok")
    ready(z, 30)
    return z


def main():
    zuva = sys.argv[1]
    log = print if "--log" in sys.argv else None

    # Usage: the session and the command line name the same depths.
    z = session(zuva, log)
    z.send("perft 99")
    said = z.expect_prefix("info string perft", 10)[1]
    told = subprocess.run([zuva, "perft", "99"], capture_output=True, text=True,
                          timeout=30).stderr
    assert "from 1 to 20" in said and "from 1 to 20" in told, (said, told)
    print("ok   one depth range:", said)

    # isready at once, stop ends it, the session goes on.
    child = start_deep_perft(z)
    z.send("stop")
    z.expect(lambda l: l == "info string perft stopped", 5, "perft stopped")
    assert gone_within(child, 2), "the perft child outlived its stop"
    z.send("go depth 4")
    after = []
    z.expect(lambda l: after.append(l) or l.startswith("bestmove"), 30, "bestmove")
    assert not any(ROOT_COUNT.match(l) for l in after), after
    print("ok   perft 12: readyok at once, stop ends it, a search follows")

    # A new perft replaces a running one; a short one ends by itself.
    start_deep_perft(z)
    z.send("perft 3")
    got = []
    z.expect(lambda l: got.append(l) or l == "nodes 8902", 30, "perft 3 count")
    assert "info string perft stopped" in got, got
    print("ok   a new perft replaces the running one")

    # quit ends it.
    child = start_deep_perft(z)
    z.send("quit")
    assert z.close(5) == 0
    assert gone_within(child, 2), "the perft child outlived quit"
    print("ok   quit ends a running perft")

    # Killed zuva: the child goes with it, even after SIGKILL.
    for sig in (signal.SIGTERM, signal.SIGKILL):
        z = session(zuva, log)
        child = start_deep_perft(z)
        os.kill(z.proc.pid, sig)
        z.proc.wait(5)
        assert gone_within(child, 2), f"the perft child outlived zuva killed by {sig.name}"
        print(f"ok   zuva ended by {sig.name}: the perft child ended too")


if __name__ == "__main__":
    main()
