"""The program tree of generated kal programs, the type resolution of their
expressions and the interpreter that computes what they print.

Types are the basic kinds as numbers (void 0, boolean 1, byte 2, char 3,
int 4, long 5, float 6, double 7) or Cls objects (class types). The
resolver follows the compiler's own rules: every operator is one of the
built-in operator methods, chosen among its overloads by the expected types,
the argument fix point and the tie-breaks. The interpreter evaluates the
lowered form: every invocation (operators included) stores its value in a
temporary when it runs, reading its variable arguments at that moment, after
its other arguments were evaluated.
"""

import struct

VOID, BOOL, BYTE, CHAR, INT, LONG, FLOAT, DOUBLE = range(8)
ANYREF = 10
TYPE_NAMES = {VOID: "void", BOOL: "boolean", INT: "int", LONG: "long", DOUBLE: "double"}
INTEGRAL = (BYTE, CHAR, INT, LONG)
FLOATING = (FLOAT, DOUBLE)
WIDTH = {INT: 32, LONG: 64, BYTE: 8, CHAR: 16, BOOL: 8}


class Invalid(Exception):
    """The program is not one the generator may keep (no fix known)."""


class UB(Exception):
    """An operation whose C meaning is undefined; the generator mends NODE."""

    def __init__(self, node, why):
        Exception.__init__(self, why)
        self.node = node


class Unresolved(Exception):
    """The resolver finds no single meaning for NODE."""

    def __init__(self, node, why):
        Exception.__init__(self, why)
        self.node = node


# ---------------------------------------------------------------------------
# Types and conversions


def is_obj(t):
    return isinstance(t, Cls) or t == ANYREF


def conv(t, s):
    """What it costs to use a value of type S where T is wanted; -1: never."""
    if isinstance(t, tuple) or isinstance(s, tuple):
        if not (isinstance(t, tuple) and isinstance(s, tuple)) or len(t) != len(s):
            return -1
        total = 0
        for a, b in zip(t, s):
            d = conv(a, b)
            if d < 0:
                return -1
            total += d
        return total
    if t == ANYREF:
        return 0 if is_obj(s) else -1
    if isinstance(t, Cls):
        return 0 if isinstance(s, Cls) and s.is_sub_of(t) else -1
    if t == s:
        return 0
    if isinstance(s, Cls) or s == ANYREF:
        return -1
    if t in (VOID, BOOL) or t >= 8:
        return -1
    if t in INTEGRAL and s in INTEGRAL and t >= s:
        return t - s
    if t in FLOATING and s in FLOATING and t >= s:
        return t - s
    return -1


def valid_cast(s, t):
    if s == t:
        return True
    if isinstance(s, int) and isinstance(t, int):
        return 1 <= s <= 7 and 1 <= t <= 7
    return isinstance(s, Cls) and isinstance(t, Cls)


def best_matching(t, cands, towards):
    best, least = None, 1000000
    for c in cands:
        if c == t:
            return c
        d = conv(c, t) if towards else conv(t, c)
        if d < 0 or (best is not None and d >= least):
            continue
        best, least = c, d
    return best


def filter_expected(t, E):
    if not E:
        return [t]
    return [e for e in E if conv(e, t) >= 0]


def add_unique(x, L):
    return L if x in L else [x] + L


class Method:
    """A method's signature as the resolver sees it."""

    def __init__(self, parts, args, ret, op=None):
        self.parts = parts  # name parts, one per argument (or one without)
        self.args = args  # argument types
        self.ret = ret
        self.op = op
        self.nparts = len(parts)


