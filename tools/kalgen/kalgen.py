#!/usr/bin/env python3
"""Random kal programs with the output they must give, computed by a model
of the language (never by running the compiler); runs them through the
tool chain in the variants of the end-to-end tests and keeps, reduced, those
that fail.

  kalgen.py gen SEEDS --work DIR  write the program of each seed under DIR/gSEED
  kalgen.py check SEEDS ...       run the seeds (A-B: a range) in the variants
  kalgen.py stress N ...          run N seeds from a random start
  kalgen.py reduce SEEDS ...      run the seeds and reduce the failing ones
With --pending DIR, each failing program is kept, reduced, in DIR/gSEED.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from concurrent.futures import ProcessPoolExecutor

from model import (BOOL, DOUBLE, INT, LONG, VOID, UB, BlockE, Cast, CatchE, Invalid, Lit, Op,
                   Unresolved, resolve_full, resolve_stmts, walk_stmts)
from chain import ALL_VARIANTS, Chain, Failure
from reduce import Reducer, own_lists, sub_exprs
from reduce import stmt_exprs as r_stmt_exprs
import avoid
import gen as genmod
from emit import emit_program
from interp import Machine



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
    operations until it runs cleanly; answers the expected output, with
    the contract checks and without them."""
    resolve_program(prog)
    # Only the expression holding the mended node is typed again.
    root_of = {}
    for e, E in all_exprs(prog):
        for x in descendants(e):
            root_of[id(x)] = (e, E)
    for _ in range(tries):
        try:
            return Machine(prog).run(), Machine(prog, checks=False).run()
        except UB as u:
            root = root_of.get(id(u.node))
            fix(u.node)
            if root is None:
                resolve_program(prog)
            else:
                root[0].reset()
                resolve_full(root[0], root[1])
    raise Invalid("too many mends")


def descendants(e):
    """E and every expression inside it, those of its blocks included."""
    yield e
    for x in sub_exprs(e):
        yield from descendants(x)
    if isinstance(e, (BlockE, CatchE)):
        todo = list(e.stmts)
        while todo:
            s = todo.pop()
            for x in r_stmt_exprs(s):
                yield from descendants(x)
            for L in own_lists(s):
                todo.extend(L)


def make(seed, opts):
    """The program of SEED and its expected outputs."""
    for attempt in range(20):
        g = genmod.Gen(seed * 100 + attempt, opts)
        prog = g.program()
        avoid.apply(prog, opts)
        prog.name = "g%d" % seed
        prog.seed = seed
        try:
            return prog, finish(prog)
        except (Invalid, Unresolved) as x:
            last = x
            continue
    raise Invalid("seed %d: no valid program (%s)" % (seed, last))


def write(prog, expected, root, name=None):
    """Writes the program's files under ROOT/NAME (its unit's name)."""
    if name is not None:
        prog.name = name
    d = os.path.join(root, prog.name)
    if os.path.exists(d):
        shutil.rmtree(d)
    os.makedirs(d)
    for fname, text in emit_program(prog).items():
        with open(os.path.join(d, fname), "w") as f:
            f.write(text)
    checked, unchecked = expected
    with open(os.path.join(d, "expected.out"), "w") as f:
        f.write(checked)
    if unchecked != checked:
        with open(os.path.join(d, "expected-nochecks.out"), "w") as f:
            f.write(unchecked)
    # Random operands draw gcc's warnings on the program's own expressions
    # (self-comparisons, values set only under a contract switch): shown,
    # not fatal.
    with open(os.path.join(d, "cflags"), "w") as f:
        f.write("-Wno-error\n")
    return d


def expected_file(d, variant):
    f = os.path.join(d, "expected-nochecks.out")
    return f if variant == "nochecks" and os.path.exists(f) else os.path.join(d, "expected.out")


OPTION_FLAGS = (("core", "--core"), ("loops_in_conditions", "--loops-in-conditions"))


def options(args):
    o = genmod.Options()
    o.loops_in_conditions = args.loops_in_conditions
    o.core = args.core
    for name in args.without:
        if not hasattr(o, "no_" + name):
            raise SystemExit("no construct combination %s" % name)
        setattr(o, "no_" + name, True)
    return o


def option_text(opts):
    words = [flag for name, flag in OPTION_FLAGS if getattr(opts, name)]
    words += ["--without %s" % n[3:] for n in sorted(vars(opts)) if n.startswith("no_") and getattr(opts, n)]
    return " ".join(words)


class Runner:
    """Runs generated programs under a work directory, in parallel."""

    def __init__(self, args):
        self.chain = Chain(args.build, args.src, args.cflags)
        self.work = os.path.abspath(args.work)
        self.cache = os.path.abspath(args.cache) if args.cache else os.path.join(self.work, "cache")
        os.makedirs(self.work, exist_ok=True)

    def run(self, d, variant, slot, stop_after=None):
        return self.chain.run(d, os.path.join(self.work, "run-%s" % slot), variant, self.cache,
                              expected_file(d, variant), stop_after)

    def check(self, seed, opts, variants, keep=False):
        """Answers (program, its directory, the failures)."""
        prog, expected = make(seed, opts)
        d = write(prog, expected, os.path.join(self.work, "programs"))
        failures = []
        for v in variants:
            f = self.run(d, v, "%d-%s" % (seed, v))
            if f is not None:
                failures.append(f)
                if f.kind in ("kelc", "dgc"):
                    break  # every variant fails alike
        for v in variants:
            shutil.rmtree(os.path.join(self.work, "run-%d-%s" % (seed, v)), ignore_errors=True)
        if not failures and not keep:
            shutil.rmtree(d)
        return prog, d, failures

    def reduce(self, prog, failure, jobs, log):
        slots = os.path.join(self.work, "reduce-%s" % prog.seed)

        def wr(p, expected, slot):
            return write(p, expected, os.path.join(slots, str(slot)), "g%s" % prog.seed)

        def run(d, slot):
            stop = "kelc" if failure.kind in ("kelc",) else None
            return self.run(d, failure.variant, "r%s-%s" % (prog.seed, slot), stop)

        r = Reducer(prog, failure, finish, wr, run, jobs=jobs, log=log)
        out = r.reduce()
        log("  trials: %s" % ", ".join("%s %d" % kv for kv in sorted(r.why.items(), key=lambda kv: -kv[1])))
        shutil.rmtree(slots, ignore_errors=True)
        for slot in range(jobs):
            shutil.rmtree(os.path.join(self.work, "run-r%s-%s" % (prog.seed, slot)), ignore_errors=True)
        return out, r.trials


