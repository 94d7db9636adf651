// Statements and blocks: loops with break and continue, conditional
// expressions, labels; compiled and run.
#include "tree2_support.h"

#include <regex>
#include <set>

namespace tree2 {
namespace {

class Statements : public MethodTest {
protected:
    // while (test) { body }, do { body } while (test), as the parser builds them.
    KLCTop* loop(Body&, KLCTop* test, bool atEnd, const std::function<void()>& body) {
        KLCLoop* l = KLCLoop::loopWithContainer(current_compound);
        current_compound = l;
        if (!atEnd) l->setCondition(test, false);
        body();
        l->startLoopEnd();
        if (atEnd) l->setCondition(test, true);
        current_compound = l->container();
        return l;
    }
    // for (init; test; step) { body }
    KLCTop* for_loop(Body& b, KLCTop* init, KLCTop* test, KLCTop* step,
                     const std::function<void()>& body) {
        KLCCompound* outer = push_block();
        add_statement(elaborate_statement(init));
        KLCLoop* l = KLCLoop::loopWithContainer(current_compound);
        current_compound = l;
        l->setCondition(test, false);
        body();
        l->startLoopEnd();
        KLCCompound* stepBlock = push_block();
        stepBlock->setValue(elaborate_statement(step));
        pop_block();
        add_statement(stepBlock);
        current_compound = outer;
        outer->setValue(elaborate_statement(l));
        pop_block();
        (void)b;
        return outer;
    }
    KLCTop* when(KLCTop* test, KLCTop* then, KLCTop* otherwise = nullptr) {
        return KLCCondExpr::iteWithCondition(test, then, otherwise);
    }
    KLCTop* assign(KLCTop* lhs, KLCTop* rhs) { return KLCAssignment::assignmentWithLhs(lhs, rhs); }

