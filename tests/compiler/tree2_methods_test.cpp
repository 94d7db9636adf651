// Custom methods: the C function, return values, contracts with old
// values, run with the run-time switches on and off.
#include "tree2_support.h"

#include "unitinfo/VNKSelector.h"

namespace tree2 {
namespace {

class Methods : public MethodTest {
protected:
    KLCTop* assign(KLCTop* lhs, KLCTop* rhs) { return KLCAssignment::assignmentWithLhs(lhs, rhs); }
    // A failure report of the class: prints its name and the selector.
    KLCCustomMethod* reporter(const char* name) {
        KLCCustomMethod* m = custom(foo, {{name, basic(KLC_SELECTOR)}}, basic(KLC_VOID));
        std::string text = std::string("printf (\"") + name + " %s\\n\", a0->name.s);";
        Body(m).stmt(KLCAsm::asmWithType(basic(KLC_VOID), S(text.c_str())));
        return m;
    }
};

TEST_F(Methods, AddOneRunsAndReads) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* add = custom(foo, {{"add", basic(KLC_INT)}}, basic(KLC_INT));
    Body(add).ret(op(KLC_OP_ADD, arg(add, "a0"), num(1)));
    std::string c = out.text();
    EXPECT_EQ(error_count, 0);
    EXPECT_NE(c.find("\n/* Start of <int> `add' <int>.  */\n"), std::string::npos) << c;
    EXPECT_NE(c.find("  kal_int _0_ = 0;\n  kal_int _1_;\n  _1_ = (a0) + (1);\n  _0_ = _1_;\n"
                     "  goto _label_0;\n  _label_0:\n  return _0_;\n}\n/* End of <int> `add' "
                     "<int>.  */\n\n"),
              std::string::npos)
        << c;
    std::string main = "int main (void) { printf (\"%d\\n\", " + str(add->outputName()) +
                       " (0, 0, 41)); return 0; }\n";
    EXPECT_EQ(run_c(c, main), "42\n") << c;
}

// A body that ends without return answers 0; "= value" keeps its value to
// the end, whatever temporaries later statements take.
TEST_F(Methods, ReturnValueIsZeroedAndKept) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* none = custom(foo, {{"none", nullptr}}, basic(KLC_INT));
    Body(none).stmt(void_expression);
    KLCCustomMethod* kept = custom(foo, {{"kept", basic(KLC_INT)}}, basic(KLC_INT));
    {
        Body b(kept);
        b.set(op(KLC_OP_MUL, arg(kept, "a0"), num(3)));
        b.stmt(op(KLC_OP_ADD, arg(kept, "a0"), num(100)));
        b.stmt(op(KLC_OP_ADD, arg(kept, "a0"), num(200)));
    }
    ASSERT_EQ(error_count, 0);
    std::string c = out.text();
    std::string main = "int main (void) { printf (\"%d %d\\n\", " + str(none->outputName()) +
                       " (0, 0), " + str(kept->outputName()) + " (0, 0, 5)); return 0; }\n";
    EXPECT_EQ(run_c(c, main), "0 15\n") << c;
}