def _op_table():
    arith = [BYTE, CHAR, INT, LONG, FLOAT, DOUBLE]
    table = {}

    def add(name, arg_lists, ret=None):
        for args in arg_lists:
            table.setdefault((name, len(args)), []).append(
                Method([name], list(args), ret if ret is not None else args[0], op=name))

    add("-", [(k,) for k in (INT, LONG, FLOAT, DOUBLE)])
    add("~", [(k,) for k in (BOOL, INT, LONG)])
    add("!", [(k,) for k in range(0, 10)] + [(ANYREF,)], BOOL)
    for o in "*/":
        add(o, [(k, k) for k in arith])
    add("%", [(BYTE, BYTE), (CHAR, CHAR), (INT, LONG), (LONG, LONG)])
    for o in "+-":
        add(o, [(k, k) for k in arith])
    for o in ("<<", ">>", ">>>"):
        add(o, [(INT, INT), (LONG, INT)])
    for o in "&|^":
        add(o, [(k, k) for k in (BOOL, BYTE, CHAR, INT, LONG)])
    for o in ("<", "<="):
        add(o, [(k, k) for k in arith], BOOL)
    for o in ("!=", "=="):
        add(o, [(k, k) for k in range(0, 10)] + [(ANYREF, ANYREF)], BOOL)
    for o in (">=", ">"):
        add(o, [(k, k) for k in arith], BOOL)
    for o in ("&&", "||", "->"):
        add(o, [(BOOL, BOOL)], BOOL)
    return table


OPS = _op_table()


def resolve_full(expr, E, cast=None):
    """The entry point for a whole expression (statements, conditions,
    initialisers): resolves, asks again in void context, fails loudly."""
    ans = expr.resolve(E, cast)
    if ans and expr.type is None and not E and cast is None:
        ans = expr.resolve([VOID] if VOID in ans else [ans[0]], None)
    if not ans or expr.type is None:
        raise Unresolved(expr, "unable to deduce type of expression")
    return expr


# ---------------------------------------------------------------------------
# Classes, variables, methods


class Cls:
    def __init__(self, name, sup=None, behaviour=None, signal=False):
        self.name = name
        self.sup = sup  # a Cls, or None for kit's Object (or Signal)
        self.behaviour = behaviour  # a Cls whose instance methods it takes
        self.signal = signal
        self.ivars = []
        self.statics = []
        self.cmethods = []  # class side
        self.imethods = []  # instance side

    def is_sub_of(self, other):
        c = self
        while c is not None:
            if c is other:
                return True
            if c.behaviour is other:
                return True
            c = c.sup
        return False

    def chain(self):
        c = self
        while c is not None:
            yield c
            c = c.sup

    def lookup(self, side, sig):
        """The implementation a send of SIG finds on this class."""
        for c in self.chain():
            for m in c.cmethods if side == "class" else c.imethods:
                if m.sig() == sig and not m.abstract:
                    return m
            if side == "instance" and c.behaviour is not None:
                found = c.behaviour.lookup("instance", sig)
                if found is not None:
                    return found
        return None

    def candidates(self, side, parts, nargs):
        """The methods an invocation with these name parts may mean: the most
        derived declaration of each selector, the last found first."""
        seen, out = set(), []
        classes = []

        # A class before its state super, depth first, then its behaviour
        # super.
        def walk(c):
            if c is None or c in classes:
                return
            classes.append(c)
            walk(c.sup)
            if side == "instance":
                walk(c.behaviour)

        walk(self)
        for c in classes:
            for m in c.cmethods if side == "class" else c.imethods:
                if m.sig() in seen:
                    continue
                if m.matches_parts(parts, nargs):
                    seen.add(m.sig())
                    out.append(m)
        # Each match is put in front of the list.
        return out[::-1]

    def __repr__(self):
        return self.name


OBJECT = Cls("Object")


class Var:
    def __init__(self, name, t, kind, readonly=False):
        self.name = name
        self.t = t
        self.kind = kind  # local, arg, ivar, static, tag
        self.readonly = readonly

    def __repr__(self):
        return self.name


class UMethod:
    """A method the program defines (or one of Main's helpers)."""

    def __init__(self, cls, side, parts, params, ret, level):
        self.cls = cls
        self.side = side
        self.parts = parts  # name parts
        self.params = params  # Vars (arguments), one per part (or none)
        self.defaults = [None] * len(params)  # default value expressions
        self.ret = ret  # basic type, VOID, or a tuple of basic types
        self.level = level
        self.body = []
        self.redefine = False
        self.abstract = False
        self.native = None  # Python function for the helpers
        self.pre = None
        self.post = None
        self.results = None  # named result Vars
        self.throw_type = None  # a tag argument is thrown values of this
        self._sig = None

    def sig(self):
        if self._sig is None:
            self._sig = (tuple(self.parts), tuple(_tkey(p.t) for p in self.params), _tkey(self.ret))
        return self._sig

    def matches_parts(self, parts, nargs):
        if not self.params:
            return nargs == 0 and parts == self.parts
        i = 0
        for k, p in enumerate(self.parts):
            if i < len(parts) and parts[i] == p:
                i += 1
            elif self.defaults[k] is None:
                return False
        return i == len(parts)

    def resolver_method(self, parts):
        """Argument types in the order of the invocation's parts."""
        args = []
        for p in parts if self.params else []:
            args.append(self.params[self.parts.index(p)].t)
        m = Method(list(parts), args, self.ret)
        m.nparts = len(self.parts)
        return m

    def __repr__(self):
        return "%s.%s" % (self.cls.name, "_".join(self.parts))


