"""Reduces a failing generated program: drops methods, statements and
blocks while the program stays valid (every name in scope, the model runs
it) and fails the same way (same variant, same kind of failure)."""

import copy
import os
import shutil
import time
import multiprocessing

from model import (BOOL, DOUBLE, INT, LONG, VOID, OBJECT, Invalid, Unresolved, UB, Lit, Ref, Cast,
                   Op, Call, CondE, PostMod, BlockE, CatchE, Old, TupleE, Decl, Assign, ModStmt,
                   ExprS, If, While, DoWhile, For, Break, Continue, Return, Block, CatchS, Unwind,
                   Bind, Throw, Raise, TupleAssign)


# ---------------------------------------------------------------------------
# Walking the tree


def sub_exprs(e):
    """The expressions directly inside E."""
    if isinstance(e, Cast):
        return [e.e]
    if isinstance(e, (Op, Call)):
        return [a for a in e.args if a is not None]
    if isinstance(e, CondE):
        return [e.c, e.a, e.b]
    if isinstance(e, PostMod):
        return [e.inv]
    if isinstance(e, (BlockE, CatchE)):
        return [e.val] if e.val is not None else []
    if isinstance(e, Old):
        return [e.e]
    if isinstance(e, TupleE):
        return list(e.elems)
    return []


def stmt_exprs(s):
    if isinstance(s, Decl):
        return [s.init] if s.init is not None else []
    if isinstance(s, Assign):
        return [s.e]
    if isinstance(s, ModStmt):
        return [s.inv]
    if isinstance(s, ExprS):
        return [s.e]
    if isinstance(s, If):
        return [s.c]
    if isinstance(s, While):
        return [s.c]
    if isinstance(s, For):
        return [s.c] + stmt_exprs(s.init) + stmt_exprs(s.step)
    if isinstance(s, Return):
        return [s.e] if s.e is not None else []
    if isinstance(s, CatchS):
        return [s.ce]
    if isinstance(s, Throw):
        return [s.val] if s.val is not None else []
    if isinstance(s, TupleAssign):
        return list(s.rhs) if isinstance(s.rhs, list) else [s.rhs]
    return []


def own_lists(s):
    """The statement lists directly inside statement S."""
    if isinstance(s, If):
        return [s.then] + ([s.els] if s.els is not None else [])
    if isinstance(s, (While, For)):
        return [s.body]
    if isinstance(s, Block):
        return [s.stmts]
    if isinstance(s, CatchS):
        return [s.ce.stmts]
    if isinstance(s, Unwind):
        return [s.prot, s.body]
    if isinstance(s, Bind):
        return [h for _, h in s.handlers] + [s.body]
    return []


def expr_lists(e):
    out = []
    if isinstance(e, (BlockE, CatchE)):
        out.append(e.stmts)
    for x in sub_exprs(e):
        out += expr_lists(x)
    return out


def all_lists(prog):
    """Every statement list of the program, outer lists first."""
    out = []

    def walk(L):
        out.append(L)
        for s in L:
            for e in stmt_exprs(s):
                if not isinstance(s, CatchS):
                    for x in expr_lists(e):
                        walk(x)
                else:
                    for x in sub_exprs(e):
                        for y in expr_lists(x):
                            walk(y)
            for x in own_lists(s):
                walk(x)

    for m in prog.methods():
        walk(m.body)
    return out


def all_calls(prog):
    out = []

    def ex(e):
        if isinstance(e, Call):
            out.append(e)
        for x in sub_exprs(e):
            ex(x)
        for L in ([e.stmts] if isinstance(e, (BlockE, CatchE)) else []):
            for s in L:
                st(s)

    def st(s):
        for e in stmt_exprs(s):
            ex(e)
        for L in own_lists(s):
            for x in L:
                st(x)

    for m in prog.methods():
        for s in m.body:
            st(s)
        for e in [m.pre, m.post] + list(m.defaults):
            if e is not None:
                ex(e)
    return out


# ---------------------------------------------------------------------------
# Validity: every name in scope, jumps inside what they leave


class Scope:
    def __init__(self, names, loop):
        self.names, self.loop = names, loop


def check_scopes(prog):
    for m in prog.methods():
        names = set(m.params)
        if m.side == "instance":
            for c in m.cls.chain():
                names.update(c.ivars)
        for c in m.cls.chain():
            names.update(c.statics)
        if m.results:
            names.update(m.results)
        for e in [m.pre, m.post]:
            if e is not None:
                _check_expr(e, names)
        _check_list(m.body, set(names), False)


def _check_list(L, names, loop):
    for s in L:
        _check_stmt(s, names, loop)


def _need(v, names):
    if v not in names:
        raise Invalid("%s used outside its scope" % v.name)


