"""Random kal programs: the tree, drawn from a seed, and its source text."""

import random

from model import (OBJECT, VOID, BOOL, INT, LONG, DOUBLE, TYPE_NAMES, Cls, Var, UMethod, Lit, Ref, SelfRef,
                   Cast, Op, Call, CondE, PostMod, BlockE, CatchE, NewE, Old, TupleE, Decl, Assign,
                   ModStmt, ExprS, If, While, DoWhile, For, Break, Continue, Return, Block, CatchS,
                   Unwind, Bind, Throw, Raise, TupleAssign, Unresolved, resolve_full)

NUM = (INT, LONG, DOUBLE)
BUDGET = 400  # statements a send may cost, loops counted


class Options:
    def __init__(self):
        # Loops inside the bodies of catch, unwind and bind blocks and inside
        # handlers and protections.
        self.loops_in_conditions = False
        self.classes = 3
        self.methods = 3  # per class and side, at most
        self.stmts = 5  # per block, at most
        self.depth = 3  # nesting of blocks
        # The core alone: no condition blocks, throws or signals, no blocks
        # inside expressions, no tag arguments.
        self.core = False
        # Constructs left out one by one (--without NAME): catch blocks and
        # throws, unwind blocks, bind blocks and raises, blocks inside
        # expressions, methods taking a tag to throw to.
        self.no_catch = False
        self.no_unwind = False
        self.no_bind = False
        self.no_blockexpr = False
        self.no_tagargs = False
        # Combinations the tool chain gets wrong, rewritten away (avoid.py).


class Program:
    def __init__(self, name):
        self.name = name
        self.classes = []  # every class of the unit, supers first
        self.signals = []
        self.behaviour = None
        self.main = None
        self.main_method = None
        self.helpers = {}
        self.seed = name

    def methods(self):
        for c in self.classes:
            for m in c.cmethods + c.imethods:
                if m.native is None:
                    yield m


# ---------------------------------------------------------------------------
# Main's helpers, which mix values into the checksum and print traces


def make_helpers(prog, main):
    h = {}

    def helper(name, parts, types, ret, fn, cbody):
        params = [Var("x%d" % i, t, "arg") for i, t in enumerate(types)]
        m = UMethod(main, "class", parts, params, ret, -1)
        m.native = fn
        m.cbody = cbody
        main.cmethods.append(m)
        h[name] = m

    for t, letter in ((INT, "i"), (LONG, "l"), (DOUBLE, "d"), (BOOL, "b")):
        helper("m" + letter, ["m" + letter], [t], VOID,
               (lambda t: lambda mc, a: mc.mix_value(t, a[0]))(t),
               "kg_mix (%s);" % _cmix(t, "x0"))
        helper("t" + letter, ["t" + letter, "v"], [INT, t], VOID,
               (lambda t: lambda mc, a: mc.trace(a[0], t, a[1]))(t),
               "kg_mix ((unsigned long long) (long long) x0); kg_mix (%s);\n"
               "    if (kg_lines < %d)\n      {\n        kg_lines++;\n"
               "        printf (\"t%%d %s\\n\", x0, x1);\n      }" % (_cmix(t, "x1"), 300, _cfmt(t)))
    # Contract helper: mixes its arguments, answers true.
    helper("ck", ["ck", "v"], [INT, LONG], BOOL,
           lambda mc, a: (mc.mix(a[0]), mc.mix(a[1]), 1)[2],
           "kg_mix ((unsigned long long) (long long) x0); kg_mix ((unsigned long long) x1);")
    helper("done", ["done"], [], VOID, lambda mc, a: mc.out.append("checksum %016x" % mc.sum),
           'printf ("checksum %016llx\\n", kg_sum);')
    prog.helpers = h


def _cmix(t, x):
    if t == DOUBLE:
        return "kg_bits (%s)" % x
    return "(unsigned long long) (long long) %s" % x


def _cfmt(t):
    return {INT: "%d", LONG: "%lld", DOUBLE: "%.17g", BOOL: "%d"}[t]


# ---------------------------------------------------------------------------
# The generator


class Ctx:
    """Where statements are being drawn."""

    def __init__(self, g, method):
        self.g = g
        self.method = method
        self.vars = list(method.params) if method else []
        if method is not None:
            if method.side == "instance":
                for c in method.cls.chain():
                    self.vars.extend(c.ivars)
            self.vars.extend(method.cls.statics)
            if method.results:
                self.vars.extend(method.results)
        self.objs = []  # object variables: (Var)
        self.in_loop = False
        self.jumps = True  # break/continue/return may leave
        self.loops = True
        self.tags = []  # (Var, type) of the catches around
        self.depth = 0
        self.mult = 1
        self.values = False  # inside a handler or protection

    def sub(self, **kw):
        c = Ctx.__new__(Ctx)
        c.__dict__.update(self.__dict__)
        c.vars = list(self.vars)
        c.objs = list(self.objs)
        c.tags = list(self.tags)
        c.__dict__.update(kw)
        return c


