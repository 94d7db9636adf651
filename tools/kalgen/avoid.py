"""Rewrites that keep out of a program the construct combinations that the
tool chain is known to get wrong (see tests/e2e/pending), each chosen by an
option no_NAME of the generator; the program computes the same values."""

from model import Bind, Cast, Lit, Raise, Ref, Return, TupleAssign, TupleE, walk_stmts
from reduce import all_lists, expr_lists, own_lists, stmt_exprs


def raisehandler(prog):
    """No raise inside a bind handler (the C of a file whose first use of a
    signal class is there declares the class's structure too early)."""

    def strip(L):
        L[:] = [s for s in L if not isinstance(s, Raise)]
        for s in L:
            for x in own_lists(s):
                strip(x)
            for e in stmt_exprs(s):
                for x in expr_lists(e):
                    strip(x)

    for L in all_lists(prog):
        for s in L:
            if isinstance(s, Bind):
                for _, h in s.handlers:
                    strip(h)


def tupleelem(prog):
    """Each element of a tuple of values that is not a variable or a
    literal is cast to its element type (an invocation there that several
    methods fit is resolved against the whole tuple type, not against the
    element's type)."""

    def wrap(e, t):
        if isinstance(e, Ref) or (isinstance(e, Lit) and e.v >= 0) or isinstance(e, Cast):
            return e
        return Cast(t, e)

    for m in prog.methods():
        for s in walk_stmts(m.body):
            if isinstance(s, Return) and isinstance(s.e, TupleE):
                s.e.elems = [wrap(e, t) for e, t in zip(s.e.elems, m.ret)]
            elif isinstance(s, TupleAssign) and isinstance(s.rhs, list):
                s.rhs = [wrap(e, v.t) for e, v in zip(s.rhs, s.vars)]


REWRITES = {"raisehandler": raisehandler, "tupleelem": tupleelem}


def apply(prog, opts):
    for name, rewrite in REWRITES.items():
        if getattr(opts, "no_" + name, False):
            rewrite(prog)
