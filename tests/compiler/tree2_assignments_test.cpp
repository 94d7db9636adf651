// Assignments, increments, returns and casts: run and as C text.
#include "tree2_support.h"

namespace tree2 {
namespace {

class Assignments : public MethodTest {
protected:
    KLCTop* assign(KLCTop* lhs, KLCTop* rhs) { return KLCAssignment::assignmentWithLhs(lhs, rhs); }
    KLCTop* inc(KLCTop* lhs, bool post) {
        return KLCModAssign::assignmentWithLhs(lhs, num(1), KLC_OP_ADD, post);
    }
};

// x++ * 100 + x and ++x * 100 + x from x = 5: the postfix form gives the
// old value, the prefix form the new one; x += 3 adds.
TEST_F(Assignments, IncrementsRun) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    std::vector<KLCCustomMethod*> methods;
    for (bool post : {true, false}) {
        KLCCustomMethod* m = custom(foo, {{post ? "post" : "pre", basic(KLC_INT)}}, basic(KLC_INT));
        Body b(m);
        KLCTop* x = arg(m, "a0");
        b.ret(op(KLC_OP_ADD, op(KLC_OP_MUL, inc(x, post), num(100)), x));
        methods.push_back(m);
    }
    KLCCustomMethod* plus = custom(foo, {{"plus", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(plus);
        b.stmt(KLCModAssign::assignmentWithLhs(arg(plus, "a0"), num(3), KLC_OP_ADD, true));
        b.ret(arg(plus, "a0"));
    }
    methods.push_back(plus);
    ASSERT_EQ(error_count, 0) << out.text();
    std::string calls;
    for (KLCCustomMethod* m : methods)
        calls += "  printf (\"%d \", " + str(m->outputName()) + " (0, 0, 5));\n";
    EXPECT_EQ(run_c(out.text(), "int main (void) {\n" + calls + "  return 0; }\n"), "506 606 8 ")
        << out.text();
}

// A return inside a nested block stores and jumps to the return label; a
// method without return statement has no label.
TEST_F(Assignments, ReturnsAndLabels) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* m = custom(foo, {{"pick", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(m);
        b.stmt(KLCCondExpr::iteWithCondition(
            op(KLC_OP_GT, arg(m, "a0"), num(0)),
            [&] {
                push_block();
                b.ret(num(7));
                KLCCompound* block = klc_current_block();
                pop_block();
                return static_cast<KLCTop*>(block);
            }(),
            nullptr));
        b.set(num(8));
    }
    KLCCustomMethod* plain = custom(foo, {{"plain", nullptr}}, basic(KLC_INT));
    Body(plain).set(num(1));
    ASSERT_EQ(error_count, 0) << out.text();
    std::string c = out.text();
    size_t start = c.find("/* Start of <int> `plain'");
    EXPECT_EQ(c.find("_label_", start), std::string::npos) << c;
    std::string main = "int main (void) { printf (\"%d %d\\n\", " + str(m->outputName()) +
                       " (0, 0, 1), " + str(m->outputName()) + " (0, 0, 0)); return 0; }\n";
    EXPECT_EQ(run_c(c, main), "7 8\n") << c;
}

// A cast as the target of an assignment stores into its operand; a cast
// between kinds outside the cast table is an error that still types.
TEST_F(Assignments, Casts) {
    COutput out;
    Diagnostics diagnostics;
    KLCCustomMethod* m = custom(foo, {{"f", basic(KLC_INT)}}, basic(KLC_LONG));
    {
        Body b(m);
        KLCTop* cast = KLCCast::castWithExpr(arg(m, "a0"), basic(KLC_INT));
        b.stmt(assign(cast, num(4)));
        b.ret(KLCCast::castWithExpr(arg(m, "a0"), basic(KLC_LONG)));
    }
    std::string c = out.text();
    EXPECT_NE(c.find("a0 = 4;"), std::string::npos) << c;
    EXPECT_NE(c.find("= ((kal_long) (a0));"), std::string::npos) << c;
    EXPECT_EQ(diagnostics.errors(), 0) << diagnostics.text();
    KLCTop* bad = KLCCast::castWithExpr(dbl(1.5), basic(KLC_SELECTOR));
    resolve_expression_type(bad, nullptr, nullptr, fooInst);
    EXPECT_EQ(bad->type(), basic(KLC_SELECTOR));
    EXPECT_EQ(diagnostics.text(), "t.t:1: invalid cast from double to selector\n");
}

// old outside a postcondition.
TEST_F(Assignments, OldOutsidePostcondition) {
    Diagnostics diagnostics;
    KLCCustomMethod* m = custom(foo, {{"f", basic(KLC_INT)}}, basic(KLC_INT));
    m->setPrecondition(op(KLC_OP_GT, KLCOld::with(ref(arg(m, "a0"))), num(0)));
    {
        Body b(m);
        b.ret(arg(m, "a0"));
    }
    EXPECT_NE(diagnostics.text().find("t.t:1: `old' used outside postcondition\n"),
              std::string::npos)
        << diagnostics.text();
}

} // namespace
} // namespace tree2
