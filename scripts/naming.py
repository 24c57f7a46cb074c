"""What scripts/check-naming and scripts/apply-naming share: the compile databases that cover
every tracked .cpp in every form the builds compile it (the native build's commands, a second
form with other definitions, the Windows side of files with Windows-only parts, and the files
the native build leaves out: the Windows ones parsed for MinGW, the fallback tablebase backend,
the naming fixtures) and the clang-tidy run."""

import json
import os
import re
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NAMING_BUILD = os.path.join(ROOT, "build", "naming")
# Files that are misnamed on purpose: the check's own test (tests/naming).
FIXTURES = "tests/naming/"
MINGW_GXX = "i686-w64-mingw32-g++-posix"


def fail(tool, message):
    print(f"{tool}: {message}", file=sys.stderr)
    sys.exit(2)


def tracked_sources():
    out = subprocess.check_output(["git", "ls-files", "-z", "*.cpp"], cwd=ROOT)
    return [p for p in out.decode().split("\0") if p]


def header_filter():
    """Diagnostics in headers of the tree's own folders only (not build/, not the system's)."""
    out = subprocess.check_output(["git", "ls-files", "-z", "*.h"], cwd=ROOT)
    tops = sorted({p.split("/")[0] for p in out.decode().split("\0") if "/" in p})
    return "^" + re.escape(ROOT) + "/(" + "|".join(tops) + ")/"


def require(tool, program):
    if shutil.which(program) is None:
        fail(tool, f"{program} is not installed (scripts/setup installs it)")