def _tkey(t):
    if isinstance(t, Cls):
        return t.name
    return t


# ---------------------------------------------------------------------------
# Expressions


class Expr:
    type = None
    lazy = False  # read when the invocation that uses it runs

    def reset(self):
        self.type = None
        for c in self.children():
            c.reset()

    def children(self):
        return []

    def resolve(self, E, cast):
        raise NotImplementedError


class Lit(Expr):
    lazy = True

    def __init__(self, t, v):
        self.t, self.v = t, v

    def reset(self):
        self.type = None
        self.neg = None

    def resolve(self, E, cast):
        if self.v < 0 or (self.v == 0 and str(self.v)[0] == "-"):
            # Written as the negation of a literal, which resolves as the
            # operator does: (-3) where long or int is expected is an int.
            if getattr(self, "neg", None) is None:
                self.neg = Op("-", [Lit(self.t, -self.v)])
            ans = self.neg.resolve(E, cast)
            self.type = self.neg.type
            return ans
        self.type = self.t
        return filter_expected(self.t, E)


class Ref(Expr):
    lazy = True

    def __init__(self, var):
        self.var = var

    def reset(self):
        self.type = None

    def resolve(self, E, cast):
        self.type = self.var.t
        return filter_expected(self.var.t, E)


class SelfRef(Expr):
    """self (an instance or a class object)."""

    lazy = True

    def __init__(self, cls):
        self.cls = cls

    def resolve(self, E, cast):
        self.type = self.cls
        return filter_expected(self.cls, E)


class Cast(Expr):
    def __init__(self, t, e):
        self.t, self.e = t, e

    @property
    def lazy(self):
        return self.e.lazy

    def children(self):
        return [self.e]

    def resolve(self, E, cast):
        if self.type is not None:
            return filter_expected(self.type, E)
        resolve_full(self.e, None, self.t)
        if not valid_cast(self.e.type, self.t):
            raise Unresolved(self, "invalid cast")
        self.type = self.t
        if E:
            b = best_matching(self.t, E, True)
            return [b] if b is not None else []
        return [self.t]