def keep_pending(prog, failures, opts, pending, name, note=""):
    """Writes the reduced program to PENDING/NAME with a README."""
    expected = finish(prog)
    d = write(prog, expected, pending, name)
    f = failures[0]
    lines = ["%s: %s" % (name, note or "a generated program that fails"),
             "seed %s, options: %s" % (prog.seed, option_text(opts) or "(none)"),
             "  python3 tools/kalgen/kalgen.py gen %s %s --work DIR" % (prog.seed, option_text(opts)),
             "reduced; fails in %s: %s %s" % (f.variant, f.kind, f.key),
             "unreduced, it failed in: %s" % ", ".join("%s (%s)" % (x.variant, x.kind) for x in failures)]
    with open(os.path.join(d, "README"), "w") as fh:
        fh.write("\n".join(lines) + "\n")
    return d


def parse_seeds(words):
    seeds = []
    for w in words:
        if "-" in w[1:]:
            a, b = w.split("-", 1)
            seeds += range(int(a), int(b) + 1)
        else:
            seeds.append(int(w))
    return seeds


_JOB = None


def _variants_of(seed, variants, rotate):
    """All the variants, or with ROTATE one in turn, all every ROTATE-th seed."""
    if not rotate or seed % rotate == 0:
        return variants
    return [variants[seed % len(variants)]]


def _check_one(seed):
    runner, opts, variants, rotate, keep = _JOB
    try:
        prog, d, failures = runner.check(seed, opts, _variants_of(seed, variants, rotate), keep)
    except Exception:
        # A fault of the generator or its model: reported, not reduced.
        import traceback
        return seed, None, [Failure("model", "model", "", traceback.format_exc())]
    return seed, d, failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("command", choices=["gen", "check", "stress", "reduce"])
    ap.add_argument("numbers", nargs="*", help="seeds (A-B: a range); stress: how many")
    ap.add_argument("--build", default="build")
    ap.add_argument("--src", default=".")
    ap.add_argument("--cflags", default="", help="further gcc options, as one word")
    ap.add_argument("--work", default="kalgen-work")
    ap.add_argument("--cache", default=None,
                    help="where the base unit and kit are kept compiled (else under --work)")
    ap.add_argument("--variants", default=",".join(ALL_VARIANTS))
    ap.add_argument("--rotate", type=int, default=0,
                    help="check: each seed in one variant, in turn, but every ROTATE-th in all")
    ap.add_argument("--loops-in-conditions", action="store_true")
    ap.add_argument("--core", action="store_true")
    ap.add_argument("--without", action="append", default=[],
                    help="leave out a construct combination (see gen.Options)")
    ap.add_argument("--jobs", type=int, default=1)
    ap.add_argument("--pending", default=None, help="keep failing programs, reduced, here")
    ap.add_argument("--name", default=None, help="reduce: the name of the kept program")
    ap.add_argument("--note", default="", help="reduce: the README's description")
    args = ap.parse_args()
    opts = options(args)
    variants = args.variants.split(",")
    if args.command == "gen":
        for seed in parse_seeds(args.numbers):
            prog, expected = make(seed, opts)
            print(write(prog, expected, args.work))
        return 0
    runner = Runner(args)
    if args.command == "stress":
        start = random.randrange(10 ** 6, 10 ** 9)
        seeds = list(range(start, start + int(args.numbers[0])))
    else:
        seeds = parse_seeds(args.numbers)

    global _JOB
    _JOB = (runner, opts, variants, args.rotate, args.command == "reduce")
    bad = []
    ran = 0
    with ProcessPoolExecutor(args.jobs) as pool:
        for seed, d, failures in pool.map(_check_one, seeds):
            ran += len(_variants_of(seed, variants, args.rotate))
            if failures:
                bad.append((seed, failures))
                for f in failures:
                    print("seed %d fails in %s: %s %s\n%s" % (seed, f.variant, f.kind, f.key,
                                                               f.log[-2000:]))
                sys.stdout.flush()
    print("%d programs, %d runs, %d failing%s" % (len(seeds), ran, len(bad),
                                                  (": " + " ".join(str(s) for s, _ in bad)) if bad else ""))
    if args.pending and bad:
        for seed, failures in bad:
            if failures[0].kind == "model":
                continue
            prog, _ = make(seed, opts)
            log = lambda s: (print(s), sys.stdout.flush())
            print("reducing seed %d (%s)" % (seed, failures[0]))
            small, trials = runner.reduce(prog, failures[0], max(args.jobs, 1), log)
            d = keep_pending(small, failures, opts, args.pending, args.name or "g%d" % seed, args.note)
            print("seed %d: reduced in %d trials, kept in %s" % (seed, trials, d))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
