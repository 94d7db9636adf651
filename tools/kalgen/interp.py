"""Runs a generated program on the model: what it prints and its status."""

from model import (VOID, BOOL, INT, LONG, DOUBLE, Cls, Invalid, UB, Lit, Ref, SelfRef, Cast, Op,
                   Call, CondE, PostMod, BlockE, CatchE, NewE, Old, TupleE, Decl, Assign, ModStmt,
                   ExprS, If, While, DoWhile, For, Break, Continue, Return, Block, CatchS, Unwind,
                   Bind, Throw, Raise, TupleAssign, apply_op, convert, double_bits, fmt_double)

MASK = (1 << 64) - 1
TRACE_LIMIT = 300
STEP_LIMIT = 300000


def _is_block(e):
    while isinstance(e, Cast):
        e = e.e
    return isinstance(e, BlockE)


class Obj:
    def __init__(self, cls):
        self.cls = cls
        self.f = {}


class ClassObj:
    def __init__(self, cls):
        self.cls = cls


class BreakX(Exception):
    pass


class ContinueX(Exception):
    pass


class ReturnX(Exception):
    pass


class ThrowX(Exception):
    def __init__(self, tag, value, vtype):
        Exception.__init__(self)
        self.tag, self.value, self.vtype = tag, value, vtype


def zero(t):
    if isinstance(t, tuple):
        return tuple(zero(e) for e in t)
    if t == DOUBLE:
        return 0.0
    if isinstance(t, Cls):
        return None
    return 0


class Frame:
    def __init__(self, method, recv):
        self.method = method
        self.recv = recv
        self.vars = {}
        self.ret = zero(method.ret) if method is not None else 0
        self.olds = {}


