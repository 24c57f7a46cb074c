"""zuva's private settings folder: gone after every ending that can be caught, cleared by the
next zuva after one that cannot (SIGKILL), never taken from a zuva that still runs, nothing else
touched; and with no temporary folder to write, the user's own settings file stays unread, and
zuva says so. Each run has a temporary folder of its own (TMPDIR).
usage: uci_settings_folder.py ZUVA [--log]"""
import os
import shutil
import signal
import sys
import tempfile

from uci_common import Child

TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "gaviota")
KQK = "8/8/8/4k3/8/8/8/4KQ2 w - - 0 1"


def ours(tmp):
    return sorted(n for n in os.listdir(tmp) if n.startswith("zuva-"))


def start(zuva, tmp, log, extra_env=None):
    env = dict(os.environ, TMPDIR=tmp)
    env.update(extra_env or {})
    z = Child([zuva], "zuva", log, env=env)
    z.send("uci")
    z.expect(lambda l: l == "uciok", 30, "uciok")
    z.send("isready")
    z.expect(lambda l: l == "readyok", 30, "readyok")
    return z


def caught_signals(zuva, log):
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGPIPE):
        for searching in (False, True):
            tmp = tempfile.mkdtemp(prefix="zuva-test-")
            try:
                z = start(zuva, tmp, log)
                z.send("setoption name GaviotaTbPath value " + TABLES)
                z.send("go infinite" if searching else "isready")
                z.collect(0.3)
                assert len(ours(tmp)) == 1, os.listdir(tmp)
                os.kill(z.proc.pid, sig)
                code = z.proc.wait(10)
                assert code == -sig, f"{sig.name}: ended with {code}"
                assert os.listdir(tmp) == [], f"{sig.name} left {os.listdir(tmp)}"
            finally:
                shutil.rmtree(tmp)
        print(f"ok   {sig.name}: nothing left, idle or searching")


def killed_runs_cleared(zuva, log):
    tmp = tempfile.mkdtemp(prefix="zuva-test-")
    try:
        killed = start(zuva, tmp, log)
        left = ours(tmp)
        killed.proc.kill()
        killed.proc.wait(10)
        assert ours(tmp) == left, os.listdir(tmp)  # SIGKILL cannot be caught
        # Not ours, or not known to be abandoned: kept.
        strangers = {"zuva-AbC123": ["Halvorix.ini"],          # no lock: owner unknown
                     "zuva-XyZ789": ["zuva.lock", "notes.txt"],  # something else inside
                     "zuva-sessionfile": None}                    # not our name at all
        for name, files in strangers.items():
            path = os.path.join(tmp, name)
            if files is None:
                open(path, "w").close()
                continue
            os.mkdir(path)
            for f in files:
                open(os.path.join(path, f), "w").close()
        alive = start(zuva, tmp, log)
        second = start(zuva, tmp, log)  # the first one's folder is in use: kept
        now = ours(tmp)
        assert left[0] not in now, f"the killed run's {left[0]} is still there: {now}"
        assert set(strangers) <= set(now), now
        assert len(now) == len(strangers) + 2, now
        for z in (alive, second):
            z.send("quit")
            assert z.close(10) == 0
        assert ours(tmp) == sorted(strangers), os.listdir(tmp)
        print("ok   a killed run's folder cleared by the next; live, foreign and unknown kept")
    finally:
        shutil.rmtree(tmp)


def no_temporary_folder(zuva, log):
    home = tempfile.mkdtemp(prefix="zuva-test-home-")
    try:
        config = os.path.join(home, "config")
        os.mkdir(config)
        with open(os.path.join(config, "Halvorix.ini"), "w") as f:
            f.write(f"[Tablebase]\nPath={TABLES}\n")
        not_a_folder = os.path.join(home, "not-a-folder")
        open(not_a_folder, "w").close()
        work = os.path.join(home, "work")
        os.mkdir(work)
        # /proc cannot be written, not even by root; a file is no folder at all.
        for tmp in ("/proc", not_a_folder):
            z = Child([zuva], "zuva", log, cwd=work,
                      env=dict(os.environ, TMPDIR=tmp, XDG_CONFIG_HOME=config, HOME=home))
            z.send("uci")
            got = []
            z.expect(lambda l: got.append(l) or l == "uciok", 30, "uciok")
            assert any("Halvorix.ini is not read" in l for l in got), got
            z.send("setoption name GaviotaTbPath value " + TABLES)
            z.expect(lambda l: l.startswith("info string GaviotaTbPath cannot take effect"), 10,
                     "GaviotaTbPath cannot take effect")
            z.send("position fen " + KQK)
            z.send("go depth 8")
            hits = []
            z.expect(lambda l: hits.append(l) or l.startswith("bestmove"), 60, "bestmove")
            counts = [int(l.split(" tbhits ")[1].split()[0]) for l in hits if " tbhits " in l]
            assert counts and max(counts) == 0, hits
            assert os.listdir(work) == [], os.listdir(work)
            z.send("quit")
            assert z.close(10) == 0
        print("ok   no temporary folder: said so, and the user's own settings file unread")
    finally:
        shutil.rmtree(home)


def main():
    zuva = sys.argv[1]
    log = print if "--log" in sys.argv else None
    caught_signals(zuva, log)
    killed_runs_cleared(zuva, log)
    no_temporary_folder(zuva, log)


if __name__ == "__main__":
    main()
