#!/usr/bin/env python3
"""Random kal programs with the output they must give, computed by a model
of the language (never by running the compiler); runs them through the
tool chain in the variants of the end-to-end tests and keeps, reduced, those
that fail.

  kalgen.py gen SEED DIR          write the program of SEED under DIR/gSEED
  kalgen.py check FIRST LAST ...  run the seeds FIRST..LAST in every variant
  kalgen.py stress N ...          run N seeds from a random start, keep failures
"""

import argparse
import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from model import (BOOL, DOUBLE, INT, LONG, VOID, UB, Cast, Invalid, Lit, Op, Unresolved,
                   resolve_full, resolve_stmts, walk_stmts)
import gen as genmod
from emit import emit_program
from interp import Machine

VARIANTS = ["default", "direct", "send", "readable", "checked", "optimized"]


def all_exprs(prog):
    """Every expression root of the program with its expected types."""
    for m in prog.methods():
        yield from stmt_exprs(m.body, m.ret)
        if m.pre is not None:
            yield m.pre, [BOOL]
        if m.post is not None:
            yield m.post, [BOOL]
        for d in m.defaults:
            if d is not None:
                yield d, None


def stmt_exprs(stmts, ret):
    for s in stmts:
        for e, E in s.exprs():
            yield e, ([ret] if ret is not None else None) if E == "ret" else E
        for b in s.blocks():
            yield from stmt_exprs(b, ret)


def resolve_program(prog):
    roots = list(all_exprs(prog))
    for e, _ in roots:
        e.reset()
    for e, E in roots:
        resolve_full(e, E)


def fix(node):
    """Mends an operation whose C meaning is undefined: the value changes,
    the program stays the same otherwise."""
    if isinstance(node, Op):
        if node.type == DOUBLE or (node.args and node.args[0].type == DOUBLE):
            first = node.args[0]
            node.__class__ = Cast
            node.t, node.e = DOUBLE, first
            return
        if len(node.args) == 1:
            node.op = "~"
        else:
            node.op = "^"
        return
    if isinstance(node, Cast):
        node.e = Lit(DOUBLE, 2.5)
        return
    raise Invalid("no mend for %r" % node)


def finish(prog, tries=300):
    """Resolves and runs the program on the model, mending undefined
    operations until it runs cleanly; answers the expected output."""
    for _ in range(tries):
        resolve_program(prog)
        try:
            return Machine(prog).run()
        except UB as u:
            fix(u.node)
    raise Invalid("too many mends")


def make(seed, opts):
    """The program of SEED and its expected output."""
    for attempt in range(20):
        g = genmod.Gen(seed * 100 + attempt, opts)
        prog = g.program()
        prog.name = "g%d" % seed
        prog.seed = seed
        try:
            return prog, finish(prog)
        except (Invalid, Unresolved) as x:
            last = x
            continue
    raise Invalid("seed %d: no valid program (%s)" % (seed, last))


def write(prog, expected, root):
    d = os.path.join(root, prog.name)
    if os.path.exists(d):
        shutil.rmtree(d)
    os.makedirs(d)
    for name, text in emit_program(prog).items():
        with open(os.path.join(d, name), "w") as f:
            f.write(text)
    with open(os.path.join(d, "expected.out"), "w") as f:
        f.write(expected)
    # Random operands draw gcc's warnings on the program's own expressions
    # (self-comparisons, values set only under a contract switch): shown,
    # not fatal.
    with open(os.path.join(d, "cflags"), "w") as f:
        f.write("-Wno-error\n")
    return d


class Chain:
    """The tool chain: kelc, zv, the run-time library and run_e2e.sh."""

    def __init__(self, build, src):
        self.build, self.src = os.path.abspath(build), os.path.abspath(src)

    def run(self, program_dir, work, variant):
        cmd = [os.path.join(self.src, "tests/e2e/run_e2e.sh"),
               os.path.join(self.build, "bin/kelc"), os.path.join(self.build, "bin/zv"),
               os.path.join(self.src, "runtime"), os.path.join(self.build, "libkalrt.a"),
               os.path.join(self.src, "lib/kal"), os.path.join(self.src, "tests/e2e/kit"),
               program_dir, work, variant]
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return p.returncode == 0, p.stdout


def options(args):
    o = genmod.Options()
    o.loops_in_conditions = args.loops_in_conditions
    o.core = args.core
    return o


def check_seed(chain, seed, opts, root, variants):
    prog, expected = make(seed, opts)
    d = write(prog, expected, root)
    failures = []
    for v in variants:
        ok, log = chain.run(d, os.path.join(root, "work-%d-%s" % (seed, v)), v)
        if not ok:
            failures.append((v, log))
        else:
            shutil.rmtree(os.path.join(root, "work-%d-%s" % (seed, v)), ignore_errors=True)
    return prog, d, failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("command", choices=["gen", "check", "stress"])
    ap.add_argument("numbers", nargs="*", type=int)
    ap.add_argument("--build", default="build")
    ap.add_argument("--src", default=".")
    ap.add_argument("--work", default="kalgen-work")
    ap.add_argument("--variants", default=",".join(VARIANTS))
    ap.add_argument("--loops-in-conditions", action="store_true")
    ap.add_argument("--jobs", type=int, default=1)
    ap.add_argument("--core", action="store_true")
    ap.add_argument("--pending", default=None)
    args = ap.parse_args()
    opts = options(args)
    variants = args.variants.split(",")
    if args.command == "gen":
        for seed in args.numbers[1:] or [args.numbers[0]]:
            pass
        seed = args.numbers[0]
        prog, expected = make(seed, opts)
        print(write(prog, expected, args.work))
        return 0
    chain = Chain(args.build, args.src)
    os.makedirs(args.work, exist_ok=True)
    if args.command == "check":
        seeds = range(args.numbers[0], args.numbers[1] + 1)
    else:
        start = random.randrange(10 ** 6, 10 ** 9)
        seeds = range(start, start + args.numbers[0])
    bad = 0
    for seed in seeds:
        prog, d, failures = check_seed(chain, seed, opts, args.work, variants)
        if failures:
            bad += 1
            for v, log in failures:
                print("seed %d (%s) fails:\n%s" % (seed, v, log[-3000:]))
        else:
            shutil.rmtree(d)
    print("%d programs, %d failing" % (len(seeds), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
