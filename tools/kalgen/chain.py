"""The tool chain run on a generated program, variant by variant, as
tests/e2e/run_e2e.sh runs an end-to-end program, with the base unit and kit
compiled once per set of kelc options (they are the same for every program)
and each failure named by its kind, so that a reduced program can be held
to the same failure."""

import fcntl
import hashlib
import os
import re
import shutil
import subprocess

# kelc's options and gcc's optimisation for each variant (those of
# run_e2e.sh); optimized runs the default, direct and send forms at -O2.
VARIANTS = {
    "default": [([], "-O0")],
    "direct": [(["-flookup-direct", "-fsuper-direct"], "-O0")],
    "send": [(["-flookup-send", "-fsuper-direct"], "-O0")],
    "readable": [(["-freadable-c"], "-O0")],
    "checked": [(["-fcheck-extension-address", "-fatomic-gc"], "-O0")],
    "nochecks": [(["-fno-checks"], "-O0")],
    "optimized": [([], "-O2"), (["-flookup-direct", "-fsuper-direct"], "-O2"),
                  (["-flookup-send", "-fsuper-direct"], "-O2")],
}
ALL_VARIANTS = ["default", "direct", "send", "readable", "checked", "nochecks", "optimized"]

CFLAGS = ["-std=gnu17", "-fcommon", "-fno-strict-aliasing", "-Wall", "-Wno-unused-variable",
          "-Wno-unused-but-set-variable"]


class Failure:
    """What went wrong: KIND (kelc, zv, gcc, dgc, crash, status, timeout,
    output), a KEY that a reduced program must keep, and the log."""

    def __init__(self, variant, kind, key, log):
        self.variant, self.kind, self.key, self.log = variant, kind, key, log

    def same(self, other):
        return other is not None and (self.variant, self.kind, self.key) == \
            (other.variant, other.kind, other.key)

    def __str__(self):
        return "%s: %s %s" % (self.variant, self.kind, self.key)


def _unit_files(unit_file):
    with open(unit_file) as f:
        names = re.findall(r'file *"([^"]*)"', f.read())
    return list(dict.fromkeys(names))


def _message_key(text, lines=1):
    """The first diagnostic of a tool's output, without its place and the
    program's own names (which differ from one reduction to the next)."""
    found = []
    for line in text.splitlines():
        m = re.match(r"^\S*:[0-9]+(:[0-9]+)?: *(.*)$", line.strip())
        if m:
            line = re.sub(r"[0-9]+", "N", m.group(2))
            found.append(re.sub(r"\b[a-z][a-z_]*N[A-Za-z0-9_]*", "X", line))
            if len(found) == lines:
                break
    if found:
        return " | ".join(found)
    return text.strip().splitlines()[0] if text.strip() else ""