class Invocation(Expr):
    """What operators and sends share: overload resolution."""

    receiver_type = None

    def reset(self):
        self.type = None
        self.eligible = None
        self.pat = None
        self.method = None
        for c in self.children():
            c.reset()

    def candidate_methods(self):
        raise NotImplementedError

    def resolve(self, E, cast):
        if self.type is not None:
            return filter_expected(self.type, E)
        args = self.args
        determinate = cast is not None or (E is not None and len(E) == 1)
        if self.eligible is None:
            F = []
            for m in self.candidate_methods():
                if len(m.args) != len(args):
                    continue
                if E and best_matching(m.ret, E, True) is None:
                    continue
                if cast is not None and not valid_cast(m.ret, cast):
                    continue
                F.append(m)
            self.eligible = F
            self.pat = self._arg_types(F)
        fully = False
        while self.eligible:
            changed = False
            for j, a in enumerate(args):
                ans = a.resolve(self.pat[j], None)
                if not ans:
                    return []
                if ans != self.pat[j]:
                    self.pat[j] = ans
                    changed = True
            fully = all(a.type is not None for a in args)
            if not changed:
                break
            kept = []
            for m in self.eligible:
                if all(any(conv(m.args[j], p) >= 0 for p in self.pat[j]) for j in range(len(args))):
                    kept.insert(0, m)
            dropped = len(kept) != len(self.eligible)
            self.eligible = kept
            if not kept:
                return []
            if not dropped:
                break
            self.pat = self._arg_types(kept)
        ms = self.eligible
        if not ms:
            return []
        if determinate or fully:
            if determinate and len(ms) > 1:
                target = cast if cast is not None else E[0]
                kept, bound = [ms[0]], conv(target, ms[0].ret)
                for m in ms[1:]:
                    d = conv(target, m.ret)
                    if bound == -1 or 0 <= d < bound:
                        kept, bound = [m], d
                    elif d == bound:
                        kept.append(m)
                ms = kept
            if len(ms) > 1:
                best, kept = -1, []
                for m in ms:
                    n = sum(1 for j, a in enumerate(args)
                            if a.type is not None and conv(m.args[j], a.type) == 0)
                    if n > best:
                        best, kept = n, [m]
                    elif n == best:
                        kept.append(m)
                ms = kept
            if len(ms) > 1:
                least = min(m.nparts for m in ms)
                ms = [m for m in ms if m.nparts == least]
            self.eligible = ms
        if len(ms) == 1 and determinate and not all(a.type is not None for a in args):
            for j, a in enumerate(args):
                if a.type is None:
                    resolve_full(a, [ms[0].args[j]])
            fully = True
        if len(ms) == 1 and (fully or all(a.type is not None for a in args)):
            if ms[0].op is not None and VOID in ms[0].args:
                # !, == and != of void (a conditional whose branches share
                # no type) resolve, but kelc refuses them when it lowers
                # them: the C operator has no value to take.
                raise Unresolved(self, "void value used as operand of `%s'" % ms[0].op)
            self.method = ms[0]
            self.type = ms[0].ret
            if E:
                b = best_matching(self.type, E, True)
                return [b] if b is not None else []
            return [self.type]
        if E:
            keep = set()
            for m in ms:
                for e in E:
                    if conv(e, m.ret) >= 0:
                        keep.add(_tkey(e))
            return [e for e in E if _tkey(e) in keep]
        out = []
        for m in ms:
            out = add_unique(m.ret, out)
        return out

    def _arg_types(self, ms):
        pat = []
        for j in range(len(self.args)):
            L = []
            for m in ms:
                L = add_unique(m.args[j], L)
            pat.append(L)
        return pat


class Op(Invocation):
    def __init__(self, op, args):
        self.op, self.args = op, args
        self.eligible = self.pat = self.method = None

    def children(self):
        return self.args

    def candidate_methods(self):
        # The operator methods in the reverse order of the table, as each
        # match is put in front of the candidates.
        return OPS.get((self.op, len(self.args)), [])[::-1]


class Call(Invocation):
    """A send: RECV is ('class', Cls), ('self', Cls), ('super', Cls: the
    class whose super is meant) or ('var', Var)."""

    def __init__(self, recv, parts, args):
        self.recv, self.parts, self.args = recv, parts, args
        self.eligible = self.pat = self.method = None

    def children(self):
        return self.args

    def side_and_class(self):
        kind, what = self.recv
        if kind == "class":
            return "class", what
        if kind == "var":
            return "instance", what.t
        return what  # self and super hold (side, class)

    def candidate_methods(self):
        side, cls = self.side_and_class()
        if self.recv[0] == "super":
            cls = cls.sup
        self.umethods = cls.candidates(side, self.parts, len(self.args))
        out = []
        for m in self.umethods:
            rm = m.resolver_method(self.parts)
            rm.umethod = m
            out.append(rm)
        return out


def common_types(A, B, order):
    """The types of both lists: in ORDER (of which both are sublists), or
    without it each type of A with the first of B it matches exactly."""
    if order is None:
        out = []
        for a in A:
            for b in B:
                if _tkey(a) == _tkey(b):
                    out.append(a)
                    break
        return out
    out, A, B = [], list(A), list(B)
    for x in order:
        if not A or not B:
            return out
        if x == A[0]:
            A.pop(0)
            if B[0] == x:
                out.append(x)
                B.pop(0)
        elif x == B[0]:
            B.pop(0)
    if A and B:
        raise Invalid("type lists outside their order")
    return out