def _check_expr(e, names, loop=False):
    if isinstance(e, Ref):
        _need(e.var, names)
    elif isinstance(e, PostMod):
        _need(e.var, names)
    elif isinstance(e, (BlockE, CatchE)):
        if isinstance(e, CatchE):
            _need(e.tag, names)
        inner = set(names)
        _check_list(e.stmts, inner, loop)
        if e.val is not None:
            _check_expr(e.val, inner, loop)
        return
    elif isinstance(e, Call) and e.recv[0] == "var":
        _need(e.recv[1], names)
    for x in sub_exprs(e):
        _check_expr(x, names, loop)


def _check_stmt(s, names, loop):
    if isinstance(s, CatchS):
        _check_expr(s.ce, names, loop)
        if s.var is not None:
            names.add(s.var)
        return
    if isinstance(s, For):
        for e in stmt_exprs(s):
            _check_expr(e, names, loop)
        _need(s.init.var, names)
        _check_list(s.body, set(names), True)
        return
    for e in stmt_exprs(s):
        _check_expr(e, names, loop)
    if isinstance(s, Decl):
        names.add(s.var)
    elif isinstance(s, (Assign, ModStmt)):
        _need(s.var, names)
    elif isinstance(s, TupleAssign):
        for v in s.vars:
            _need(v, names)
    elif isinstance(s, Throw):
        _need(s.tag, names)
    elif isinstance(s, (Break, Continue)) and not loop:
        raise Invalid("jump outside a loop")
    elif isinstance(s, While):
        _check_list(s.body, set(names), True)
        return
    elif isinstance(s, (Unwind, Bind)):
        # Handlers and protections are left by no jump.
        for L in own_lists(s):
            _check_list(L, set(names), loop and L is getattr(s, "body", None))
        return
    for L in own_lists(s):
        _check_list(L, set(names), loop)


# ---------------------------------------------------------------------------
# Mutations, each a function of a copy of the program


def zero_lit(t):
    if not isinstance(t, (int, tuple)):
        raise Invalid("no literal of a class")
    if t == BOOL:
        return Op("<", [Lit(INT, 0), Lit(INT, 1)])
    if t == DOUBLE:
        return Lit(DOUBLE, 1.0)
    if isinstance(t, tuple):
        return TupleE([zero_lit(x) for x in t])
    return Lit(t, 1)


def _replace_calls(prog, doomed):
    """Every call of a DOOMED method becomes a literal of its type; answers
    False where one cannot (a call as an argument's receiver...)."""

    def fix_e(e):
        if isinstance(e, Call) and e.method is not None and e.method.umethod in doomed:
            return zero_lit(e.method.umethod.ret)
        if isinstance(e, Cast):
            e.e = fix_e(e.e)
        elif isinstance(e, (Op, Call)):
            e.args = [fix_e(a) if a is not None else None for a in e.args]
        elif isinstance(e, CondE):
            e.c, e.a, e.b = fix_e(e.c), fix_e(e.a), fix_e(e.b)
        elif isinstance(e, PostMod):
            e.inv = fix_e(e.inv)
        elif isinstance(e, (BlockE, CatchE)):
            e.stmts[:] = fix_l(e.stmts)
            if e.val is not None:
                e.val = fix_e(e.val)
        elif isinstance(e, Old):
            e.e = fix_e(e.e)
        elif isinstance(e, TupleE):
            e.elems = [fix_e(x) for x in e.elems]
        return e

    def fix_l(L):
        out = []
        for s in L:
            if isinstance(s, ExprS) and isinstance(s.e, Call) and s.e.method is not None \
                    and s.e.method.umethod in doomed:
                continue
            fix_s(s)
            out.append(s)
        return out

    def fix_s(s):
        if isinstance(s, Decl) and s.init is not None:
            s.init = fix_e(s.init)
        elif isinstance(s, Assign):
            s.e = fix_e(s.e)
        elif isinstance(s, ModStmt):
            s.inv = fix_e(s.inv)
        elif isinstance(s, ExprS):
            s.e = fix_e(s.e)
        elif isinstance(s, (If, While)):
            s.c = fix_e(s.c)
        elif isinstance(s, For):
            s.c = fix_e(s.c)
        elif isinstance(s, Return) and s.e is not None:
            s.e = fix_e(s.e)
        elif isinstance(s, CatchS):
            s.ce = fix_e(s.ce)
        elif isinstance(s, Throw) and s.val is not None:
            s.val = fix_e(s.val)
        elif isinstance(s, TupleAssign):
            if isinstance(s.rhs, list):
                s.rhs = [fix_e(x) for x in s.rhs]
            else:
                r = fix_e(s.rhs)
                s.rhs = r.elems if isinstance(r, TupleE) else r
        for L in own_lists(s):
            L[:] = fix_l(L)

    for m in prog.methods():
        m.body[:] = fix_l(m.body)
        if m.pre is not None:
            m.pre = fix_e(m.pre)
        if m.post is not None:
            m.post = fix_e(m.post)


