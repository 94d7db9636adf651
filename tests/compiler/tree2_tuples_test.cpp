// Tuples: tuple values, tuple assignment with conversions, tuple results
// through out-arguments and named return values; compiled and run.
#include "tree2_support.h"

namespace tree2 {
namespace {

class Tuples : public MethodTest {
protected:
    KLCTop* assign(KLCTop* lhs, KLCTop* rhs) { return KLCAssignment::assignmentWithLhs(lhs, rhs); }
    KLCType* pair(int a, int b) {
        return KLCTypeTuple::typeTupleWithElements({basic(a), basic(b)});
    }
};

// (int, long) split: int x names (q, r): q = x / 10, r = x % 10, and no
// return statement. The caller takes both: (u, v) = self split: x; it
// answers u * 100 + v.
TEST_F(Tuples, NamedReturnValuesThroughOutArguments) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* split = custom(foo, {{"split", basic(KLC_INT)}}, pair(KLC_INT, KLC_LONG));
    {
        Body b(split, {"q", "r"});
        KLCTuple* names = split->returnVariables();
        EXPECT_EQ(names->elementAt(0)->asArgument()->argumentNumber(), 3);
        EXPECT_EQ(names->elementAt(1)->asArgument()->argumentNumber(), 4);
        b.stmt(assign(names->elementAt(0), op(KLC_OP_DIV, arg(split, "a0"), num(10))));
        b.stmt(assign(names->elementAt(1), op(KLC_OP_MOD, arg(split, "a0"), num(10))));
    }
    KLCCustomMethod* join = custom(foo, {{"join", basic(KLC_INT)}}, basic(KLC_LONG));
    {
        Body b(join);
        KLCTop* u = b.local("u", basic(KLC_INT));
        KLCTop* v = b.local("v", basic(KLC_LONG));
        b.stmt(assign(tuple({u, v}), send(arg(join, "self"), {{"split", arg(join, "a0")}})));
        b.ret(op(KLC_OP_ADD, op(KLC_OP_MUL, u, num(100)), v));
    }
    ASSERT_EQ(error_count, 0) << out.text();
    std::string c = out.text();
    // The function answers q and stores r through its out-argument.
    EXPECT_NE(c.find("  kal_int q = 0;\n  kal_long r = 0;\n"), std::string::npos) << c;
    EXPECT_NE(c.find("  *_0_ = r;\n  return q;\n"), std::string::npos) << c;
    Dispatch d;
    d.record("_md_c_x", "0", {split, join});
    std::string fixture = d.text() +
                          "struct pym_instance obj = {&_md_c_x, 0};\n"
                          "int main (void) { printf (\"%lld %lld\\n\", " +
                          str(join->outputName()) + " ((void *) &obj, 0, 47), " +
                          str(join->outputName()) + " ((void *) &obj, 0, 5)); return 0; }\n";
    EXPECT_EQ(run_c(c, fixture), "407 5\n") << c;
}

// return (a + 1, a + 2) of a method returning (int, int), without names;
// (i, l) = (1, 2) with a long l; (i, j) = (j, i) exchanges.
TEST_F(Tuples, TupleValuesAssignmentsAndExchange) {
    if (!can_run()) GTEST_SKIP();
    COutput out;
    KLCCustomMethod* two = custom(foo, {{"two", basic(KLC_INT)}}, pair(KLC_INT, KLC_INT));
    {
        Body b(two);
        b.ret(tuple(
            {op(KLC_OP_ADD, arg(two, "a0"), num(1)), op(KLC_OP_ADD, arg(two, "a0"), num(2))}));
    }
    KLCCustomMethod* use = custom(foo, {{"use", basic(KLC_INT)}}, basic(KLC_LONG));
    {
        Body b(use);
        KLCTop* i = b.local("i", basic(KLC_INT));
        KLCTop* j = b.local("j", basic(KLC_INT));
        KLCTop* l = b.local("l", basic(KLC_LONG));
        KLCTop* t = tuple({i, l});
        b.stmt(assign(t, tuple({num(1), num(2)})));
        b.stmt(assign(tuple({i, j}), send(arg(use, "self"), {{"two", arg(use, "a0")}})));
        b.stmt(assign(tuple({i, j}), tuple({j, i})));
        // i j l: (a + 2) (a + 1) 2
        b.ret(op(KLC_OP_ADD,
                 op(KLC_OP_ADD, op(KLC_OP_MUL, i, num(100)), op(KLC_OP_MUL, j, num(10))), l));
    }
    ASSERT_EQ(error_count, 0) << out.text();
    std::string c = out.text();
    Dispatch d;
    d.record("_md_c_x", "0", {two, use});
    std::string fixture = d.text() +
                          "struct pym_instance obj = {&_md_c_x, 0};\n"
                          "int main (void) { printf (\"%lld\\n\", " +
                          str(use->outputName()) + " ((void *) &obj, 0, 1)); return 0; }\n";
    EXPECT_EQ(run_c(c, fixture), "322\n") << c;
}

// Each element of a tuple assignment is checked for itself: one mismatch,
// one message.
TEST_F(Tuples, ElementMismatchReportsOnce) {
    Diagnostics diagnostics;
    KLCCustomMethod* m = custom(foo, {{"bad", nullptr}}, basic(KLC_VOID));
    Body b(m);
    KLCTop* i = b.local("i", basic(KLC_INT));
    KLCTop* d = b.local("d", basic(KLC_DOUBLE));
    add_typed_assignment(tuple({i, d}),
                         tuple({c_text(basic(KLC_INT), "1"), c_text(basic(KLC_INT), "2")}));
    EXPECT_EQ(diagnostics.text(), "t.t:1: lhs type double does not match rhs type int\n");
}

// A tuple literal between two candidate tuple types of its length: its
// second element leaves one of them.
TEST_F(Tuples, SecondElementNarrowsTheCandidates) {
    ZSCons* candidates =
        ZSCons::cons(pair(KLC_INT, KLC_BOOLEAN), ZSCons::cons(pair(KLC_INT, KLC_DOUBLE), nullptr));
    KLCTuple* t = tuple({num(1), dbl(2.5)});
    ZSCons* answer = t->resolveWithExpected(candidates, nullptr, fooInst, nullptr, -1);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->cdr.get());
    EXPECT_EQ(t->type(), answer->car.get());
    // Of another length, no candidate: typed from its elements alone.
    KLCTuple* three = tuple({num(1), num(2), num(3)});
    ASSERT_TRUE(three->resolveWithExpected(candidates, nullptr, fooInst, nullptr, -1) == nullptr);
    EXPECT_EQ(str(type_description(three->type())), "(int, int, int)");
}