class CondE(Expr):
    def __init__(self, c, a, b):
        self.c, self.a, self.b = c, a, b

    def children(self):
        return [self.c, self.a, self.b]

    def resolve(self, E, cast):
        if self.type is not None:
            return filter_expected(self.type, E)
        if self.c.type is None:
            resolve_full(self.c, [BOOL])
        T = self.a.resolve(E, cast)
        F = self.b.resolve(E, cast)
        R = common_types(T, F, E)
        if len(R) == 1:
            self.type = R[0]
            # A branch still untyped is asked again with the one type; the
            # answer is what both branches answer then.
            if self.a.type is None:
                T = self.a.resolve(R, None)
            if self.b.type is None:
                F = self.b.resolve(R, None)
            if self.a.type is None or self.b.type is None:
                raise Unresolved(self, "conditional branches untyped")
            return common_types(T, F, E)
        if R:
            return R
        # No common type: the conditional is void.
        self.type = VOID
        for x in (self.a, self.b):
            if x.type is None:
                resolve_full(x, None)
        if E:
            b = best_matching(VOID, E, True)
            return [b] if b is not None else []
        return [VOID]


class PostMod(Expr):
    """x++, x--, or x op= e used for its value: the old value of x."""

    def __init__(self, var, op, rhs, form):
        self.var, self.op, self.rhs, self.form = var, op, rhs, form
        self.inv = Op(op, [Ref(var), rhs])

    def children(self):
        return [self.inv]

    def resolve(self, E, cast):
        if self.type is None:
            resolve_full(self.inv, [self.var.t])
            self.type = self.var.t
        return filter_expected(self.type, E)


def reset_stmts(stmts):
    for s in stmts:
        for e, _ in s.exprs():
            e.reset()
        for b in s.blocks():
            reset_stmts(b)


class BlockE(Expr):
    """({ statements; value; }): as an argument, the block is lowered to
    itself, and its statements are written where the invocation that uses it
    is, after the temporaries of the other arguments."""

    lazy = True

    def reset(self):
        self.type = None
        reset_stmts(self.stmts)
        self.val.reset()

    def __init__(self, stmts, val):
        self.stmts, self.val = stmts, val

    def children(self):
        return [self.val]

    def resolve(self, E, cast):
        if self.type is None:
            resolve_stmts(self.stmts)
            resolve_full(self.val, None)
            self.type = self.val.type
        return filter_expected(self.type, E)


class CatchE(Expr):
    """catch (tag) ({ statements; value; }) of the value's type."""

    def reset(self):
        self.type = None
        reset_stmts(self.stmts)
        if self.val is not None:
            self.val.reset()

    def __init__(self, tag, stmts, val):
        self.tag, self.stmts, self.val = tag, stmts, val

    def children(self):
        return [self.val] if self.val is not None else []

    def resolve(self, E, cast):
        if self.type is None:
            resolve_stmts(self.stmts)
            if self.val is None:
                self.type = VOID
            else:
                resolve_full(self.val, None)
                self.type = self.val.type
        return filter_expected(self.type, E)


class NewE(Expr):
    """[C new]"""

    def __init__(self, cls):
        self.cls = cls

    def resolve(self, E, cast):
        self.type = self.cls
        return filter_expected(self.cls, E)


# ---------------------------------------------------------------------------
# Statements


class Stmt:
    def exprs(self):
        return []

    def blocks(self):
        return []


class Decl(Stmt):
    def __init__(self, var, init):
        self.var, self.init = var, init

    def exprs(self):
        return [(self.init, [self.var.t])] if self.init is not None else []


class Assign(Stmt):
    def __init__(self, var, e):
        self.var, self.e = var, e

    def exprs(self):
        return [(self.e, [self.var.t])]


class ModStmt(Stmt):
    """x++ / ++x / x op= e as a statement; FORM 'post', 'pre' or 'comp'."""

    def __init__(self, var, op, rhs, form):
        self.var, self.op, self.rhs, self.form = var, op, rhs, form
        self.inv = Op(op, [Ref(var), rhs])

    def exprs(self):
        return [(self.inv, [self.var.t])]


class ExprS(Stmt):
    def __init__(self, e):
        self.e = e

    def exprs(self):
        return [(self.e, None)]


