// Condition-handling blocks: catch, unwind and bind compiled and run with
// the run-time library's condition chain; jumps out of each block; the C
// text of the records.
#include "tree2_support.h"

namespace tree2 {
namespace {

// What the bodies call: a throw of an int, the classes and objects that
// conditions are made of.
const char* kPrelude = "void throw_int (void *tag, int v);\n"
                       "extern struct pym_class cls_a, cls_b;\n"
                       "extern struct pym_instance cond_a, cond_b;\n";
const char* kSupport =
    "void throw_int (void *tag, int v) { union pym_value x = {.i = v}; pym_throw (tag, "
    "PYM_TE_INT, x); }\n"
    "struct pym_class cls_a, cls_b;\n"
    "struct pymd_selector_args _atd_ = {0}, _atd_i = {1, {PYM_TE_INT}};\n"
    "struct pym_instance cond_a = {&cls_a, 0}, cond_b = {&cls_b, 0};\n";

class Conditions : public MethodTest {
protected:
    KLCTop* assign(KLCTop* lhs, KLCTop* rhs) { return KLCAssignment::assignmentWithLhs(lhs, rhs); }
    KLCTop* c(const char* text) { return KLCAsm::asmWithType(basic(KLC_VOID), S(text)); }
    KLCTop* self(Body& b) { return arg(b.method(), "self"); }

    // catch (tag) { body }: as the parser builds it; the block is the value.
    KLCTop* catch_block(Body& b, KLCTop* tag, const std::function<void()>& body) {
        resolve_expression_type(tag, klc_list(any_reference_type), nullptr, fooInst);
        KLCCatch* block = KLCCatch::catchWithTag(tag->elaborate(), current_compound);
        current_compound = block;
        body();
        current_compound = block->container();
        (void)b;
        return block;
    }
    // unwind (protection) { body }
    KLCTop* unwind_block(Body& b, KLCTop* protection, const std::function<void()>& body) {
        KLCCompound* p = push_block();
        p->setValue(b.stmt(protection));
        pop_block();
        KLCUnwind* block = KLCUnwind::unwindWithProtection(p, current_compound);
        current_compound = block;
        body();
        current_compound = block->container();
        return block;
    }
    // bind ((class, handler) ...) { body }
    KLCTop* bind_block(Body& b, std::vector<std::pair<KLCTop*, KLCTop*>> handlers,
                       const std::function<void()>& body) {
        KLCCompound* outer = push_block();
        add_variable_to_compound(KLCArgument::variableWithName(U("condition"), condition_type, 0));
        KLCBind* block = KLCBind::bindWithContainer(current_compound);
        current_compound = block;
        ZSCons* list = nullptr;
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
            list = ZSCons::cons(tuple({it->first, it->second}), list);
        block->setHandlers(list);
        body();
        current_compound = outer;
        outer->setValue(b.stmt(block));
        pop_block();
        return outer;
    }
    KLCTop* loop(const std::function<void()>& body) {
        KLCLoop* l = KLCLoop::loopWithContainer(current_compound);
        current_compound = l;
        body();
        l->startLoopEnd();
        current_compound = l->container();
        return l;
    }
    KLCTop* cls(const char* text) { return c_text(condition_class_type, text); }
    // { print H; (void *) 11 }: its statement runs in the handler.
    KLCTop* handler_with_statement(Body& b) {
        KLCCompound* block = push_block();
        b.stmt(c("printf (\"H \");"));
        b.stmt(object("(void *) 11"));
        pop_block();
        return block;
    }
    KLCTop* object(const char* text) { return c_text(fooInst, text); }