// Two candidates that the elements cannot tell apart: an error, not an abort.
TEST_F(Tuples, TwoCandidateTypesAreAnError) {
    Diagnostics diagnostics;
    ZSCons* candidates =
        ZSCons::cons(pair(KLC_LONG, KLC_INT), ZSCons::cons(pair(KLC_INT, KLC_INT), nullptr));
    KLCTuple* t = tuple({c_text(basic(KLC_INT), "1"), c_text(basic(KLC_INT), "2")});
    EXPECT_EQ(t->resolveWithExpected(candidates, nullptr, fooInst, nullptr, -1), nullptr);
    EXPECT_EQ(diagnostics.text(),
              "t.t:1: ambiguous tuple: possible types are (long, int) and (int, int)\n");
}

// A call made with a double through a method whose argument is dynamic: the
// call is variadic as the callee is, so the callee reads the double.
// The dynamic selectors a call records are the run's: the test runs in a
// process of its own, so that the other tests see the registry as it was.
TEST_F(Tuples, DynamicArgumentsArriveAsTheCalleeReadsThem) {
    if (!can_run()) GTEST_SKIP();
    auto check = [this]() -> std::string {
        COutput out;
        KLCCustomMethod* twice = custom(foo, {{"twice", dynamic_type}}, basic(KLC_DOUBLE));
        {
            Body b(twice);
            std::string body = "{ va_list ap; va_start (ap, cmd); " +
                               str(twice->returnValue()->result()) +
                               " = 2 * va_arg (ap, double); va_end (ap); }";
            b.stmt(KLCAsm::asmWithType(basic(KLC_VOID), S(body.c_str())));
        }
        KLCCustomMethod* use = custom(foo, {{"use", nullptr}}, basic(KLC_DOUBLE));
        Body(use).ret(send(arg(use, "self"), {{"twice", dbl(1.25)}}));
        std::string c = out.text();
        if (error_count) return "errors\n" + c;
        if (c.find("((kal_double (*) (void *, selector, ...)) (pym_lookup") == std::string::npos ||
            c.find("&_sd_d_twice_d)") == std::string::npos)
            return "not variadic through the actual selector\n" + c;
        // The actual selector of the call names the method in the table.
        Dispatch d;
        d.record("_md_c_x", "0",
                 std::vector<std::pair<std::string, std::string>>{
                     {"_sd_d_twice_d", str(twice->outputName())}});
        std::string fixture = d.text() +
                              "struct pym_instance obj = {&_md_c_x, 0};\n"
                              "int main (void) { printf (\"%g\\n\", " +
                              str(use->outputName()) + " ((void *) &obj, 0)); return 0; }\n";
        std::string ran = run_c("#include <stdarg.h>\n" + c, fixture, "-O2");
        return ran == "2.5\n" ? "" : ran + "\n" + c;
    };
    EXPECT_EXIT(
        {
            std::string failure = check();
            fprintf(stderr, "%s", failure.c_str());
            exit(failure.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tree2