class If(Stmt):
    def __init__(self, c, then, els):
        self.c, self.then, self.els = c, then, els

    def exprs(self):
        return [(self.c, [BOOL])]

    def blocks(self):
        return [self.then] + ([self.els] if self.els is not None else [])


class While(Stmt):
    def __init__(self, c, body):
        self.c, self.body = c, body

    def exprs(self):
        return [(self.c, [BOOL])]

    def blocks(self):
        return [self.body]


class DoWhile(While):
    pass


class For(Stmt):
    def __init__(self, init, c, step, body):
        self.init, self.c, self.step, self.body = init, c, step, body

    def exprs(self):
        return [(self.c, [BOOL])]

    def blocks(self):
        return [[self.init], [self.step], self.body]


class Break(Stmt):
    pass


class Continue(Stmt):
    pass


class Return(Stmt):
    def __init__(self, e, leave=True):
        self.e, self.leave = e, leave  # leave False: "= e;"

    def exprs(self):
        return [(self.e, "ret")] if self.e is not None else []


class Block(Stmt):
    def __init__(self, stmts):
        self.stmts = stmts

    def blocks(self):
        return [self.stmts]


class CatchS(Stmt):
    """A catch used as a statement, or declaring VAR with its value."""

    def __init__(self, var, ce):
        self.var, self.ce = var, ce

    def exprs(self):
        return [(self.ce, [self.var.t] if self.var is not None else None)]

    def blocks(self):
        return [self.ce.stmts]


class Unwind(Stmt):
    def __init__(self, prot, body):
        self.prot, self.body = prot, body

    def blocks(self):
        return [self.prot, self.body]


class Bind(Stmt):
    def __init__(self, handlers, body):
        self.handlers, self.body = handlers, body  # [(signal Cls, stmts)]

    def blocks(self):
        return [h for _, h in self.handlers] + [self.body]


class Throw(Stmt):
    def __init__(self, tag, val):
        self.tag, self.val = tag, val  # val: a Ref or Lit, or None

    def exprs(self):
        return [(self.val, None)] if self.val is not None else []


class Raise(Stmt):
    def __init__(self, sig):
        self.sig = sig


class TupleAssign(Stmt):
    """(a, b) = rhs: a tuple of expressions or a send answering a tuple."""

    def __init__(self, vars, rhs):
        self.vars, self.rhs = vars, rhs

    def exprs(self):
        if isinstance(self.rhs, list):
            return [(e, [v.t]) for e, v in zip(self.rhs, self.vars)]
        return [(self.rhs, [tuple(v.t for v in self.vars)])]


def walk_stmts(stmts):
    for s in stmts:
        yield s
        for b in s.blocks():
            yield from walk_stmts(b)
        for e, _ in s.exprs():
            yield from _expr_stmts(e)


def _expr_stmts(e):
    if isinstance(e, (BlockE, CatchE)):
        yield from walk_stmts(e.stmts)
    for c in e.children():
        yield from _expr_stmts(c)


def resolve_stmts(stmts, ret=None):
    for s in stmts:
        for e, E in s.exprs():
            if E == "ret":
                E = [ret] if ret is not None else None
            resolve_full(e, E)
        for b in s.blocks():
            resolve_stmts(b, ret)


# ---------------------------------------------------------------------------
# Values and arithmetic as C computes them


def wrap(v, bits):
    v &= (1 << bits) - 1
    return v - (1 << bits) if v >> (bits - 1) else v


def fits(v, t):
    w = WIDTH[t]
    return -(1 << (w - 1)) <= v < (1 << (w - 1))


def c_type(types):
    """The C type in which a binary operation on operands of these types
    is computed (the usual arithmetic conversions)."""
    if DOUBLE in types or FLOAT in types:
        return DOUBLE
    if LONG in types:
        return LONG
    return INT


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def convert(v, frm, to):
    """A value of type FRM as a value of type TO (C's conversion)."""
    if to == frm or isinstance(to, Cls) or to == ANYREF:
        return v
    if to == VOID:
        return None
    if to == DOUBLE:
        return float(v)
    if to == BOOL:
        if frm == DOUBLE:
            raise Invalid("double to boolean")
        return wrap(int(v), 8)
    if frm == DOUBLE:
        import math
        if v != v or math.isinf(v):
            return None
        i = int(v)
        return i if fits(i, to) else None
    return wrap(v, WIDTH[to])