    std::string run(const std::string& generated, const std::string& main,
                    const std::string& options = "-O0") {
        return run_c(kPrelude + generated,
                     std::string(kSupport) + "struct pym_instance obj;\nint main (void) {\n" +
                         main + "  return 0; }\n",
                     options);
    }
    std::string call(KLCMethod* m, const std::string& args = "") {
        return str(m->outputName()) + " ((void *) &obj, 0" + args + ")";
    }
};

// r = catch (self) { if (x > 0) throw 2x; print after; 5 }: a throw skips the
// rest and gives the thrown value.
TEST_F(Conditions, ThrowToACatch) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* m = custom(foo, {{"caught", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(m);
        KLCTop* r = b.local("r", basic(KLC_INT));
        b.stmt(assign(r, catch_block(b, self(b), [&] {
                          b.stmt(c("if (a0 > 0) throw_int (self, a0 * 2);"));
                          b.stmt(c("printf (\"after \");"));
                          b.stmt(num(5));
                      })));
        b.ret(op(KLC_OP_ADD, r, num(1000)));
    }
    ASSERT_EQ(error_count, 0) << out.text();
    EXPECT_EQ(run(out.text(), "  printf (\"%d\\n\", " + call(m, ", 3") +
                                  ");\n  printf (\"%d\\n\", " + call(m, ", 0") + ");\n"),
              "1006\nafter 1005\n")
        << out.text();
}

// catch (self) { unwind (print P) { if (x) throw 7 } }: the protection runs
// once on a normal exit and once on the throw through it.
TEST_F(Conditions, UnwindProtectionRunsOnceEachWay) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* m = custom(foo, {{"guarded", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(m);
        KLCTop* r = b.local("r", basic(KLC_INT));
        b.stmt(assign(r, catch_block(b, self(b), [&] {
                          b.stmt(unwind_block(b, c("printf (\"P \");"),
                                              [&] { b.stmt(c("if (a0) throw_int (self, 7);")); }));
                          b.stmt(num(1));
                      })));
        b.ret(r);
    }
    ASSERT_EQ(error_count, 0) << out.text();
    EXPECT_EQ(run(out.text(), "  printf (\"%d\\n\", " + call(m, ", 0") +
                                  ");\n  printf (\"%d\\n\", " + call(m, ", 1") + ");\n"),
              "P 1\nP 7\n")
        << out.text();
}

// bind ((A, 11), (B, condition)) { signal B; signal A }: each signal finds
// its handler; outside the bind nothing handles them.
TEST_F(Conditions, BindWithTwoHandlers) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* m = custom(foo, {{"handled", nullptr}}, basic(KLC_VOID));
    {
        Body b(m);
        KLCTop* cond = nullptr;
        b.stmt(bind_block(b,
                          {{cls("&cls_a"), handler_with_statement(b)},
                           {cls("&cls_b"), cond = object("condition")}},
                          [&] {
                              b.stmt(c("{ void *x = 0; int took = pym_signal (&cond_b, &x); "
                                       "printf (\"%d %d \", took, x == &cond_b); }"));
                              b.stmt(c("{ void *x = 0; int took = pym_signal (&cond_a, &x); "
                                       "printf (\"%d %ld \", took, (long) x); }"));
                          }));
        (void)cond;
    }
    ASSERT_EQ(error_count, 0) << out.text();
    std::string text = out.text();
    EXPECT_NE(text.find("switch (_i)\n        {\n        case 0:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n        case 1:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("_bind_info->num = 2;"), std::string::npos) << text;
    EXPECT_NE(text.find("+ 2 * sizeof (void *)]"), std::string::npos) << text;
    EXPECT_LT(text.find("_bind_info->classes[0] = &cls_a;"),
              text.find("_bind_info->classes[1] = &cls_b;"))
        << text;
    EXPECT_EQ(run(text, "  " + call(m) + ";\n  printf (\"%d\\n\", pym_signal (&cond_a, 0));\n"),
              "1 1 H 1 11 0\n")
        << text;
}

// break, continue and return out of catch, unwind and bind bodies take the
// records off the chain (and run the protection): a later throw reaches its
// own catch, a later signal finds no stale handler.
TEST_F(Conditions, JumpsLeaveTheChainAsItWas) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* early = custom(foo, {{"early", nullptr}}, basic(KLC_INT));
    {
        Body b(early);
        b.stmt(catch_block(b, self(b), [&] {
            b.stmt(unwind_block(b, c("printf (\"R \");"), [&] { b.ret(num(3)); }));
        }));
        b.ret(num(4));
    }
    KLCCustomMethod* jumps = custom(foo, {{"jumps", nullptr}}, basic(KLC_INT));
    {
        Body b(jumps);
        KLCTop* r = b.local("r", basic(KLC_INT));
        KLCTop* i = b.local("i", basic(KLC_INT));
        b.stmt(assign(r, catch_block(b, self(b), [&] {
                          b.stmt(loop([&] {
                              b.stmt(catch_block(b, self(b),
                                                 [&] { b.stmt(KLCBreak::jumpStatement()); }));
                          }));
                          b.stmt(loop([&] {
                              b.stmt(unwind_block(b, c("printf (\"P \");"),
                                                  [&] { b.stmt(KLCBreak::jumpStatement()); }));
                          }));
                          b.stmt(loop([&] {
                              b.stmt(assign(i, op(KLC_OP_ADD, i, num(1))));
                              b.stmt(KLCCondExpr::iteWithCondition(
                                  op(KLC_OP_GT, i, num(2)), KLCBreak::jumpStatement(), nullptr));
                              b.stmt(bind_block(b, {{cls("&cls_a"), object("(void *) 5")}},
                                                [&] { b.stmt(KLCContinue::jumpStatement()); }));
                          }));
                          b.stmt(c("throw_int (self, 7);"));
                          b.stmt(num(0));
                      })));
        b.ret(r);
    }
    ASSERT_EQ(error_count, 0) << out.text();
    EXPECT_EQ(run(out.text(), "  printf (\"%d \", " + call(early) + ");\n  printf (\"%d \", " +
                                  call(jumps) +
                                  ");\n  printf (\"%d\\n\", pym_signal (&cond_a, 0));\n"),
              "R 3 P 7 0\n")
        << out.text();
}

// A break out of two catches and two unwinds, each inside one of its kind:
// each block has its own record, so every record leaves the chain and the
// protections run innermost first.
TEST_F(Conditions, JumpOutOfNestedBlocksOfOneKind) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* m = custom(foo, {{"nested", nullptr}}, basic(KLC_INT));
    {
        Body b(m);
        KLCTop* r = b.local("r", basic(KLC_INT));
        b.stmt(assign(r, catch_block(b, self(b), [&] {
                          b.stmt(loop([&] {
                              b.stmt(unwind_block(b, c("printf (\"P \");"), [&] {
                                  b.stmt(unwind_block(b, c("printf (\"Q \");"), [&] {
                                      b.stmt(catch_block(b, self(b), [&] {
                                          b.stmt(catch_block(b, self(b), [&] {
                                              b.stmt(KLCBreak::jumpStatement());
                                          }));
                                      }));
                                  }));
                              }));
                          }));
                          b.stmt(c("throw_int (self, 9);"));
                          b.stmt(num(0));
                      })));
        b.ret(r);
    }
    ASSERT_EQ(error_count, 0) << out.text();
    std::string text = out.text();
    EXPECT_NE(text.find("pym_unwind (&_catch_info_2->c);"), std::string::npos) << text;
    EXPECT_NE(text.find("pym_unwind (&_unwind_info_1.c);"), std::string::npos) << text;
    EXPECT_EQ(run(text, "  printf (\"%d\\n\", " + call(m) + ");\n"), "Q P 9\n") << text;
}

// A catch in a loop of a million rounds runs in constant stack; a local
// that the catch body changes before a throw keeps the change, at -O2.
TEST_F(Conditions, RecordsInLoopsAndLocalsAcrossAThrow) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* m = custom(foo, {{"many", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(m);
        KLCTop* i = b.local("i", basic(KLC_INT));
        KLCTop* v = b.local("v", basic(KLC_INT));
        KLCTop* r = b.local("r", basic(KLC_INT));
        KLCLoop* l = KLCLoop::loopWithContainer(current_compound);
        current_compound = l;
        l->setCondition(op(KLC_OP_LT, i, arg(m, "a0")), false);
        b.stmt(assign(i, op(KLC_OP_ADD, i, num(1))));
        b.stmt(bind_block(b, {{cls("&cls_a"), object("(void *) 5")}}, [&] {
            b.stmt(assign(r, catch_block(b, self(b), [&] {
                              b.stmt(assign(v, op(KLC_OP_ADD, v, num(1))));
                              b.stmt(c("if ((i & 1) == 0) throw_int (self, 2);"));
                              b.stmt(num(1));
                          })));
        }));
        l->startLoopEnd();
        current_compound = l->container();
        b.stmt(l);
        b.ret(op(KLC_OP_ADD, op(KLC_OP_MUL, v, num(10)), r));
    }
    ASSERT_EQ(error_count, 0) << out.text();
    std::string text = out.text();
    EXPECT_NE(text.find("volatile kal_int v;"), std::string::npos) << text;
    EXPECT_EQ(
        run(text,
            "  printf (\"%d %d\\n\", " + call(m, ", 1000000") + ", " + call(m, ", 3") + ");\n",
            "-O2"),
        "10000002 31\n")
        << text;
}

// The C of a catch whose value is void: no value slot, a descriptor
// without letters; the descriptor is kept for the info file.
TEST_F(Conditions, VoidCatchText) {
    COutput out;
    KLCCustomMethod* m = custom(foo, {{"quiet", nullptr}}, basic(KLC_VOID));
    {
        Body b(m);
        b.stmt(catch_block(b, self(b), [&] { b.stmt(c("printf (\"x\");")); }));
    }
    std::string text = out.text();
    EXPECT_NE(text.find("extern struct pymd_selector_args _atd_;"), std::string::npos) << text;
    EXPECT_NE(text.find("    /* BEGIN START OF CATCH  */\n    jmp_buf _catch_buf;\n    if (!setjmp "
                        "(_catch_buf))\n    {\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("_catch_info->value_desc = &_atd_;\n      pym_register (&_catch_info->c);"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("values[0]"), std::string::npos) << text;
    ZSMutableString* info = ZSMutableString::mutableString();
    klc_dump_catch_argument_types(info);
    EXPECT_EQ(str(info).rfind("(argument-types\n", 0), 0u) << str(info);
    EXPECT_NE(str(info).find("\n \"\""), std::string::npos) << str(info);
    EXPECT_EQ(c_compile_errors("#include <stdio.h>\n" + text), "");
}

// Jumps that would leave a handler or a protection (nested C functions)
// are errors, one per method, since no more C is written after one; a bind
// without handlers is only a warning.
TEST_F(Conditions, JumpsOutOfNestedFunctionsAreErrors) {
    Diagnostics diagnostics;
    KLCCustomMethod* inHandler = custom(foo, {{"inHandler", nullptr}}, basic(KLC_VOID));
    {
        Body b(inHandler);
        b.stmt(loop([&] {
            KLCCompound* handler = push_block();
            b.stmt(KLCBreak::jumpStatement());
            b.stmt(object("(void *) 5"));
            pop_block();
            b.stmt(bind_block(b, {{cls("&cls_a"), handler}}, [&] { b.stmt(void_expression); }));
        }));
    }
    // Each method as if it were the first error of its file.
    error_count = 0;
    KLCCustomMethod* inProtection = custom(foo, {{"inProtection", nullptr}}, basic(KLC_VOID));
    {
        Body b(inProtection);
        b.stmt(loop([&] {
            b.stmt(unwind_block(b, KLCContinue::jumpStatement(), [&] { b.stmt(void_expression); }));
        }));
    }
    error_count = 0;
    KLCCustomMethod* returns = custom(foo, {{"returns", nullptr}}, basic(KLC_INT));
    {
        Body b(returns);
        b.stmt(unwind_block(b, KLCReturn::returnWithLhs(returns->returnValue(), num(1)),
                            [&] { b.stmt(void_expression); }));
        returns->setHaveReturnStatement();
    }
    error_count = 0;
    KLCCustomMethod* none = custom(foo, {{"none", nullptr}}, basic(KLC_VOID));
    {
        Body b(none);
        b.stmt(bind_block(b, {}, [&] { b.stmt(void_expression); }));
    }
    EXPECT_EQ(diagnostics.text(),
              "t.t:1: `break' cannot leave a handler or an unwind protection\n"
              "t.t:1: `continue' cannot leave a handler or an unwind protection\n"
              "t.t:1: `return' cannot leave a handler or an unwind protection\n"
              "t.t:1: warning: no handlers in bind\n");
}

} // namespace
} // namespace tree2