    std::string run(const std::string& c, KLCCustomMethod* m, std::initializer_list<int> args) {
        std::string calls;
        for (int a : args)
            calls += "  printf (\"%d \", (int) " + str(m->outputName()) + " (0, 0, " +
                     std::to_string(a) + "));\n";
        return run_c(c, "int main (void) {\n" + calls + "  return 0; }\n");
    }
};

// i counts up to n; multiples of 3 continue, above 7 breaks; s sums the rest.
TEST_F(Statements, WhileWithBreakAndContinue) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* m = custom(foo, {{"sum", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(m);
        KLCTop* i = b.local("i", basic(KLC_INT));
        KLCTop* s = b.local("s", basic(KLC_INT));
        b.stmt(loop(b, op(KLC_OP_LT, i, arg(m, "a0")), false, [&] {
            b.stmt(assign(i, op(KLC_OP_ADD, i, num(1))));
            b.stmt(when(op(KLC_OP_EQ, op(KLC_OP_MOD, i, num(3)), num(0)),
                        KLCContinue::jumpStatement()));
            b.stmt(when(op(KLC_OP_GT, i, num(7)), KLCBreak::jumpStatement()));
            b.stmt(assign(s, op(KLC_OP_ADD, s, i)));
        }));
        b.ret(s);
    }
    ASSERT_EQ(error_count, 0);
    EXPECT_EQ(run(out.text(), m, {10, 5, 0}), "19 12 0 ") << out.text();
}

// do { i = i + 1; s = s + i } while (i < n): the body runs once even for n = 0.
TEST_F(Statements, DoWhileTestsAtTheEnd) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* m = custom(foo, {{"upto", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(m);
        KLCTop* i = b.local("i", basic(KLC_INT));
        KLCTop* s = b.local("s", basic(KLC_INT));
        b.stmt(loop(b, op(KLC_OP_LT, i, arg(m, "a0")), true, [&] {
            b.stmt(assign(i, op(KLC_OP_ADD, i, num(1))));
            b.stmt(when(op(KLC_OP_EQ, i, num(2)), KLCContinue::jumpStatement()));
            b.stmt(assign(s, op(KLC_OP_ADD, s, i)));
        }));
        b.ret(s);
    }
    ASSERT_EQ(error_count, 0);
    EXPECT_EQ(run(out.text(), m, {0, 4}), "1 8 ") << out.text();
}

// for (i = 0; i < n; i = i + 1) { if (i == 1) continue; s = s + 10 }: the
// continue still runs the step.
TEST_F(Statements, ForContinueRunsTheStep) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* m = custom(foo, {{"tens", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(m);
        KLCTop* i = b.local("i", basic(KLC_INT));
        KLCTop* s = b.local("s", basic(KLC_INT));
        b.stmt(for_loop(b, assign(i, num(0)), op(KLC_OP_LT, i, arg(m, "a0")),
                        assign(i, op(KLC_OP_ADD, i, num(1))), [&] {
                            b.stmt(when(op(KLC_OP_EQ, i, num(1)), KLCContinue::jumpStatement()));
                            b.stmt(assign(s, op(KLC_OP_ADD, s, num(10))));
                        }));
        b.ret(s);
    }
    ASSERT_EQ(error_count, 0);
    std::string c = out.text();
    // The label of the continue stands before the step's block.
    std::smatch label;
    ASSERT_TRUE(std::regex_search(c, label, std::regex("goto (_label_[0-9]+);")));
    EXPECT_NE(c.find(label[1].str() + ":\n"), std::string::npos) << c;
    EXPECT_EQ(run(c, m, {0, 3}), "0 20 ") << c;
}

// A loop tested first whose body breaks with a value: the value is the
// loop's; the result is zeroed before the loop starts.
TEST_F(Statements, BreakWithValue) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* m = custom(foo, {{"find", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(m);
        KLCTop* i = b.local("i", basic(KLC_INT));
        KLCTop* r = b.local("r", basic(KLC_INT));
        b.stmt(assign(r, loop(b, op(KLC_OP_LT, i, arg(m, "a0")), false, [&] {
                          b.stmt(assign(i, op(KLC_OP_ADD, i, num(1))));
                          b.stmt(when(op(KLC_OP_EQ, i, num(4)), KLCBreak::jumpStatementWithValue(
                                                                    op(KLC_OP_MUL, i, num(10)))));
                          b.stmt(i);
                      })));
        b.ret(r);
    }
    ASSERT_EQ(error_count, 0) << out.text();
    // Broken at 4; ended by its test at 2 (the last value of the body); not
    // run at all for 0.
    EXPECT_EQ(run(out.text(), m, {9, 2, 0}), "40 2 0 ") << out.text();
}

// Conditional expressions: with a common type, without else part (0
// there), and without common type (void, fine as a statement, an error
// where an int is wanted).
TEST_F(Statements, ConditionalExpressions) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* both = custom(foo, {{"sign", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(both);
        b.ret(when(op(KLC_OP_GT, arg(both, "a0"), num(0)), num(10), num(20)));
    }
    KLCCustomMethod* half = custom(foo, {{"half", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(half);
        b.ret(when(op(KLC_OP_GT, arg(half, "a0"), num(0)), num(10)));
    }
    KLCCustomMethod* mixed = custom(foo, {{"mixed", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(mixed);
        KLCTop* c = when(op(KLC_OP_GT, arg(mixed, "a0"), num(0)), num(1), dbl(2.5));
        b.stmt(c);
        EXPECT_EQ(c->type(), basic(KLC_VOID));
        b.ret(arg(mixed, "a0"));
    }
    ASSERT_EQ(error_count, 0) << out.text();
    std::string c = out.text();
    std::string calls;
    for (KLCCustomMethod* m : {both, half, mixed})
        for (int a : {5, -5})
            calls += "  printf (\"%d \", " + str(m->outputName()) + " (0, 0, " + std::to_string(a) +
                     "));\n";
    EXPECT_EQ(run_c(c, "int main (void) {\n" + calls + "  return 0; }\n"), "10 20 10 0 5 -5 ") << c;

    Diagnostics diagnostics;
    KLCTop* wanted = when(op(KLC_OP_GT, num(1), num(0)), num(1), dbl(2.5));
    resolve_expression_type(wanted, klc_list(basic(KLC_INT)), nullptr, fooInst);
    EXPECT_EQ(
        diagnostics.text(),
        "t.t:1: unable to deduce type of expression\nt.t:1: in context of possible types: int\n");
}

// Labels count over the whole run: loops of two methods never share one.
TEST_F(Statements, LabelsAcrossMethods) {
    COutput out;
    for (const char* name : {"one", "two"}) {
        KLCCustomMethod* m = custom(foo, {{name, nullptr}}, basic(KLC_INT));
        Body b(m);
        b.stmt(loop(b, op(KLC_OP_LT, num(0), num(1)), false,
                    [&] { b.stmt(KLCContinue::jumpStatement()); }));
        b.ret(num(0));
    }
    std::string c = out.text();
    std::set<std::string> labels;
    int count = 0;
    std::regex re("(_label_[0-9]+):");
    for (auto it = std::sregex_iterator(c.begin(), c.end(), re); it != std::sregex_iterator();
         ++it, ++count)
        labels.insert((*it)[1]);
    EXPECT_EQ(count, 4) << c;
    EXPECT_EQ(labels.size(), 4u) << c;
    // A continue label ends its loop's block: C wants a statement after it.
    EXPECT_NE(c.find(*labels.begin() + ": ;\n"), std::string::npos) << c;
    EXPECT_EQ(c_compile_errors(c), "");
}

// Jumps outside loops, and redeclarations in one block (not across blocks).
TEST_F(Statements, Errors) {
    Diagnostics diagnostics;
    KLCCustomMethod* m = custom(foo, {{"bad", nullptr}}, basic(KLC_VOID));
    {
        Body b(m);
        b.stmt(KLCBreak::jumpStatement());
        b.stmt(KLCContinue::jumpStatement());
        b.local("x", basic(KLC_INT));
        push_block();
        b.local("x", basic(KLC_INT));
        pop_block();
        b.local("x", basic(KLC_LONG));
    }
    EXPECT_EQ(diagnostics.text(),
              "t.t:1: break not in loop\nt.t:1: continue not within loop\n"
              "t.t:1: redeclaration of variable `x'\nt.t:1: previous declaration was here\n");
}

} // namespace
} // namespace tree2
