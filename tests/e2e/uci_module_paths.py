"""zuva loading the module by every path a user may give: a symbolic link under another name, a
link in an engines folder, a relative path, a bare name in the current folder; and a module with a
faulty descriptor, which must be refused with a message, never called.
usage: uci_module_paths.py ZUVA MODULE [FAULTY_MODULE]"""
import os
import subprocess
import sys
import tempfile


def play(zuva, module, cwd):
    """Runs a short session; returns (exit status, output)."""
    run = subprocess.run([zuva, "--module", module], input="isready\ngo depth 3\nquit\n",
                         capture_output=True, text=True, timeout=60, cwd=cwd)
    return run.returncode, run.stdout + run.stderr


def main():
    zuva, module = os.path.abspath(sys.argv[1]), os.path.realpath(sys.argv[2])
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, "engines"))
        os.symlink(module, os.path.join(tmp, "other.so"))
        os.symlink(module, os.path.join(tmp, "engines", "zuva.so"))
        cases = [(os.path.join(tmp, "other.so"), tmp), ("other.so", tmp), ("./other.so", tmp),
                 (os.path.join("engines", "zuva.so"), tmp),
                 (os.path.relpath(module, tmp), tmp)]
        for path, cwd in cases:
            status, out = play(zuva, path, cwd)
            assert status == 0 and "bestmove " in out, f"--module {path}: {status}\n{out}"
            print(f"ok   --module {path}")
    if len(sys.argv) > 3:
        faulty = sys.argv[3]
        for fault in ("noise", "length", "name", "entry", "zero"):
            env = dict(os.environ, ZUVA_FAULTY_DESCRIPTOR=fault)
            run = subprocess.run([zuva, "--module", faulty], input="isready\nquit\n",
                                 capture_output=True, text=True, timeout=60, env=env)
            assert run.returncode == 1, f"{fault}: exit {run.returncode}\n{run.stderr}"
            assert "descriptor" in run.stderr, f"{fault}: {run.stderr}"
            print(f"ok   descriptor fault '{fault}' refused: {run.stderr.strip()}")


if __name__ == "__main__":
    main()
