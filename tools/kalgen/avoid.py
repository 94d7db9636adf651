"""Rewrites that keep out of a program the construct combinations that the
tool chain is known to get wrong (see tests/e2e/pending), each chosen by an
option no_NAME of the generator; the program computes the same values."""

from model import BlockE, Cast, CatchE, CondE
from reduce import all_lists, stmt_exprs, sub_exprs


def each_expr(prog):
    """Every expression of the program, outer ones first."""
    out = []

    def walk(e):
        out.append(e)
        for x in sub_exprs(e):
            walk(x)

    for m in prog.methods():
        for e in (m.pre, m.post):
            if e is not None:
                walk(e)
    for L in all_lists(prog):
        for s in L:
            for e in stmt_exprs(s):
                walk(e)
    return out


def castbranch(prog):
    """A cast of a block as a branch of a conditional or as the value of a
    block: the cast goes inside the block, on its value (the block's
    statements would run twice)."""

    def unwrap(x):
        casts = []
        while isinstance(x, Cast):
            casts.append(x)
            x = x.e
        if casts and isinstance(x, BlockE):
            casts[-1].e = x.val
            x.val = casts[0]
            return x
        return casts[0] if casts else x

    for e in each_expr(prog):
        if isinstance(e, CondE):
            e.a, e.b = unwrap(e.a), unwrap(e.b)
        elif isinstance(e, (BlockE, CatchE)) and e.val is not None:
            e.val = unwrap(e.val)


REWRITES = {"castbranch": castbranch}


def apply(prog, opts):
    for name, rewrite in REWRITES.items():
        if getattr(opts, "no_" + name, False):
            rewrite(prog)