def method_mutations(prog):
    """Drops a method with its redefinitions, calls becoming literals."""
    muts = []
    ms = [m for m in prog.methods() if m is not prog.main_method]
    for k, m in enumerate(ms):
        def mut(p, k=k):
            ms2 = [x for x in p.methods() if x is not p.main_method]
            m = ms2[k]
            doomed = {x for x in ms2 if x is m or (x.sig() == m.sig() and x.side == m.side and
                                                   x.cls.is_sub_of(m.cls))}
            if m.cls is p.behaviour or any(getattr(x, "calls_first", None) in doomed for x in ms2):
                raise Invalid("behaviour method")
            _replace_calls(p, doomed)
            for x in doomed:
                (x.cls.cmethods if x.side == "class" else x.imethods).remove(x)
            for x in ms2:
                if getattr(x, "calls_first", None) in doomed:
                    x.calls_first = None
        muts.append(("drop method %r" % m, mut))
    return muts


def hoisted(s):
    """What a compound statement becomes without its own construct."""
    if isinstance(s, If):
        return [s.then] + ([s.els] if s.els is not None else [])
    if isinstance(s, (While, For)):
        return [s.body]
    if isinstance(s, Block):
        return [s.stmts]
    if isinstance(s, CatchS):
        head = [Decl(s.var, zero_lit(s.var.t))] if s.var is not None else []
        return [s.ce.stmts + head]
    if isinstance(s, Unwind):
        return [s.body, s.body + s.prot]
    if isinstance(s, Bind):
        return [s.body]
    return []


def list_mutations(prog):
    muts = []
    lists = all_lists(prog)
    for size in (16, 8, 4, 2, 1):
        for li, L in enumerate(lists):
            if len(L) < size or (size > 1 and len(L) < 2 * size and size != 16):
                continue
            for i in range(0, len(L) - size + 1, size):
                def mut(p, li=li, i=i, size=size):
                    L = all_lists(p)[li]
                    del L[i:i + size]
                muts.append(("drop %d statements" % size, mut))
    for li, L in enumerate(lists):
        for i, s in enumerate(L):
            for k in range(len(hoisted(s))):
                def mut(p, li=li, i=i, k=k):
                    L = all_lists(p)[li]
                    L[i:i + 1] = hoisted(L[i])[k]
                muts.append(("unwrap %s" % type(s).__name__, mut))
            if isinstance(s, Decl) and s.init is not None and not isinstance(s.init, (Lit, Ref)):
                def mut(p, li=li, i=i):
                    d = all_lists(p)[li][i]
                    d.init = zero_lit(d.var.t)
                muts.append(("plain initialiser", mut))
    return muts


class Reducer:
    """Holds the failure to keep; FINISH resolves and runs a program on the
    model (answers its output), WRITE writes it, RUN runs one variant."""

    def __init__(self, prog, failure, finish, write, run, jobs=4, limit=4000, seconds=900, log=None):
        self.prog, self.failure = prog, failure
        self.finish, self.write, self.run = finish, write, run
        self.jobs, self.limit, self.seconds = jobs, limit, seconds
        self.trials = 0
        self.why = {}  # what the trials gave
        self.log = log or (lambda s: None)

    def attempt(self, mut, slot):
        """The program MUT makes of the current one when it is valid, else
        None; with RUN, only when it also fails the same way."""
        p = copy.deepcopy(self.prog, {id(OBJECT): OBJECT})
        try:
            mut(p)
            check_scopes(p)
            expected = self.finish(p)
        except (Invalid, Unresolved, UB, IndexError, ValueError, AttributeError, KeyError) as x:
            return None, type(x).__name__
        d = self.write(p, expected, slot)
        f = self.run(d, slot)
        if self.failure.same(f):
            return p, "same"
        return None, str(f)[:60]

    def reduce(self):
        global _REDUCER
        start = time.time()
        # The trials of a batch run in processes forked from this one, so
        # that each has the current program; the one that succeeds first is
        # made again here.
        ctx = multiprocessing.get_context("fork")
        progress = True
        while progress:
            progress = False
            for kind in (method_mutations, list_mutations):
                k = 0
                while True:
                    muts = kind(self.prog)
                    if k >= len(muts) or self.trials >= self.limit or \
                            time.time() - start > self.seconds:
                        break
                    batch = list(range(k, min(k + self.jobs, len(muts))))
                    self.trials += len(batch)
                    _REDUCER = (self, kind)
                    with ctx.Pool(len(batch)) as pool:
                        results = pool.map(_trial, list(enumerate(batch)))
                    for why in results:
                        self.why[why] = self.why.get(why, 0) + 1
                    hit = next((i for i, why in enumerate(results) if why == "same"), None)
                    if hit is None:
                        k += len(batch)
                        continue
                    p, why = self.attempt(muts[batch[hit]][1], hit)
                    if p is None:
                        k += len(batch)
                        continue
                    self.log("  %s (trial %d)" % (muts[batch[hit]][0], self.trials))
                    self.prog = p
                    progress = True
                    k += hit
        return self.prog


_REDUCER = None


def _trial(item):
    slot, index = item
    reducer, kind = _REDUCER
    return reducer.attempt(kind(reducer.prog)[index][1], slot)[1]
