"""The source text of a generated program: unit file, interfaces,
implementations."""

from model import (VOID, BOOL, INT, LONG, DOUBLE, TYPE_NAMES, Cls, Lit, Ref, SelfRef, Cast, Op,
                   Call, CondE, PostMod, BlockE, CatchE, NewE, Old, TupleE, Decl, Assign, ModStmt,
                   ExprS, If, While, DoWhile, For, Break, Continue, Return, Block, CatchS, Unwind,
                   Bind, Throw, Raise, TupleAssign)

HEADER = """<c>
#include <stdio.h>
#include <string.h>

/* The checksum of every value the program mixes, and the traces printed.  */
static unsigned long long kg_sum = 1469598103934665603ULL;
static int kg_lines;

static void
kg_mix (unsigned long long v)
{
  kg_sum = (kg_sum ^ v) * 1099511628211ULL;
}

static unsigned long long
kg_bits (double d)
{
  unsigned long long u;
  memcpy (&u, &d, sizeof u);
  return u;
}
</c>
"""


def tname(t):
    if isinstance(t, tuple):
        return "(" + ", ".join(tname(x) for x in t) + ")"
    if isinstance(t, Cls):
        return t.name
    if isinstance(t, str):
        return t
    return TYPE_NAMES[t]


def double_text(v):
    s = repr(float(v))
    if "e" in s:
        mant, exp = s.split("e")
        if "." not in mant:
            mant += ".0"
        return "%sd%s" % (mant, exp)
    if "." not in s:
        s += ".0"
    return s + "d"