def double_bits(d):
    return struct.unpack("<Q", struct.pack("<d", d))[0]


def fmt_double(d):
    return "%.17g" % d


def apply_op(node, op, vals, types, rtype):
    """The value of operator OP on VALS (their C types TYPES), of kal type
    RTYPE; raises UB where C leaves the result undefined."""
    if len(vals) == 1:
        (a,), (ta,) = vals, types
        if op == "!":
            return 1 if a == 0 else 0
        if op == "-":
            if ta == DOUBLE:
                return -a
            ct = c_type([ta])
            if not fits(-a, ct):
                raise UB(node, "negation overflows")
            return -a
        if op == "~":
            if ta == BOOL:
                raise UB(node, "complement of a boolean")
            return ~a
        raise AssertionError(op)
    a, b = vals
    ct = c_type(types)
    if op in ("<<", ">>", ">>>"):
        ct = c_type([types[0]])
        w = WIDTH[ct]
        if not 0 <= b < w:
            raise UB(node, "shift count out of range")
        if op == "<<":
            if a < 0 or not fits(a << b, ct):
                raise UB(node, "left shift overflows")
            return a << b
        if op == ">>":
            return a >> b
        # >>> writes (unsigned) before its first operand: only the values
        # for which every width gives the same answer are used.
        if a < 0 and not (ct == INT and rtype == INT):
            raise UB(node, "unsigned shift of a negative wide value")
        if ct == LONG and a >= 1 << 31:
            raise UB(node, "unsigned shift of a long beyond 32 bits")
        return wrap((a & 0xFFFFFFFF) >> b, 32) if rtype == INT else (a & 0xFFFFFFFF) >> b
    if op in ("==", "!=", "<", "<=", ">", ">="):
        r = {"==": a == b, "!=": a != b, "<": a < b, "<=": a <= b, ">": a > b, ">=": a >= b}[op]
        return 1 if r else 0
    if op in ("&&", "||", "->"):
        raise AssertionError("short-circuit operators are lowered")
    if ct == DOUBLE:
        import math
        if op == "+":
            r = a + b
        elif op == "-":
            r = a - b
            # gcc (12) folds 0.0 - (double) i into -(double) i, which is -0.0
            # where C gives +0.0: a zero from a zero minuend has no sure sign.
            if r == 0 and a == 0:
                raise UB(node, "the sign of a zero difference")
        elif op == "*":
            r = a * b
        elif op == "/":
            if b == 0:
                raise UB(node, "division by zero")
            r = a / b
        else:
            raise AssertionError(op)
        if math.isinf(r) or r != r:
            raise UB(node, "floating overflow")
        return r
    if op == "+":
        r = a + b
    elif op == "-":
        r = a - b
    elif op == "*":
        r = a * b
    elif op in ("/", "%"):
        if b == 0:
            raise UB(node, "division by zero")
        q = tdiv(a, b)
        r = q if op == "/" else a - q * b
        if not fits(q, ct):
            raise UB(node, "division overflows")
    elif op == "&":
        r = a & b
    elif op == "|":
        r = a | b
    elif op == "^":
        r = a ^ b
    else:
        raise AssertionError(op)
    if not fits(r, ct):
        raise UB(node, "overflow")
    return r


class Old(Expr):
    """old e, in a postcondition: e's value on entry to the method."""

    def __init__(self, e):
        self.e = e

    def children(self):
        return [self.e]

    def resolve(self, E, cast):
        if self.type is None:
            resolve_full(self.e, None)
            self.type = self.e.type
        return filter_expected(self.type, E)


class TupleE(Expr):
    """(e1, e2, ...) as a value: each element copied to a temporary in order."""

    def __init__(self, elems):
        self.elems = elems

    def children(self):
        return self.elems

    def resolve(self, E, cast):
        if self.type is None:
            want = E[0] if E and isinstance(E[0], tuple) else None
            for i, e in enumerate(self.elems):
                resolve_full(e, [want[i]] if want else None)
            self.type = want if want else tuple(e.type for e in self.elems)
        return filter_expected(self.type, E)