class Gen:
    def __init__(self, seed, opts=None):
        self.seed = seed
        self.r = random.Random(seed)
        self.o = opts or Options()
        self.n = 0
        self.level = 0

    def fresh(self, prefix):
        self.n += 1
        return "%s%d" % (prefix, self.n)

    def chance(self, p):
        return self.r.random() < p

    def pick(self, seq):
        return self.r.choice(seq)

    # --- the program's shape

    def program(self):
        r = self.r
        prog = Program("g%d" % self.seed)
        self.prog = prog
        main = Cls("Main")
        prog.main = main
        make_helpers(prog, main)
        # Signals: a condition class and a sub of it.
        s0 = Cls("Sa", signal=True)
        s1 = Cls("Sb", sup=s0, signal=True)
        prog.signals = [s0, s1]
        # A behaviour class: instance methods, no state.
        beh = Cls("Beh")
        prog.behaviour = beh
        classes = []
        for i in range(self.o.classes):
            sup = classes[r.randrange(len(classes))] if classes and self.chance(0.7) else None
            c = Cls("K%d" % i, sup=sup)
            if i == 0 and self.chance(0.8):
                c.behaviour = beh
            for _ in range(r.randint(0, 3)):
                c.ivars.append(Var(self.fresh("f"), self.scalar_type(), "ivar"))
            for _ in range(r.randint(0, 2)):
                c.statics.append(Var(self.fresh("s"), self.scalar_type(), "static"))
            classes.append(c)
        self.classes = classes
        prog.classes = [s0, s1, beh] + classes + [main]
        self.all_methods = []
        # Behaviour methods: one the class redefines, one that sends it to self.
        if any(c.behaviour is beh for c in classes):
            a = self.signature(beh, "instance", nparams=1, throws=False)
            a.ret, a.results = INT, None
            b = self.signature(beh, "instance", nparams=1, throws=False)
            b.calls_first = a
            user = [c for c in classes if c.behaviour is beh][0]
            ra = UMethod(user, "instance", a.parts, [Var(p.name, p.t, "arg") for p in a.params], a.ret,
                         a.level)
            ra.redefine = True
            ra.throw_type = a.throw_type
            ra.defaults = list(a.defaults)
            user.imethods.append(ra)
            self.all_methods.append(ra)
        for c in classes:
            for side in ("class", "instance"):
                for _ in range(r.randint(1, self.o.methods)):
                    self.signature(c, side)
            # Overrides of a super's methods.
            if c.sup is not None:
                for side in ("class", "instance"):
                    ms = [m for m in (c.sup.cmethods if side == "class" else c.sup.imethods)
                          if not m.redefine and m.pre is None and m.post is None
                          and not any(x.sig() == m.sig() for x in
                                      (c.cmethods if side == "class" else c.imethods))]
                    if ms and self.chance(0.6):
                        m = self.pick(ms)
                        rm = UMethod(c, side, m.parts, [Var(p.name, p.t, "arg") for p in m.params],
                                     m.ret, m.level)
                        rm.redefine = True
                        rm.overrides = m
                        rm.defaults = list(m.defaults)
                        rm.throw_type = m.throw_type
                        (c.cmethods if side == "class" else c.imethods).append(rm)
                        self.all_methods.append(rm)
        self.overloads(classes[0])
        # Contracts on methods nobody redefines.
        for m in self.all_methods:
            if m.redefine or m.cls is beh or self.is_redefined(m) or not self.chance(0.3):
                continue
            self.contract(m)
        # Bodies, lowest level first.
        for m in sorted(self.all_methods, key=lambda m: m.level):
            if not m.body and not getattr(m, "fixed_body", False):
                self.body(m)
            m.cost = stmts_cost(m.body) + 2
        mm = UMethod(main, "class", ["main"], [Var("arguments", "State", "arg")], INT, 10 ** 6)
        main.cmethods.append(mm)
        prog.main_method = mm
        self.main_body(mm)
        return prog

    def is_redefined(self, m):
        for c in self.classes:
            for x in c.cmethods + c.imethods:
                if x.redefine and x.sig() == m.sig() and x is not m:
                    return True
        return False

    def scalar_type(self):
        return self.r.choice([INT, INT, INT, LONG, LONG, DOUBLE, BOOL])

    def signature(self, c, side, nparams=None, throws=True):
        self.level += 1
        n = nparams if nparams is not None else self.r.randint(0, 3)
        name = self.fresh("m")
        parts = [name] + [self.fresh("p") for _ in range(n - 1)] if n else [name]
        params = [Var(self.fresh("a"), self.scalar_type(), "arg") for _ in range(n)]
        ret = self.r.choice([INT, INT, LONG, DOUBLE, BOOL, VOID])
        if self.chance(0.12):
            ret = (INT, LONG) if self.chance(0.5) else (LONG, DOUBLE)
        m = UMethod(c, side, parts, params, ret, self.level)
        if isinstance(ret, tuple) and self.chance(0.5):
            m.results = [Var(self.fresh("r"), t, "local") for t in ret]
        if n >= 2 and self.chance(0.25):
            p = params[-1]
            m.defaults[-1] = self.literal(p.t)
        # Some methods take a tag and may throw to it.
        if throws and not self.o.core and not self.o.no_tagargs and not self.o.no_catch and n and not isinstance(ret, tuple) and self.chance(0.3):
            m.throw_type = self.r.choice([INT, LONG, VOID])
            tag = Var(self.fresh("tg"), OBJECT, "arg")
            m.params.append(tag)
            m.parts.append(self.fresh("p"))
            m.defaults.append(None)
        (c.cmethods if side == "class" else c.imethods).append(m)
        self.all_methods.append(m)
        return m

    def overloads(self, c):
        """pick int / pick long / pick double, sum x / sum x with y, and make
        answering int / long: the tie-breaks choose among them."""
        self.level += 1
        lv = self.level
        ov = []
        for t, k in ((INT, 1), (LONG, 2), (DOUBLE, 3)):
            a = Var(self.fresh("a"), t, "arg")
            m = UMethod(c, "class", ["pick"], [a], INT, lv)
            m.body = [Return(Op("+", [Lit(INT, k * 1000), Cast(INT, Ref(a)) if t == DOUBLE else
                                      Cast(INT, Op("&", [Ref(a), Lit(t, 255)]))]))]
            ov.append(m)
        a = Var(self.fresh("a"), INT, "arg")
        m = UMethod(c, "class", ["sum"], [a], LONG, lv)
        m.body = [Return(Op("+", [Ref(a), Lit(INT, 7)]))]
        ov.append(m)
        a, b = Var(self.fresh("a"), INT, "arg"), Var(self.fresh("b"), INT, "arg")
        m = UMethod(c, "class", ["sum", "with"], [a, b], LONG, lv)
        m.defaults[1] = Lit(INT, 11)
        m.body = [Return(Op("-", [Ref(a), Ref(b)]))]
        ov.append(m)
        for t, k in ((INT, 3), (LONG, 5)):
            a = Var(self.fresh("a"), INT, "arg")
            m = UMethod(c, "class", ["make"], [a], t, lv)
            m.body = [Return(Op("*", [Op("&", [Ref(a), Lit(INT, 65535)]), Lit(INT, k)]))]
            ov.append(m)
        for m in ov:
            m.fixed_body = True
            c.cmethods.append(m)
        self.ovclass = c

    def contract(self, m):
        ints = [p for p in m.params if p.t in (INT, LONG)]
        if m.side == "instance":
            ints += [v for cc in m.cls.chain() for v in cc.ivars if v.t in (INT, LONG)]
        ints += [v for v in m.cls.statics if v.t in (INT, LONG)]
        k = self.r.randrange(1000)
        if self.chance(0.6):
            args = [p for p in m.params if p.t in (INT, LONG)]
            e = Ref(self.pick(args)) if args else Lit(INT, k)
            m.pre = self.ck(k, e)
        if ints and self.chance(0.8):
            v = self.pick(ints)
            old = Old(Ref(v))
            m.olds = [old]
            post = self.ck(k + 1, old)
            if self.chance(0.5):
                post = Op("&&", [post, self.ck(k + 2, Ref(v))])
            m.post = post
        else:
            m.olds = []

    def ck(self, k, e):
        return Call(("class", self.prog.main), ["ck", "v"], [Lit(INT, k), e])

    # --- bodies

    def body(self, m):
        ctx = Ctx(self, m)
        stmts = []
        if getattr(m, "overrides", None) is not None and self.chance(0.7):
            # A redefinition that uses what it redefines.
            sup = Call(("super", (m.side, m.cls)), m.parts, [Ref(p) for p in m.params])
            if m.ret == VOID:
                stmts.append(ExprS(sup))
            elif isinstance(m.ret, tuple):
                vs = [Var(self.fresh("v"), t, "local") for t in m.ret]
                for v in vs:
                    stmts.append(Decl(v, None))
                    ctx.vars.append(v)
                stmts.append(TupleAssign(vs, sup))
            else:
                v = Var(self.fresh("v"), m.ret, "local")
                stmts.append(Decl(v, sup))
                ctx.vars.append(v)
        first = getattr(m, "calls_first", None)
        if first is not None:
            v = Var(self.fresh("v"), INT, "local")
            stmts.append(Decl(v, Call(("self", ("instance", m.cls)), first.parts,
                                      [self.expr(ctx, p.t, 1) for p in first.params])))
            ctx.vars.append(v)
            stmts.append(self.mix(Ref(v)))
        if m.throw_type is not None:
            ctx.tags.append((m.params[-1], m.throw_type))
        stmts += self.stmts(ctx, self.r.randint(2, self.o.stmts))
        if m.results is not None:
            for v in m.results:
                if self.chance(0.8):
                    stmts.append(Assign(v, self.root(lambda: self.expr(ctx, v.t, 2), [v.t], v.t)))
        elif m.ret != VOID:
            stmts.append(Return(self.value(ctx, m.ret)))
        m.body = stmts

    def value(self, ctx, t):
        if isinstance(t, tuple):
            return TupleE([self.root(lambda: self.expr(ctx, x, 2), [x], x) for x in t])
        return self.root(lambda: self.expr(ctx, t, 3), [t], t)

    def root(self, make, E, t):
        """An expression that resolves where E is expected; a leaf of type T
        after a few tries."""
        for _ in range(6):
            e = make()
            if e is None:
                return None
            try:
                resolve_full(e, E)
                return e
            except Unresolved:
                continue
        return self.leaf_ctx_fallback(t)

    def leaf_ctx_fallback(self, t):
        return self.literal(t) if t is not None else None

    def main_body(self, mm):
        ctx = Ctx(self, mm)
        ctx.vars = []
        stmts = []
        objs = []
        for c in self.classes:
            v = Var(self.fresh("o"), c, "local")
            stmts.append(Decl(v, NewE(c)))
            objs.append(v)
            if c.sup is not None:
                w = Var(self.fresh("o"), c.sup, "local")
                stmts.append(Decl(w, NewE(c)))
                objs.append(w)
        ctx.objs = objs
        ctx.main_objs = objs
        # Every method is called from main, some inside a catch.
        for m in self.all_methods + [x for x in self.ovclass.cmethods if getattr(x, "fixed_body", 0)]:
            tag = Var(self.fresh("tg"), OBJECT, "local") if m.throw_type is not None else None
            call = self.root(lambda: self.call_of(ctx, m, 2, tag=tag), None, None)
            if not isinstance(call, Call):
                continue
            stmts += self.use_call(ctx, call, m, tag)
        stmts += self.stmts(ctx, self.r.randint(3, 8))
        stmts.append(ExprS(Call(("class", self.prog.main), ["done"], [])))
        stmts.append(Return(Lit(INT, 0)))
        mm.body = stmts

    def use_call(self, ctx, call, m, tag):
        k = self.r.randrange(100000)
        out = []
        if m.throw_type is not None:
            out.append(Decl(tag, NewE(OBJECT)))
            inner = ctx.sub(tags=ctx.tags + [(tag, m.throw_type)])
            body = [ExprS(call)] if m.ret == VOID or isinstance(m.ret, tuple) else [self.trace(k, call)]
            body += self.stmts(inner, 1)
            body.append(self.mix(Lit(INT, k)))
            ct = m.throw_type
            if ct == VOID:
                out.append(CatchS(None, CatchE(tag, body, None)))
                out[-1].ce.val_type = VOID
            else:
                v = Var(self.fresh("v"), ct, "local")
                ce = CatchE(tag, body, Lit(ct, k))
                ce.val_type = ct
                out.append(CatchS(v, ce))
                out.append(self.trace(k + 1, Ref(v)))
            return out
        if isinstance(m.ret, tuple):
            vs = [Var(self.fresh("v"), t, "local") for t in m.ret]
            out += [Decl(v, None) for v in vs]
            out.append(TupleAssign(vs, call))
            out += [self.trace(k + i, Ref(v)) for i, v in enumerate(vs)]
        elif m.ret == VOID:
            out.append(ExprS(call))
        else:
            out.append(self.trace(k, call))
        return out

    def trace(self, k, e, t=None):
        if t is None:
            t = _static_type(e)
        name = {INT: "ti", LONG: "tl", DOUBLE: "td", BOOL: "tb"}[t]
        return ExprS(Call(("class", self.prog.main), [name, "v"], [Lit(INT, k), e]))

    def mix(self, e, t=None):
        if t is None:
            t = _static_type(e)
        name = {INT: "mi", LONG: "ml", DOUBLE: "md", BOOL: "mb"}[t]
        return ExprS(Call(("class", self.prog.main), [name], [e]))

    # --- statements

    def stmts(self, ctx, n):
        out = []
        for _ in range(n):
            out += self.stmt(ctx)
        return out

    def writable(self, ctx, t=None):
        return [v for v in ctx.vars if not v.readonly and v.kind != "tag" and v.t in (INT, LONG, DOUBLE, BOOL)
                and (t is None or v.t == t)]

    def stmt(self, ctx):
        r = self.r
        deep = ctx.depth >= self.o.depth
        choices = [("decl", 4), ("assign", 3), ("mod", 2), ("mix", 3), ("trace", 1), ("call", 3)]
        if not deep:
            choices += [("if", 3), ("block", 1)]
            if not self.o.core:
                choices += [(k, w) for k, w in (("catch", 2), ("unwind", 1.5), ("bind", 1.2))
                            if not getattr(self.o, "no_" + k)]
            if ctx.loops:
                choices += [("while", 1.5), ("do", 1), ("for", 2)]
        if ctx.in_loop and ctx.jumps:
            choices += [("break", 1.5), ("continue", 1.5)]
        if ctx.jumps and ctx.method is not None and ctx.method is not self.prog.main_method:
            choices += [("return", 0.7)]
            if ctx.method.ret != VOID and ctx.method.results is None:
                choices += [("setret", 0.4)]
        if ctx.tags:
            choices += [("throw", 1.2)]
        choices += [("tuple", 0.7)] + ([("raise", 0.8)] if not self.o.core and not self.o.no_bind else [])
        total = sum(w for _, w in choices)
        x = r.random() * total
        for kind, w in choices:
            x -= w
            if x < 0:
                break
        return getattr(self, "s_" + kind)(ctx)

    def s_decl(self, ctx):
        if self.chance(0.15) and ctx.depth < self.o.depth and not self.o.core and not self.o.no_catch:
            # A local holding a catch's value.
            t = self.pick([INT, LONG])
            v = Var(self.fresh("v"), t, "local")
            ce = self.catch_expr(ctx, t)
            ctx.vars.append(v)
            return [ce.decl, CatchS(v, ce)]
        t = self.scalar_type()
        v = Var(self.fresh("v"), t, "local")
        s = Decl(v, self.root(lambda: self.expr(ctx, t, 3), [t], t) if self.chance(0.9) else None)
        ctx.vars.append(v)
        return [s]

    def s_assign(self, ctx):
        ws = self.writable(ctx)
        if not ws:
            return self.s_decl(ctx)
        v = self.pick(ws)
        return [Assign(v, self.root(lambda: self.expr(ctx, v.t, 3), [v.t], v.t))]

    def s_mod(self, ctx):
        ws = [v for v in self.writable(ctx) if v.t != BOOL]
        if not ws:
            return self.s_mix(ctx)
        v = self.pick(ws)
        # ++ and -- add the int 1, which a double does not take.
        form = self.pick(["post", "pre", "comp", "comp"]) if v.t != DOUBLE else "comp"
        if form == "comp":
            op, rhs = self.compound_op(ctx, v.t)
        else:
            op, rhs = self.pick(["+", "-"]), Lit(INT, 1)
        return [ModStmt(v, op, rhs, form)]

    def compound_op(self, ctx, t):
        if t == DOUBLE:
            return self.pick(["+", "-", "*"]), self.leaf(ctx, DOUBLE)
        op = self.pick(["+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>"])
        if op in ("<<", ">>"):
            return op, Op("&", [self.leaf(ctx, INT), Lit(INT, 15)])
        return op, self.leaf(ctx, t)

    def s_mix(self, ctx):
        t = self.scalar_type()
        return [self.mix(self.root(lambda: self.expr(ctx, t, 3), [t], t), t)]

    def s_trace(self, ctx):
        t = self.scalar_type()
        return [self.trace(self.r.randrange(100000), self.root(lambda: self.expr(ctx, t, 3), [t], t), t)]

    def s_call(self, ctx):
        m = self.callable(ctx)
        if m is None:
            return self.s_mix(ctx)
        call = self.root(lambda: self.call_of(ctx, m, 2), None, None)
        if not isinstance(call, Call):
            return self.s_mix(ctx)
        if isinstance(m.ret, tuple):
            vs = [Var(self.fresh("v"), t, "local") for t in m.ret]
            out = [Decl(v, None) for v in vs] + [TupleAssign(vs, call)]
            ctx.vars.extend(vs)
            return out + [self.mix(Ref(self.pick(vs)))]
        if m.ret == VOID:
            return [ExprS(call)]
        return [self.mix(call)]

    def inner(self, ctx, **kw):
        kw.setdefault("depth", ctx.depth + 1)
        return ctx.sub(**kw)

    def block_of(self, ctx, n=None, **kw):
        c = self.inner(ctx, **kw)
        return self.stmts(c, n if n is not None else self.r.randint(1, self.o.stmts))

    def s_if(self, ctx):
        c = self.root(lambda: self.expr(ctx, BOOL, 3), [BOOL], BOOL)
        then = self.block_of(ctx)
        els = self.block_of(ctx) if self.chance(0.5) else None
        return [If(c, then, els)]

    def s_block(self, ctx):
        return [Block(self.block_of(ctx))]

    def counter(self, ctx):
        v = Var(self.fresh("i"), INT, "local", readonly=True)
        ctx.vars.append(v)
        return v

    def loop_body(self, ctx, counter, k=5):
        c = self.inner(ctx, in_loop=True, mult=ctx.mult * (k + 1))
        c.vars.append(counter)
        return self.stmts(c, self.r.randint(1, self.o.stmts))

    def s_while(self, ctx):
        i = self.counter(ctx)
        k = self.r.randint(0, 5)
        body = [ModStmt(i, "+", Lit(INT, 1), "post")] + self.loop_body(ctx, i, k)
        w = While(Op("<", [Ref(i), Lit(INT, k)]), body)
        w.bound = k
        return [Decl(i, Lit(INT, 0)), w]

    def s_do(self, ctx):
        i = self.counter(ctx)
        k = self.r.randint(0, 5)
        body = [ModStmt(i, "+", Lit(INT, 1), "pre")] + self.loop_body(ctx, i, k)
        w = DoWhile(Op("<", [Ref(i), Lit(INT, k)]), body)
        w.bound = k
        return [Decl(i, Lit(INT, 0)), w]

    def s_for(self, ctx):
        i = self.counter(ctx)
        k = self.r.randint(0, 6)
        if self.chance(0.3):
            init, c, step = Assign(i, Lit(INT, k)), Op(">", [Ref(i), Lit(INT, 0)]), \
                ModStmt(i, "-", Lit(INT, 1), "post")
        else:
            init, c, step = Assign(i, Lit(INT, 0)), Op("<", [Ref(i), Lit(INT, k)]), \
                ModStmt(i, "+", Lit(INT, 1), self.pick(["post", "pre", "comp"]))
        body = self.loop_body(ctx, i, k)
        f = For(init, c, step, body)
        f.bound = k
        return [Decl(i, None), f]

    def s_break(self, ctx):
        return [If(self.root(lambda: self.expr(ctx, BOOL, 2), [BOOL], BOOL), [Break()], None)]

    def s_continue(self, ctx):
        return [If(self.root(lambda: self.expr(ctx, BOOL, 2), [BOOL], BOOL), [Continue()], None)]

    def s_return(self, ctx):
        m = ctx.method
        if m.ret == VOID or m.results is not None:
            ret = Return(None)
        else:
            ret = Return(self.value(ctx, m.ret))
        return [If(self.root(lambda: self.expr(ctx, BOOL, 2), [BOOL], BOOL), [ret], None)]

    def s_setret(self, ctx):
        return [Return(self.value(ctx, ctx.method.ret), leave=False)]

    def cond_body(self, ctx, **kw):
        kw.setdefault("loops", ctx.loops and self.o.loops_in_conditions)
        return self.inner(ctx, **kw)

    def catch_expr(self, ctx, t):
        """A catch of type T (VOID: as a statement) with a fresh tag."""
        tag = Var(self.fresh("tg"), OBJECT, "local")
        c = self.cond_body(ctx, tags=ctx.tags + [(tag, t)])
        # A throw, maybe conditional, maybe from a call, with what is visible
        # at the start of the body.
        th = self.throw_to(c.sub(), tag, t) if self.chance(0.6) else None
        body = self.stmts(c, self.r.randint(1, self.o.stmts))
        if th is not None:
            body.insert(self.r.randint(0, len(body)), th)
        self.pending_tag = tag
        if t == VOID:
            body.append(self.mix(Lit(INT, self.r.randrange(1000))))
            ce = CatchE(tag, body, None)
        else:
            vs = [v for v in c.vars if v.t == t]
            ce = CatchE(tag, body, Ref(self.pick(vs)) if vs and self.chance(0.6) else self.literal(t))
        ce.val_type = t
        ce.decl = Decl(tag, NewE(OBJECT))
        return ce

    def s_catch(self, ctx):
        ce = self.catch_expr(ctx, VOID)
        return [ce.decl, CatchS(None, ce)]

    def throw_to(self, ctx, tag, t):
        thrower = [m for m in self.callables(ctx) if m.throw_type == t or
                   (t == LONG and m.throw_type == INT)]
        if thrower and self.chance(0.5):
            m = self.pick(thrower)
            call = self.call_of(ctx, m, 1, tag=tag)
            if call is not None:
                return ExprS(call) if m.ret == VOID else self.mix(call)
        if t == VOID:
            th = Throw(tag, None)
        else:
            th = Throw(tag, self.leaf(ctx, t) if self.chance(0.6) else self.literal(t))
        if self.chance(0.6):
            return If(self.root(lambda: self.expr(ctx, BOOL, 2), [BOOL], BOOL), [th], None)
        return th

    def s_throw(self, ctx):
        tag, t = self.pick(ctx.tags)
        return [self.throw_to(ctx, tag, t)]

    def s_unwind(self, ctx):
        prot = self.stmts(self.cond_body(ctx, jumps=False, in_loop=False, tags=[], values=True),
                          self.r.randint(1, 3))
        body = self.stmts(self.cond_body(ctx), self.r.randint(1, self.o.stmts))
        return [Unwind(prot, body)]

    def s_bind(self, ctx):
        hs = []
        for _ in range(self.r.randint(1, 2)):
            sig = self.pick(self.prog.signals)
            hc = self.cond_body(ctx, jumps=False, in_loop=False, values=True)
            h = self.stmts(hc, self.r.randint(1, 3))
            if ctx.tags and self.chance(0.3):
                tag, t = self.pick(ctx.tags)
                h.append(self.throw_to(hc, tag, t))
            hs.append((sig, h))
        body = self.stmts(self.cond_body(ctx), self.r.randint(1, self.o.stmts))
        body.insert(self.r.randint(0, len(body)), Raise(self.pick(self.prog.signals)))
        return [Bind(hs, body)]

    def s_raise(self, ctx):
        return [Raise(self.pick(self.prog.signals))]

    def s_tuple(self, ctx):
        ws = [v for v in self.writable(ctx) if v.kind == "local"]
        if len(ws) < 2:
            return self.s_decl(ctx)
        a, b = self.r.sample(ws, 2)
        if a.t == b.t and self.chance(0.5):
            return [TupleAssign([a, b], [Ref(b), Ref(a)])]
        return [TupleAssign([a, b], [self.root(lambda: self.expr(ctx, a.t, 2), [a.t], a.t),
                                     self.root(lambda: self.expr(ctx, b.t, 2), [b.t], b.t)])]

    # --- sends

    def callables(self, ctx):
        m = ctx.method
        lv = m.level if m is not None else 10 ** 6
        out = []
        for x in self.all_methods:
            if x.level >= lv or x.cls is self.prog.behaviour:
                continue
            if getattr(x, "cost", 1) * ctx.mult > BUDGET:
                continue
            out.append(x)
        if m is not None and m is not self.prog.main_method and self.ovclass is not None:
            pass
        return out

    def callable(self, ctx):
        ms = self.callables(ctx)
        if not ms:
            return None
        return self.pick(ms)

    def receiver(self, ctx, m):
        """A receiver for M: its class, self, or an object variable."""
        if m.side == "class":
            subs = [c for c in self.classes if c.is_sub_of(m.cls)]
            cur = ctx.method
            if cur is not None and cur.side == "class" and cur.cls.is_sub_of(m.cls) and self.chance(0.5):
                return ("self", ("class", cur.cls))
            return ("class", self.pick(subs))
        cur = ctx.method
        if cur is not None and cur.side == "instance" and cur.cls.is_sub_of(m.cls) and self.chance(0.6):
            return ("self", ("instance", cur.cls))
        objs = [v for v in ctx.objs if v.t.is_sub_of(m.cls)]
        if objs:
            return ("var", self.pick(objs))
        return None

    def call_of(self, ctx, m, depth, tag=None, untagged=False):
        if m.throw_type is not None and tag is None:
            tags = [tg for tg, t in ctx.tags if t == m.throw_type or (t == LONG and m.throw_type == INT)]
            if not tags and not untagged:
                return None
            tag = self.pick(tags) if tags else None
        recv = self.receiver(ctx, m)
        if recv is None:
            # A new object of a class that has the method.
            return None
        parts, args = [], []
        for i, p in enumerate(m.params):
            if m.defaults[i] is not None and self.chance(0.5):
                continue
            parts.append(m.parts[i])
            if p.t is OBJECT:
                args.append(Ref(tag) if tag is not None else None)
            else:
                args.append(self.expr(ctx, p.t, depth))
        if not m.params:
            parts = list(m.parts)
        return Call(recv, parts, args)

    # --- expressions

    def literal(self, t):
        r = self.r
        if t == DOUBLE:
            v = self.pick([0.0, 0.5, 1.0, 2.5, 3.0, 0.25, 10.0, 1e10, 123.456, 1e-3, 7.0, 100.0])
            return Lit(DOUBLE, v)
        if t == BOOL:
            return Op(self.pick(["<", ">"]), [Lit(INT, 0), Lit(INT, 1)])
        if r.random() < 0.7:
            v = r.randint(-20, 40)
        elif r.random() < 0.5:
            v = r.randint(-100000, 100000)
        elif t == LONG:
            v = r.choice([1 << 40, -(1 << 35), 9000000000, (1 << 62), -(1 << 62) + 1, 4294967296])
        else:
            v = r.choice([2147483647, -2147483647, 1 << 30, 65536, -65536, 1000000])
        return Lit(t, v)

    def leaf(self, ctx, t):
        vs = [v for v in ctx.vars if v.t == t or (t == LONG and v.t == INT and self.chance(0.3))]
        if vs and self.chance(0.75):
            return Ref(self.pick(vs))
        if t == LONG and self.chance(0.2):
            return self.literal(INT)
        return self.literal(t)

    def expr(self, ctx, t, depth):
        r = self.r
        if depth <= 0 or self.chance(0.25):
            return self.leaf(ctx, t)
        x = r.random()
        if t == BOOL:
            if x < 0.45:
                a = self.pick([INT, INT, LONG, DOUBLE])
                b = a if self.chance(0.7) else (LONG if a == INT else a)
                op = self.pick(["<", "<=", ">", ">=", "==", "!="])
                return Op(op, [self.expr(ctx, a, depth - 1), self.expr(ctx, b, depth - 1)])
            if x < 0.7:
                op = self.pick(["&&", "||", "->", "&", "|", "^", "==", "!="])
                return Op(op, [self.expr(ctx, BOOL, depth - 1), self.expr(ctx, BOOL, depth - 1)])
            if x < 0.78:
                return Op("!", [self.expr(ctx, self.pick([BOOL, INT]), depth - 1)])
            if x < 0.86:
                return CondE(self.expr(ctx, BOOL, depth - 1), self.expr(ctx, BOOL, depth - 1),
                             self.expr(ctx, BOOL, depth - 1))
            return self.call_expr(ctx, t, depth) or self.leaf(ctx, t)
        if x < 0.5:
            if t == DOUBLE:
                op = self.pick(["+", "-", "*", "/"])
                return Op(op, [self.expr(ctx, t, depth - 1), self.expr(ctx, t, depth - 1)])
            op = self.pick(["+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>", ">>>", "+", "-"])
            if op in ("<<", ">>", ">>>"):
                n = self.expr(ctx, INT, depth - 1)
                if self.chance(0.8):
                    n = Op("&", [n, Lit(INT, 31 if t == INT else 63)])
                return Op(op, [self.expr(ctx, t, depth - 1), n])
            a = self.expr(ctx, t, depth - 1)
            b = self.expr(ctx, t if self.chance(0.8) else INT, depth - 1)
            if self.chance(0.2):
                a, b = b, a
            return Op(op, [a, b])
        if x < 0.58:
            return Op(self.pick(["-", "~"]) if t != DOUBLE else "-", [self.expr(ctx, t, depth - 1)])
        if x < 0.66:
            src = self.pick([x for x in NUM if x != t] + [BOOL] if t != DOUBLE else [INT, LONG])
            return Cast(t, self.expr(ctx, src, depth - 1))
        if x < 0.74:
            return CondE(self.expr(ctx, BOOL, depth - 1), self.expr(ctx, t, depth - 1),
                         self.expr(ctx, t, depth - 1))
        if x < 0.8:
            ws = self.writable(ctx, t)
            if ws:
                v = self.pick(ws)
                if self.chance(0.5) and t != DOUBLE:
                    return PostMod(v, self.pick(["+", "-"]), Lit(INT, 1), "post")
                op, rhs = self.compound_op(ctx, t)
                return PostMod(v, op, rhs, "comp")
        if x < 0.84 and ctx.depth < self.o.depth and not self.o.core and not self.o.no_blockexpr:
            c = self.inner(ctx)
            stmts = self.stmts(c, self.r.randint(1, 2))
            return BlockE(stmts, self.expr(c, t, depth - 1))
        if x < 0.87 and t in (INT, LONG) and ctx.depth < self.o.depth and not ctx.values:
            return self.pick_overload(ctx, t, depth)
        return self.call_expr(ctx, t, depth) or self.leaf(ctx, t)

    def pick_overload(self, ctx, t, depth):
        c = ("class", self.ovclass)
        x = self.r.random()
        if x < 0.4:
            a = self.pick([INT, LONG, DOUBLE])
            e = Call(c, ["pick"], [self.expr(ctx, a, depth - 1)])
        elif x < 0.7:
            if self.chance(0.5):
                e = Call(c, ["sum"], [self.expr(ctx, INT, depth - 1)])
            else:
                e = Call(c, ["sum", "with"], [self.expr(ctx, INT, depth - 1), self.expr(ctx, INT, depth - 1)])
            if t == INT:
                e = Cast(INT, e)
        else:
            # The cast's type chooses between the results.
            e = Cast(t, Call(c, ["make"], [self.expr(ctx, INT, depth - 1)]))
        return e

    def call_expr(self, ctx, t, depth):
        ms = [m for m in self.callables(ctx) if m.ret == t or (t == LONG and m.ret == INT)]
        if not ms:
            return None
        m = self.pick(ms)
        call = self.call_of(ctx, m, depth - 1)
        return call