class Emitter:
    def __init__(self):
        self.lines = []

    def expr(self, e):
        t = type(e)
        if t is Lit:
            if e.t == DOUBLE:
                s = double_text(abs(e.v))
                return "(-%s)" % s if e.v < 0 or (e.v == 0 and str(e.v)[0] == "-") else s
            s = str(abs(e.v)) + ("l" if e.t == LONG else "")
            return "(-%s)" % s if e.v < 0 else s
        if t is Ref:
            return e.var.name
        if t is SelfRef:
            return "self"
        if t is Cast:
            return "%s (%s)" % (tname(e.t), self.expr(e.e))
        if t is Op:
            if len(e.args) == 1:
                return "(%s %s)" % (e.op, self.expr(e.args[0]))
            return "(%s %s %s)" % (self.expr(e.args[0]), e.op, self.expr(e.args[1]))
        if t is Call:
            kind, what = e.recv
            if kind == "class":
                recv = what.name
            elif kind == "var":
                recv = what.name
            elif kind == "self":
                recv = "self"
            else:
                recv = "super"
            if not e.args:
                return "[%s %s]" % (recv, e.parts[0])
            return "[%s %s]" % (recv, " ".join("%s %s" % (p, self.arg(a)) for p, a in zip(e.parts, e.args)))
        if t is CondE:
            return "(%s ? %s : %s)" % (self.expr(e.c), self.expr(e.a), self.expr(e.b))
        if t is PostMod:
            # The operator as the model may have mended it.
            if not isinstance(e.inv, Op):
                return "(%s *= 1.0d)" % e.var.name
            op = e.inv.op
            if e.form == "post" and op in "+-" and op == e.op:
                return "(%s%s)" % (e.var.name, "++" if op == "+" else "--")
            return "(%s %s= %s)" % (e.var.name, op, self.expr(e.inv.args[1]))
        if t is BlockE:
            return "({ %s%s; })" % ("".join(self.inline(s) for s in e.stmts), self.expr(e.val))
        if t is CatchE:
            val = "%s; " % self.expr(e.val) if e.val is not None else ""
            return "catch (%s) ({ %s%s})" % (e.tag.name, "".join(self.inline(s) for s in e.stmts), val)
        if t is NewE:
            return "[%s new]" % e.cls.name
        if t is Old:
            return "(old %s)" % self.expr(e.e)
        if t is TupleE:
            return "(%s)" % ", ".join(self.expr(x) for x in e.elems)
        raise AssertionError(e)

    def arg(self, a):
        s = self.expr(a)
        return s

    def inline(self, s):
        """A statement inside an expression, on one line."""
        sub = Emitter()
        sub.stmt(s, 0)
        return " ".join(x.strip() for x in sub.lines) + " "

    def put(self, ind, text):
        self.lines.append("  " * ind + text)

    def block(self, stmts, ind):
        self.put(ind, "{")
        for s in stmts:
            self.stmt(s, ind + 1)
        self.put(ind, "}")

    def simple(self, s):
        t = type(s)
        if t is Assign:
            return "%s = %s" % (s.var.name, self.expr(s.e))
        if t is ModStmt:
            if not isinstance(s.inv, Op):
                return "%s = %s" % (s.var.name, self.expr(s.inv))
            op = s.inv.op
            if s.form == "post" and op == s.op:
                return "%s%s" % (s.var.name, "++" if op == "+" else "--")
            if s.form == "pre" and op == s.op:
                return "%s%s" % ("++" if op == "+" else "--", s.var.name)
            return "%s %s= %s" % (s.var.name, op, self.expr(s.inv.args[1]))
        raise AssertionError(s)

    def stmt(self, s, ind):
        t = type(s)
        if t is Decl:
            if s.init is None:
                self.put(ind, "%s %s;" % (tname(s.var.t), s.var.name))
            else:
                self.put(ind, "%s %s = %s;" % (tname(s.var.t), s.var.name, self.expr(s.init)))
        elif t in (Assign, ModStmt):
            self.put(ind, self.simple(s) + ";")
        elif t is ExprS:
            self.put(ind, self.expr(s.e) + ";")
        elif t is If:
            self.put(ind, "if (%s)" % self.expr(s.c))
            self.block(s.then, ind + 1)
            if s.els is not None:
                self.put(ind, "else")
                self.block(s.els, ind + 1)
        elif t is DoWhile:
            self.put(ind, "do")
            self.block(s.body, ind + 1)
            self.put(ind, "while (%s);" % self.expr(s.c))
        elif t is While:
            self.put(ind, "while (%s)" % self.expr(s.c))
            self.block(s.body, ind + 1)
        elif t is For:
            self.put(ind, "for (%s; %s; %s)" % (self.simple(s.init) if s.init else "",
                                                self.expr(s.c) if s.c else "",
                                                self.simple(s.step) if s.step else ""))
            self.block(s.body, ind + 1)
        elif t is Break:
            self.put(ind, "break;")
        elif t is Continue:
            self.put(ind, "continue;")
        elif t is Return:
            if s.e is None:
                self.put(ind, "return;")
            else:
                self.put(ind, "%s %s;" % ("return" if s.leave else "=", self.expr(s.e)))
        elif t is Block:
            self.block(s.stmts, ind)
        elif t is CatchS:
            ce = s.ce
            head = "%s %s = " % (tname(s.var.t), s.var.name) if s.var is not None else ""
            self.put(ind, "%scatch (%s) ({" % (head, ce.tag.name))
            for x in ce.stmts:
                self.stmt(x, ind + 2)
            if ce.val is not None:
                self.put(ind + 2, self.expr(ce.val) + ";")
            self.put(ind, "});")
        elif t is Unwind:
            self.put(ind, "unwind ({")
            for x in s.prot:
                self.stmt(x, ind + 2)
            self.put(ind, "}) ({")
            for x in s.body:
                self.stmt(x, ind + 2)
            self.put(ind, "});")
        elif t is Bind:
            self.put(ind, "bind (")
            for i, (sig, h) in enumerate(s.handlers):
                self.put(ind + 1, "([%s handles], {" % sig.name)
                for x in h:
                    self.stmt(x, ind + 3)
                self.put(ind + 3, "condition;")
                self.put(ind + 1, "})%s" % (";" if i + 1 < len(s.handlers) else ")"))
            self.put(ind, "({")
            for x in s.body:
                self.stmt(x, ind + 2)
            self.put(ind, "});")
        elif t is Throw:
            if s.val is None:
                self.put(ind, "[%s throw];" % s.tag.name)
            else:
                self.put(ind, "[%s throw %s];" % (s.tag.name, self.expr(s.val)))
        elif t is Raise:
            self.put(ind, "[[%s new] raise];" % s.sig.name)
        elif t is TupleAssign:
            lhs = "(%s)" % ", ".join(v.name for v in s.vars)
            if isinstance(s.rhs, list):
                self.put(ind, "%s = (%s);" % (lhs, ", ".join(self.expr(e) for e in s.rhs)))
            else:
                self.put(ind, "%s = %s;" % (lhs, self.expr(s.rhs)))
        else:
            raise AssertionError(s)