class Machine:
    def __init__(self, prog, checks=True):
        self.prog = prog
        # False: the run of C compiled without contract checks, which
        # neither tests the conditions nor captures the old values.
        self.checks = checks
        self.statics = {}
        self.out = []
        self.sum = 1469598103934665603
        self.lines = 0
        self.steps = 0
        self.depth = 0
        self.catches = []  # tags of the catch blocks awaiting a throw
        # The bind blocks, innermost last: ("bind", handlers, frame), and
        # while a handler runs ("handling", the index of its bind block).
        self.binds = []
        self.classobjs = {}
        self.impls = {}  # (class, side, signature): the method a send finds

    # The helpers of Main, as their C writes them.
    def mix(self, v):
        self.sum = ((self.sum ^ (v & MASK)) * 1099511628211) & MASK

    def mix_value(self, t, v):
        self.mix(double_bits(v) if t == DOUBLE else v)

    def trace(self, k, t, v):
        self.mix(k)
        self.mix_value(t, v)
        if self.lines < TRACE_LIMIT:
            self.lines += 1
            text = fmt_double(v) if t == DOUBLE else str(v)
            self.out.append("t%d %s" % (k, text))

    def classobj(self, cls):
        if cls not in self.classobjs:
            self.classobjs[cls] = ClassObj(cls)
        return self.classobjs[cls]

    def run(self):
        main = self.prog.main_method
        fr = Frame(main, self.classobj(self.prog.main))
        self.exec_body(main, fr)
        return "".join(line + "\n" for line in self.out)

    # --- variables

    def read(self, var, fr):
        if var.kind == "ivar":
            return fr.recv.f.get(var, zero(var.t))
        if var.kind == "static":
            return self.statics.get(var, zero(var.t))
        if var not in fr.vars:
            raise Invalid("variable %s read outside its scope" % var.name)
        return fr.vars[var]

    def store(self, var, v, fr):
        if var.kind == "ivar":
            fr.recv.f[var] = v
        elif var.kind == "static":
            self.statics[var] = v
        else:
            fr.vars[var] = v

    def store_conv(self, var, e, v, fr):
        self.store(var, self.conv(e, v, e.type, var.t), fr)

    def conv(self, node, v, frm, to):
        r = convert(v, frm, to)
        if r is None:
            raise UB(node, "conversion out of range")
        return r

    # --- statements

    def tick(self):
        self.steps += 1
        if self.steps > STEP_LIMIT:
            raise Invalid("runs too long")

    def exec_stmts(self, stmts, fr):
        for s in stmts:
            self.exec(s, fr)

    def exec(self, s, fr):
        self.tick()
        t = type(s)
        if t is Decl:
            if s.init is None:
                fr.vars[s.var] = zero(s.var.t)
            else:
                v = self.eval(s.init, fr)
                fr.vars[s.var] = self.conv(s.init, v, s.init.type, s.var.t)
        elif t is Assign:
            v = self.eval(s.e, fr)
            self.store_conv(s.var, s.e, v, fr)
        elif t is ModStmt:
            v = self.eval(s.inv, fr)
            self.store_conv(s.var, s.inv, v, fr)
        elif t is ExprS:
            self.eval(s.e, fr)
        elif t is If:
            if self.eval(s.c, fr):
                self.exec_stmts(s.then, fr)
            elif s.els is not None:
                self.exec_stmts(s.els, fr)
        elif t is While:
            while self.eval(s.c, fr):
                self.tick()
                try:
                    self.exec_stmts(s.body, fr)
                except BreakX:
                    break
                except ContinueX:
                    pass
        elif t is DoWhile:
            while True:
                self.tick()
                try:
                    self.exec_stmts(s.body, fr)
                except BreakX:
                    break
                except ContinueX:
                    pass
                if not self.eval(s.c, fr):
                    break
        elif t is For:
            if s.init is not None:
                self.exec(s.init, fr)
            while s.c is None or self.eval(s.c, fr):
                self.tick()
                try:
                    self.exec_stmts(s.body, fr)
                except BreakX:
                    break
                except ContinueX:
                    pass
                if s.step is not None:
                    self.exec(s.step, fr)
        elif t is Break:
            raise BreakX()
        elif t is Continue:
            raise ContinueX()
        elif t is Return:
            if s.e is not None:
                v = self.eval(s.e, fr)
                fr.ret = self.conv(s.e, v, s.e.type, fr.method.ret) if not isinstance(v, tuple) else \
                    tuple(self.conv(s.e, x, a, b) for x, a, b in zip(v, s.e.type, fr.method.ret))
                if fr.method.results is not None:
                    for var, x in zip(fr.method.results, fr.ret):
                        fr.vars[var] = x
            if s.leave:
                raise ReturnX()
        elif t is Block:
            self.exec_stmts(s.stmts, fr)
        elif t is CatchS:
            v = self.eval(s.ce, fr)
            if s.var is not None:
                fr.vars[s.var] = self.conv(s.ce, v, s.ce.type, s.var.t)
        elif t is Unwind:
            # The protection runs when the body ends or a jump or throw leaves
            # it, but not after an undefined operation or an invalid run: a
            # throw of the protection would hide it, and the program would
            # keep the operation.
            try:
                self.exec_stmts(s.body, fr)
            except (UB, Invalid):
                raise
            except BaseException:
                self.exec_stmts(s.prot, fr)
                raise
            self.exec_stmts(s.prot, fr)
        elif t is Bind:
            self.binds.append(("bind", s.handlers, fr))
            n = len(self.binds)
            try:
                self.exec_stmts(s.body, fr)
            finally:
                del self.binds[n - 1:]
        elif t is Throw:
            tag = self.read(s.tag, fr)
            if not any(c[0] is tag for c in self.catches):
                raise Invalid("throw to a tag no catch awaits")
            if s.val is None:
                raise ThrowX(tag, None, VOID)
            v = self.eval(s.val, fr)
            raise ThrowX(tag, v, s.val.type)
        elif t is Raise:
            self.signal(s.sig)
        elif t is TupleAssign:
            if isinstance(s.rhs, list):
                vals = [self.eval(e, fr) for e in s.rhs]
                for var, e, v in zip(s.vars, s.rhs, vals):
                    self.store_conv(var, e, v, fr)
            else:
                vals = self.eval(s.rhs, fr)
                for var, v, vt in zip(s.vars, vals, s.rhs.type):
                    self.store(var, self.conv(s.rhs, v, vt, var.t), fr)
        else:
            raise AssertionError(s)

    def signal(self, sig):
        """The first handler of the innermost bind block that takes SIG; while
        a handler runs, the bind blocks from the top at the signal down to its
        own are out of its reach, those its code makes are not."""
        k = len(self.binds) - 1
        while k >= 0:
            entry = self.binds[k]
            if entry[0] == "handling":
                k = entry[1] - 1
                continue
            _, handlers, hfr = entry
            for cls, stmts in handlers:
                if sig.is_sub_of(cls):
                    self.binds.append(("handling", k))
                    n = len(self.binds)
                    try:
                        self.exec_stmts(stmts, hfr)
                    finally:
                        del self.binds[n - 1:]
                    return
            k -= 1

    # --- expressions

    def eval_args(self, args, fr):
        vals = [None] * len(args)
        late = None
        for i, a in enumerate(args):
            if a.lazy:
                if late is None:
                    late = []
                late.append(i)
            else:
                vals[i] = self.eval(a, fr)
        if late:
            # The statements of blocks run first, then the variables are read.
            reads = []
            for i in late:
                a = args[i]
                if a.__class__ is not Ref and a.__class__ is not Lit and _is_block(a):
                    vals[i] = self.eval(a, fr)
                else:
                    reads.append(i)
            for i in reads:
                vals[i] = self.eval(args[i], fr)
        return vals

    def eval(self, e, fr):
        t = type(e)
        if t is Lit:
            return e.v
        if t is Ref:
            return self.read(e.var, fr)
        if t is SelfRef:
            return fr.recv
        if t is Cast:
            v = self.eval(e.e, fr)
            return self.conv(e, v, e.e.type, e.t)
        if t is Op:
            a = e.args
            if e.op == "&&":
                return self.eval(a[1], fr) if self.eval(a[0], fr) else 0
            if e.op == "||":
                return 1 if self.eval(a[0], fr) else self.eval(a[1], fr)
            if e.op == "->":
                return self.eval(a[1], fr) if self.eval(a[0], fr) else 1
            vals = self.eval_args(a, fr)
            return apply_op(e, e.op, vals, [x.type for x in a], e.type)
        if t is Call:
            return self.call(e, fr)
        if t is CondE:
            if self.eval(e.c, fr):
                b = e.a
            else:
                b = e.b
            return self.conv(e, self.eval(b, fr), b.type, e.type)
        if t is PostMod:
            old = self.read(e.var, fr)
            v = self.eval(e.inv, fr)
            self.store_conv(e.var, e.inv, v, fr)
            return old
        if t is BlockE:
            self.exec_stmts(e.stmts, fr)
            return self.eval(e.val, fr)
        if t is CatchE:
            tag = self.read(e.tag, fr)
            self.catches.append((tag, e.type))
            n = len(self.catches)
            try:
                self.exec_stmts(e.stmts, fr)
                if e.type == VOID:
                    self.eval(e.val, fr) if e.val is not None else None
                    return None
                return self.conv(e, self.eval(e.val, fr), e.val.type, e.type)
            except ThrowX as x:
                if x.tag is not tag:
                    raise
                if e.type == VOID:
                    return None
                if x.vtype == VOID:
                    return zero(e.type)
                return self.conv(e, x.value, x.vtype, e.type)
            finally:
                del self.catches[n - 1:]
        if t is NewE:
            return Obj(e.cls)
        if t is Old:
            return fr.olds[e]
        if t is TupleE:
            return tuple(self.conv(x, self.eval(x, fr), x.type, tt) for x, tt in zip(e.elems, e.type))
        raise AssertionError(e)

    def call(self, e, fr):
        kind, what = e.recv
        m = e.method.umethod
        if kind == "class":
            recv = self.classobj(what)
        elif kind == "var":
            recv = self.read(what, fr)
        else:
            recv = fr.recv
        vals = self.eval_args(e.args, fr)
        if kind == "super":
            impl = m
        else:
            key = (recv.cls, m.side, m.sig())
            impl = self.impls.get(key)
            if impl is None:
                impl = self.impls[key] = recv.cls.lookup(m.side, m.sig())
            if impl is None:
                raise Invalid("no implementation of %r" % m)
        # Every argument of the method, in its order; defaults fill gaps.
        args = []
        k = 0
        for i, p in enumerate(m.parts[:len(m.params)]):
            if k < len(e.parts) and e.parts[k] == p:
                a, v = e.args[k], vals[k]
                k += 1
            else:
                a = m.defaults[i]
                v = self.eval(a, fr)
            args.append(self.conv(a, v, a.type, m.params[i].t))
        return self.invoke(impl, recv, args)

    def invoke(self, m, recv, args):
        if m.native is not None:
            return m.native(self, args)
        self.depth += 1
        if self.depth > 200:
            raise Invalid("calls too deep")
        fr = Frame(m, recv)
        for p, v in zip(m.params, args):
            fr.vars[p] = v
        try:
            return self.exec_body(m, fr)
        finally:
            self.depth -= 1

    def exec_body(self, m, fr):
        if m.results is not None:
            for var in m.results:
                fr.vars[var] = zero(var.t)
        checks = self.checks
        if checks and m.pre is not None and not self.eval(m.pre, fr):
            raise Invalid("precondition of %r fails" % m)
        if checks and m.post is not None:
            for old in m.olds:
                fr.olds[old] = self.eval(old.e, fr)
        try:
            self.exec_stmts(m.body, fr)
        except ReturnX:
            pass
        if m.results is not None:
            fr.ret = tuple(fr.vars[v] for v in m.results)
        if checks and m.post is not None and not self.eval(m.post, fr):
            raise Invalid("postcondition of %r fails" % m)
        return fr.ret