def expr_cost(e):
    c = 0
    if isinstance(e, Call):
        m = None
        if e.recv[0] != "class" or e.recv[1].name != "Main":
            side, cls = e.side_and_class()
            if e.recv[0] == "super":
                cls = cls.sup
            ms = cls.candidates(side, e.parts, len(e.args))
            c += max([getattr(m, "cost", 1) for m in ms] + [1])
    if isinstance(e, (BlockE, CatchE)):
        c += stmts_cost(e.stmts)
    for x in e.children():
        c += expr_cost(x)
    return c


def stmts_cost(stmts):
    total = 0
    for s in stmts:
        c = 1 + sum(expr_cost(e) for e, _ in s.exprs())
        if isinstance(s, (While, For)):
            c += (s.bound + 1) * (stmts_cost(s.body) + 2)
        else:
            for b in s.blocks():
                c += stmts_cost(b)
        total += c
    return total


def _static_type(e):
    """The type an expression the generator built has, before resolution."""
    if isinstance(e, Lit):
        return e.t
    if isinstance(e, Ref):
        return e.var.t
    if isinstance(e, Cast):
        return e.t
    if isinstance(e, Op):
        if e.op in ("<", "<=", ">", ">=", "==", "!=", "&&", "||", "->", "!"):
            return BOOL
        ts = [_static_type(a) for a in (e.args[:1] if e.op in ("<<", ">>", ">>>") else e.args)]
        for t in (DOUBLE, LONG, INT, BOOL):
            if t in ts:
                return t
    if isinstance(e, Call):
        if e.recv[0] == "class" and e.recv[1].name == "Main":
            return BOOL
        side, cls = e.side_and_class()
        if e.recv[0] == "super":
            cls = cls.sup
        ms = cls.candidates(side, e.parts, len(e.args))
        if ms:
            return ms[0].ret
    if isinstance(e, (CondE,)):
        return _static_type(e.a)
    if isinstance(e, PostMod):
        return e.var.t
    if isinstance(e, (BlockE, CatchE)):
        return _static_type(e.val) if e.val is not None else VOID
    raise ValueError("no type for %r" % e)