def method_head(m, decl):
    parts = []
    if m.redefine:
        parts.append("redefine")
    ret = tname(m.ret)
    if m.results is not None:
        ret += " (%s)" % ", ".join(v.name for v in m.results)
    parts.append(ret)
    if not m.params:
        parts.append(m.parts[0])
    for i, (p, a) in enumerate(zip(m.parts, m.params)):
        text = "%s %s %s" % (p, tname(a.t), a.name)
        if decl and m.defaults[i] is not None and not m.redefine:
            text += " = " + Emitter().expr(m.defaults[i])
        parts.append(text)
    head = " ".join(parts)
    if decl and m.pre is not None:
        head += "\n    pre %s" % Emitter().expr(m.pre)
    if decl and m.post is not None:
        head += "\n    post %s" % Emitter().expr(m.post)
    return head


def emit_program(prog):
    """The files of the program: {file name: text}."""
    files = {}
    unit = ["/* A generated program (seed %s): every value it computes goes into" % prog.seed,
            "   its checksum.  */", "unit %s" % prog.name, "  uses kit;"]
    for c in prog.classes:
        unit.append('  class %s file "%s.t";' % (c.name, c.name))
        files[c.name + ".j"], files[c.name + ".t"] = emit_class(prog, c)
    unit.append("end;")
    files[prog.name + ".u"] = "\n".join(unit) + "\n"
    return files


def super_name(prog, c):
    if c.sup is not None:
        return c.sup.name
    if c.signal:
        return "Signal"
    if c is prog.behaviour:
        return "State"
    return "Object"


def emit_class(prog, c):
    j, t = [], []
    if c is prog.main:
        t.append(HEADER)
    j.append("interface class %s : %s" % (c.name, super_name(prog, c)))
    if c.statics:
        j.append("{")
        j += ["  static %s %s;" % (tname(v.t), v.name) for v in c.statics]
        j.append("}")
    j += ["  %s;" % method_head(m, True) for m in c.cmethods]
    j.append("end;")
    j.append("")
    inst = "interface instance %s" % c.name
    if c.behaviour is not None:
        inst += " : instance (%s)" % c.behaviour.name
    j.append(inst)
    ivars = ["  %s %s;" % (tname(v.t), v.name) for v in c.ivars]
    if ivars:
        j += ["{"] + ivars + ["}"]
    j += ["  %s;" % method_head(m, True) for m in c.imethods]
    j.append("end;")
    t.append("implementation class %s" % c.name)
    for m in c.cmethods:
        t += emit_method(m)
    t.append("end;")
    t.append("")
    t.append("implementation instance %s" % c.name)
    if ivars:
        t += ["{"] + ivars + ["}"]
    for m in c.imethods:
        t += emit_method(m)
    t.append("end;")
    return "\n".join(j) + "\n", "\n".join(t) + "\n"


def emit_method(m):
    out = ["  " + method_head(m, False)]
    if m.native is not None:
        out += ["  {", "    <c>%s</c>" % m.cbody]
        if m.ret != VOID:
            out.append("    return 1 == 1;")
        return out + ["  }", ""]
    e = Emitter()
    e.block(m.body, 1)
    return out + e.lines + [""]