class Chain:
    def __init__(self, build, src, cflags=""):
        self.build, self.src = os.path.abspath(build), os.path.abspath(src)
        self.kelc = os.path.join(self.build, "bin/kelc")
        self.zv = os.path.join(self.build, "bin/zv")
        self.kalrt = os.path.join(self.build, "libkalrt.a")
        self.cflags = CFLAGS + ["-I", os.path.join(self.src, "runtime")] + cflags.split()

    # --- the base unit and kit, compiled once per kelc options

    def _stamp(self):
        h = hashlib.sha1()
        for p in (self.kelc, self.zv, self.kalrt):
            st = os.stat(p)
            h.update(("%s %d %d\n" % (p, st.st_mtime_ns, st.st_size)).encode())
        for d in ("lib/kal", "tests/e2e/kit", "runtime"):
            for root, _, files in sorted(os.walk(os.path.join(self.src, d))):
                for f in sorted(files):
                    with open(os.path.join(root, f), "rb") as fh:
                        h.update(fh.read())
        h.update(" ".join(self.cflags).encode())
        return h.hexdigest()[:16]

    def base(self, cache, flags, opt):
        """A directory holding kal and kit compiled with FLAGS, their C
        compiled at OPT: built under CACHE once, shared by the runs."""
        if not hasattr(self, "stamp"):
            self.stamp = self._stamp()
        name = "base-%s-%s%s" % (self.stamp, opt, "".join(flags).replace("-", "_"))
        d = os.path.join(os.path.abspath(cache), name)
        if os.path.exists(os.path.join(d, "done")):
            return d
        os.makedirs(cache, exist_ok=True)
        with open(os.path.join(cache, "lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if not os.path.exists(os.path.join(d, "done")):
                tmp = d + ".tmp"
                shutil.rmtree(tmp, ignore_errors=True)
                os.makedirs(tmp)
                for unit, srcdir in (("kal", "lib/kal"), ("kit", "tests/e2e/kit")):
                    ud = os.path.join(tmp, unit)
                    shutil.copytree(os.path.join(self.src, srcdir), ud)
                    for f in _unit_files(os.path.join(ud, unit + ".u")):
                        self._must([self.kelc] + flags + ["-I", tmp, "-u", unit, f], ud)
                    for f in sorted(os.listdir(ud)):
                        if f.endswith(".c"):
                            self._must(["gcc"] + self.cflags + [opt, "-c", f], ud)
                shutil.rmtree(d, ignore_errors=True)
                os.rename(tmp, d)
                open(os.path.join(d, "done"), "w").close()
        return d

    def _must(self, cmd, cwd):
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if p.returncode != 0:
            raise RuntimeError("%s failed in %s:\n%s" % (" ".join(cmd), cwd, p.stdout))

    # --- one program

    def run(self, program_dir, work, variant, cache, expected=None, stop_after=None):
        """Runs the program in VARIANT; answers None or a Failure.
        EXPECTED: the file of the output that the run must give (else
        expected.out).  STOP_AFTER 'kelc': compile only."""
        for flags, opt in VARIANTS[variant]:
            f = self._run_one(program_dir, work, variant, cache, flags, opt, expected, stop_after)
            if f is not None:
                return f
        return None

    def _run_one(self, program_dir, work, variant, cache, flags, opt, expected, stop_after):
        base = self.base(cache, flags, opt)
        main = os.path.basename(program_dir)
        root = os.path.join(work, "root")
        shutil.rmtree(root, ignore_errors=True)
        os.makedirs(root)
        for unit in ("kal", "kit"):
            os.symlink(os.path.join(base, unit), os.path.join(root, unit))
        pd = os.path.join(root, main)
        shutil.copytree(program_dir, pd)

        def fail(kind, key, log):
            return Failure(variant, kind, key, log)

        files = _unit_files(os.path.join(pd, main + ".u"))
        for f in files:
            p = self._exec([self.kelc] + flags + ["-I", root, "-u", main, f], pd)
            if p.returncode != 0:
                if p.returncode < 0:
                    return fail("kelc", "signal %d" % -p.returncode, p.stdout)
                # The message and its first note.
                return fail("kelc", _message_key(p.stdout, 2), p.stdout)
        if variant == "default":
            for f in files:
                c = os.path.splitext(os.path.basename(f))[0] + ".c"
                p = self._exec([self.kelc, "-dgc", "0", "-I", root, "-u", main, f, "dgc.c", "dgc.i"], pd)
                if p.returncode != 0:
                    return fail("dgc", _message_key(p.stdout), p.stdout)
                with open(os.path.join(pd, c), "rb") as a, open(os.path.join(pd, "dgc.c"), "rb") as b:
                    if a.read() != b.read():
                        return fail("dgc", "kelc -dgc 0 changes the C", c)
        if stop_after == "kelc":
            return None
        p = self._exec([self.zv, "-static", "-I", root, main], pd)
        if p.returncode != 0:
            return fail("zv", _message_key(p.stdout), p.stdout)
        cfiles = [os.path.splitext(os.path.basename(f))[0] + ".c" for f in files] + [main + "-r.c"]
        objs = [os.path.join(base, u, f) for u in ("kal", "kit")
                for f in sorted(os.listdir(os.path.join(base, u))) if f.endswith(".o")]
        own = []
        if os.path.exists(os.path.join(pd, "cflags")):
            with open(os.path.join(pd, "cflags")) as fh:
                own = [x.strip() for x in fh if x.strip() and not x.startswith("#")]
        p = self._exec(["gcc"] + self.cflags + ["-Werror"] + own + [opt, "-o", "program"] + cfiles +
                       objs + [self.kalrt, "-Wl,-z,execstack"], pd)
        if p.returncode != 0:
            return fail("gcc", _message_key("\n".join(x for x in p.stdout.splitlines()
                                                      if "error" in x) or p.stdout), p.stdout)
        try:
            r = subprocess.run(["./program"], cwd=pd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               timeout=10)
        except subprocess.TimeoutExpired:
            return fail("timeout", "", "")
        out, err = r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")
        if r.returncode < 0:
            return fail("crash", "signal %d" % -r.returncode, out + err)
        if r.returncode != 0:
            return fail("status", "%d %s" % (r.returncode, _message_key(err)), out + err)
        with open(expected or os.path.join(program_dir, "expected.out")) as fh:
            want = fh.read()
        if out != want:
            return fail("output", "", _diff(want, out) + err)
        return None

    def _exec(self, cmd, cwd):
        return subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, errors="replace")


def _diff(want, got):
    w, g = want.splitlines(), got.splitlines()
    for i in range(max(len(w), len(g))):
        a = w[i] if i < len(w) else "(end)"
        b = g[i] if i < len(g) else "(end)"
        if a != b:
            return "line %d: expected %s, got %s\n" % (i + 1, a, b)
    return ""