// int inc: x, named r, pre x > 0, post r == old x + 1; the body changes x
// before it sets r. bad: the same with r one too big.
TEST_F(Methods, ContractsWithOldValuesRun) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* pre = reporter("preconditionFailed");
    KLCCustomMethod* post = reporter("postconditionFailed");
    std::vector<KLCCustomMethod*> methods;
    for (int slip : {0, 1}) {
        KLCCustomMethod* m = custom(foo, {{slip ? "bad" : "inc", basic(KLC_INT)}}, basic(KLC_INT));
        KLCTop* x = arg(m, "a0");
        ZSLocal<ZSVector> names(ZSVector::vector());
        names->addElement(U("r"));
        m->setReturnVariables(names);
        KLCTop* r = m->returnVariables()->elementAt(0);
        m->setPrecondition(op(KLC_OP_GT, ref(x), num(0)));
        m->setPostcondition(op(KLC_OP_EQ, ref(r), op(KLC_OP_ADD, KLCOld::with(ref(x)), num(1))));
        Body b(m);
        b.stmt(assign(x, op(KLC_OP_ADD, x, num(5))));
        b.stmt(assign(r, op(KLC_OP_SUB, x, num(4 - slip))));
        methods.push_back(m);
    }
    ASSERT_EQ(error_count, 0) << out.text();
    std::string c = out.text();
    Dispatch d;
    d.record("_md_c_x", "0", {pre, post});
    std::string calls;
    for (KLCCustomMethod* m : methods)
        for (int x : {1, 0})
            calls += "  printf (\"%d\\n\", " + str(m->outputName()) + " ((void *) &obj, &" +
                     str(m->selector()->outputDefinitionName()) + ", " + std::to_string(x) +
                     "));\n";
    std::string fixture = d.text() + "struct pymd_selector " +
                          str(methods[0]->selector()->outputDefinitionName()) +
                          " = {9, {\"inc\", 3}};\n" + "struct pymd_selector " +
                          str(methods[1]->selector()->outputDefinitionName()) +
                          " = {9, {\"bad\", 3}};\n"
                          "kal_byte c_kal_Runtime_preconditions_enabled = 1;\n"
                          "kal_byte c_kal_Runtime_postconditions_enabled = 1;\n"
                          "struct pym_instance obj = {&_md_c_x, 0};\n"
                          "int main (void) {\n" +
                          calls +
                          "  c_kal_Runtime_preconditions_enabled = 0;\n"
                          "  c_kal_Runtime_postconditions_enabled = 0;\n" +
                          calls + "  return 0; }\n";
    EXPECT_EQ(run_c(c, fixture),
              // Switches on: inc 1 fine; inc 0 fails its precondition; bad fails
              // its postcondition each time.
              "2\npreconditionFailed inc\n1\npostconditionFailed bad\n3\n"
              "preconditionFailed bad\npostconditionFailed bad\n2\n"
              // Switches off: no test runs.
              "2\n1\n3\n2\n")
        << c;
    // The switches are declared once, ahead of the first method with conditions.
    size_t first = c.find("extern kal_byte c_kal_Runtime_preconditions_enabled;\n"
                          "extern kal_byte c_kal_Runtime_postconditions_enabled;\n");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(c.find("extern kal_byte c_kal_Runtime_preconditions_enabled;", first + 1),
              std::string::npos);
    EXPECT_LT(first, c.find("/* Start of <int> `inc'"));
}

// Without precondition checks no precondition test is written; the
// postcondition (without old values: no capture block) still is.
TEST_F(Methods, CheckOptions) {
    precondition_checks = 0;
    COutput out;
    reporter("postconditionFailed");
    KLCCustomMethod* m = custom(foo, {{"f", basic(KLC_INT)}}, basic(KLC_INT));
    m->setPrecondition(op(KLC_OP_GT, ref(arg(m, "a0")), num(0)));
    m->setPostcondition(op(KLC_OP_LT, ref(arg(m, "a0")), num(9)));
    Body(m).ret(arg(m, "a0"));
    std::string c = out.text();
    EXPECT_EQ(error_count, 0);
    EXPECT_EQ(c.find("if (c_kal_Runtime_preconditions_enabled)"), std::string::npos) << c;
    // One test of the switch: the postcondition's, after the return label.
    size_t test = c.find("if (c_kal_Runtime_postconditions_enabled)");
    EXPECT_EQ(c.find("if (c_kal_Runtime_postconditions_enabled)", test + 1), std::string::npos)
        << c;
    EXPECT_LT(c.find("_label_"), test) << c;
    EXPECT_NE(c.find("&_sd_v_postconditionFailed_s"), std::string::npos) << c;
    EXPECT_EQ(c_compile_errors("#include <stdio.h>\n" + c), "");
}

// Foreign methods write their head alone; deferred ones nothing.
TEST_F(Methods, ForeignAndDeferred) {
    COutput out;
    KLCCustomMethod* f = custom(foo, {{"outside", nullptr}}, basic(KLC_INT));
    f->setForeign(S("c"));
    f->compile();
    KLCCustomMethod* d = custom(foo, {{"later", nullptr}}, basic(KLC_INT));
    d->setDeferred(true);
    d->compile();
    std::string c = out.text();
    EXPECT_NE(c.find("/* Start of <int> `outside' <void>.  */\ntypedef struct i_"),
              std::string::npos)
        << c;
    EXPECT_NE(c.find("selector cmd)\n;\n/* End of <int> `outside' <void>.  */\n\n"),
              std::string::npos)
        << c;
    EXPECT_EQ(c.find("later"), std::string::npos) << c;
}

// The errors of method bodies.
TEST_F(Methods, Errors) {
    Diagnostics diagnostics;
    KLCCustomMethod* m =
        custom(foo, {{"pair", nullptr}},
               KLCTypeTuple::typeTupleWithElements({basic(KLC_INT), basic(KLC_INT)}));
    ZSLocal<ZSVector> names(ZSVector::vector());
    names->addElement(U("only"));
    m->setReturnVariables(names);
    EXPECT_FALSE(m->returnVariables());
    {
        Body b(custom(foo, {{"g", nullptr}}, basic(KLC_VOID)));
        b.stmt(KLCOld::with(num(1)));
    }
    EXPECT_EQ(diagnostics.text(), "t.t:1: count mismatch in return value names\n"
                                  "t.t:1: `old' used outside postcondition\n");
}

} // namespace
} // namespace tree2