def configure(tool, build):
    """A configure-only tree: no profile flags, the tests and the fuzz targets in."""
    if os.path.exists(os.path.join(build, "compile_commands.json")):
        # Reconfigure so that new files are in (CMake globs with CONFIGURE_DEPENDS).
        cmd = ["cmake", build]
    else:
        cmd = ["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
               "-DCMAKE_C_COMPILER=clang", "-DCMAKE_CXX_COMPILER=clang++", "-DZUVA_PGO=OFF",
               "-DZUVA_TESTS=ON", "-DZUVA_FUZZ=ON"]
    r = subprocess.run(cmd, cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if r.returncode != 0:
        fail(tool, "cmake failed:\n" + r.stderr.decode())


def mingw_includes():
    """The MinGW compiler's own include folders, which clang does not find by itself."""
    if shutil.which(MINGW_GXX) is None:
        return None
    r = subprocess.run([MINGW_GXX, "-std=c++20", "-E", "-x", "c++", "-", "-v"],
                       stdin=subprocess.DEVNULL, capture_output=True, text=True)
    dirs, inside = [], False
    for line in r.stderr.splitlines():
        if line.startswith("#include <...> search starts here"):
            inside = True
        elif line.startswith("End of search list"):
            break
        elif inside:
            dirs.append(os.path.realpath(line.strip()))
    return dirs


def _arguments(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def _retarget(args, old, new, windows):
    """A sibling's compile command turned into one for another file of the same folder."""
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", old):
            continue
        if windows and (a.startswith("-march=") or a in ("-mpopcnt", "-fPIC", "-fPIE", "-pthread")):
            continue
        out.append(a)
    if windows:
        out[1:1] = ["--target=i686-w64-mingw32", "-nostdinc++", "-nostdlibinc"] + \
            [f"-isystem{d}" for d in windows]
    return out + ["-c", new]


def windows_conditional(files):
    """Of `files`, those with a part only Windows compiles: `_WIN32` in the file or in a header
    of ours it includes."""
    out = subprocess.check_output(["git", "ls-files", "-z", "*.h", "*.cpp"], cwd=ROOT)
    texts = {}
    for p in out.decode().split("\0"):
        if p:
            with open(os.path.join(ROOT, p), errors="replace") as f:
                texts[p] = f.read()
    marked = {p for p, t in texts.items() if "_WIN32" in t}
    includes = {p: re.findall(r'^\s*#\s*include\s+"([^"]+)"', t, re.M) for p, t in texts.items()}
    grew = True
    while grew:
        grew = False
        for p, inc in includes.items():
            if p not in marked and any(i in marked for i in inc):
                marked.add(p)
                grew = True
    return [p for p in files if p in marked]


def compile_db(tool, files, out, base=None):
    """Writes into the folder `out` a compile_commands.json for exactly `files` (paths in the
    tree), into out/variant-N those the build compiles a second time with other definitions,
    and into out/windows the Windows side of those with parts only Windows compiles; returns
    the database folders and the files left out for want of MinGW.
    base: a build folder whose database to start from (default: a configure-only tree)."""
    if base is None:
        base = NAMING_BUILD
        configure(tool, base)
    with open(os.path.join(base, "compile_commands.json")) as f:
        entries = json.load(f)
    by_file, variants = {}, {}
    for e in entries:
        path = os.path.relpath(os.path.join(e["directory"], e["file"]), ROOT)
        by_file.setdefault(path, e)
        # A file the build compiles twice with other definitions (the counting build's check)
        # is checked in each form.
        defines = tuple(sorted(a for a in _arguments(e) if a.startswith("-D")))
        variants.setdefault(path, {}).setdefault(defines, e)
    windows = None
    db, skipped = [], []
    for path in files:
        if path in by_file:
            e = by_file[path]
            db.append({"directory": e["directory"], "file": os.path.join(ROOT, path),
                       "arguments": _arguments(e)})
            continue
        # Not in the native build: take the command of the nearest file the build compiles (for
        # win32/, of the folder around it), which has the same include folders and definitions.
        folder = os.path.dirname(path)
        win = "/win32" in "/" + folder
        if win:
            if windows is None:
                windows = mingw_includes() or []
            if not windows:
                skipped.append(path)
                continue
            folder = os.path.dirname(folder) if folder.endswith("win32") else folder
        sibling = None
        probe = folder
        while sibling is None:
            candidates = sorted((p.count("/"), p) for p in by_file
                                if p.startswith(probe + "/") or probe in ("", "."))
            if candidates:
                sibling = candidates[0][1]
            elif probe in ("", "."):
                fail(tool, f"no compile command near {path}")
            else:
                probe = os.path.dirname(probe)
        e = by_file[sibling]
        args = _retarget(_arguments(e), e["file"], os.path.join(ROOT, path), windows if win else None)
        db.append({"directory": e["directory"], "file": os.path.join(ROOT, path), "arguments": args})
    with open(os.path.join(out, "compile_commands.json"), "w") as f:
        json.dump(db, f, indent=1)
    dbs = [out]
    for n in range(max([len(variants.get(p, {})) for p in files] + [1]) - 1):
        chosen = [(path, e) for path in files if path in variants
                  for e in list(variants[path].values())[n + 1:n + 2]]
        folder = os.path.join(out, f"variant-{n + 1}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "compile_commands.json"), "w") as f:
            json.dump([{"directory": e["directory"], "file": os.path.join(ROOT, path),
                        "arguments": _arguments(e)} for path, e in chosen], f, indent=1)
        dbs.append(folder)
    # The Windows build compiles the engine, the module and the front end (not the tests).
    twins = [p for p in windows_conditional(files)
             if "/win32" not in "/" + os.path.dirname(p) and not p.startswith("tests/")]
    if twins:
        if windows is None:
            windows = mingw_includes() or []
        if not windows:
            skipped += twins
        else:
            native = {e["file"]: e for e in db}
            twin_db = []
            for path in twins:
                e = native[os.path.join(ROOT, path)]
                twin_db.append({"directory": e["directory"], "file": e["file"],
                                "arguments": _retarget(e["arguments"], e["file"], e["file"],
                                                       windows)})
            os.makedirs(os.path.join(out, "windows"), exist_ok=True)
            with open(os.path.join(out, "windows", "compile_commands.json"), "w") as f:
                json.dump(twin_db, f, indent=1)
            dbs.append(os.path.join(out, "windows"))
    return dbs, skipped


def run_tidy(tool, db, jobs, config=None, export=None):
    """run-clang-tidy over every file of the database; returns its output, colours removed."""
    cmd = ["run-clang-tidy", "-p", db, "-j", str(jobs), "-quiet", "-header-filter", header_filter()]
    if config is not None:
        cmd += ["-config", config]
    if export is not None:
        cmd += ["-export-fixes", export]
    r = subprocess.run(cmd, cwd=ROOT, capture_output=True, text=True)
    text = re.sub(r"\x1b\[[0-9;]*m", "", r.stdout + r.stderr)
    errors = [l for l in text.splitlines() if re.match(r"^\S+:\d+:\d+: error: ", l)]
    if errors:
        fail(tool, "clang-tidy could not parse the sources:\n  " + "\n  ".join(errors[:40]))
    return text


DIAGNOSTIC = re.compile(r"^(/\S+?):(\d+):(\d+): warning: invalid case style for (.+?) '([^']+)'")


def misnamed(text):
    """(path, line, column, kind, name) of every identifier the check reports, once each."""
    found = set()
    for line in text.splitlines():
        m = DIAGNOSTIC.match(line)
        if m and m.group(1).startswith(ROOT + "/"):
            path = os.path.relpath(m.group(1), ROOT)
            found.add((path, int(m.group(2)), int(m.group(3)), m.group(4), m.group(5)))
    return sorted(found)
