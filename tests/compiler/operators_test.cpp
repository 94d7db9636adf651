// The built-in operator methods: the methods made from the operator table,
// their resolution by argument types and the C text of each kind of
// operator.
#include "tree_support.h"

using namespace tree_test;

namespace {

class Operators : public TreeTest {};

// The operator methods live in the main extension of the top class, so both the count and the
// lookups below start here.
KLCExtension* top_class() { return klc_extension(vnk_top_class->mainExtension()); }

// The operator methods named by the parts.
std::vector<KLCBuiltinMethod*> operators(std::initializer_list<const char*> names) {
    std::vector<KLCBuiltinMethod*> found;
    ZSVector* p = parts(names);
    // The second part of a binary operator is the shared colon_identifier, put in place of the
    // part built from the text ":". A unary operator has one part and is left alone.
    if (names.size() == 2) p->_replaceElementAtIndex(1, colon_identifier);
    // The lookup goes by the first part alone, so "-" brings both negation and subtraction;
    // namePartsMatch() then tells them apart by the colon. The list may be null when nothing has
    // that name, which the loop condition covers.
    ZSVector* list = top_class()->methodsNamed(U(*names.begin()), false);
    for (int i = 0; list && i < list->length(); ++i) {
        KLCMethod* m = static_cast<KLCMethod*>(list->_elementAtIndex(i));
        // The cast is unchecked: it relies on each method matched here being a built-in one.
        if (m->namePartsMatch(p)) found.push_back(static_cast<KLCBuiltinMethod*>(m));
    }
    return found;
}

// The one method of least conversion distance among those the operands fit.
KLCBuiltinMethod* chosen(std::initializer_list<const char*> names,
                         std::initializer_list<KLCTop*> args) {
    ZSVector* v = ZSVector::vector();
    for (KLCTop* a : args)
        v->addElement(a);
    // Stays null when no method accepts the operands, which is how a test sees that an operator
    // does not apply.
    KLCBuiltinMethod* best = nullptr;
    int least = 1000;
    bool tie = false;
    for (KLCBuiltinMethod* m : operators(names)) {
        // Methods that do not accept the operands are passed over first, so the distances are
        // summed only over pairs of types that fit.
        if (!m->argumentsTypeMatch(v)) continue;
        int d = 0;
        int k = 0;
        for (KLCTop* a : args)
            d += m->argumentAt(k++)->type()->matchesConvertibly(a->type());
        tie = d == least;
        if (d < least) {
            least = d;
            best = m;
        }
    }
    return tie ? nullptr : best;
}

TEST_F(Operators, TheTableMakesEveryMethod) {
    // The methods are kept as a vector of vectors, so the total is the sum of the inner lengths.
    // An operator added to the table changes this number.
    ZSVector* lists = top_class()->methodLists();
    int n = 0;
    for (int i = 0; i < lists->length(); ++i)
        n += static_cast<ZSVector*>(lists->_elementAtIndex(i))->length();
    EXPECT_EQ(n, 116);
    // Negation for every kind but the class and instance kinds, objects
    // through the any-reference type.
    std::vector<KLCBuiltinMethod*> nots = operators({"!"});
    // The order counts as well as the number: the void method comes first and the any-reference
    // method last, so reordering the table breaks these checks.
    ASSERT_EQ(nots.size(), 11u);
    EXPECT_EQ(nots.back()->argumentAt(0)->type(), any_reference_type);
    EXPECT_EQ(nots.front()->argumentAt(0)->type(), basic(KLC_VOID));
    EXPECT_EQ(operators({"==", ":"}).size(), 11u);
    EXPECT_EQ(operators({"<", ":"}).size(), 6u);
    EXPECT_EQ(operators({"-"}).size(), 4u);
    EXPECT_EQ(operators({"-", ":"}).size(), 6u);
    KLCBuiltinMethod* plus = operators({"+", ":"}).front();
    EXPECT_TRUE(plus->builtinp());
    // An operator has no self and no cmd, so its arguments are counted from 0: argumentAt(0) is
    // the left operand.
    EXPECT_EQ(plus->implicitArguments(), 0);
    EXPECT_EQ(str(plus->outputName()), "+ :");
    EXPECT_EQ(str(operators({"-"}).front()->outputName()), "-");
    EXPECT_EQ(operator_names[KLC_OP_ADD], U("+"));
}

TEST_F(Operators, ResolutionByOperandTypes) {
    Graph g("ops");
    // Argument matching looks at the offered types from the current class, so one has to be set
    // before any operator is chosen.
    current_meta = g.cls("A");
    KLCTop* i = value(basic(KLC_INT), "i");
    KLCTop* b = value(basic(KLC_BYTE), "b");
    KLCTop* l = value(basic(KLC_LONG), "l");
    // The remainder of two ints is the (int, long) method: int.
    KLCBuiltinMethod* mod = chosen({"%", ":"}, {i, i});
    ASSERT_TRUE(mod);
    EXPECT_EQ(mod->returnType(), basic(KLC_INT));
    EXPECT_EQ(mod->argumentAt(1)->type(), basic(KLC_LONG));
    // Shifting a long by an int keeps the long.
    KLCBuiltinMethod* shift = chosen({">>>", ":"}, {l, i});
    ASSERT_TRUE(shift);
    EXPECT_EQ(shift->returnType(), basic(KLC_LONG));
    // Bytes widen to ints; nothing shifts a double.
    KLCBuiltinMethod* bytes = chosen({"<<", ":"}, {b, b});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->returnType(), basic(KLC_INT));
    EXPECT_EQ(chosen({"<<", ":"}, {value(basic(KLC_DOUBLE), "d"), i}), nullptr);
    // An instance of a class has no negation method of its own and is taken by the any-reference
    // one.
    EXPECT_EQ(chosen({"!"}, {value(g.inst("A"), "o")})->argumentAt(0)->type(), any_reference_type);
    EXPECT_EQ(chosen({"&&", ":"}, {i, i}), nullptr);
}

TEST_F(Operators, CTextOfEachKindOfOperator) {
    Graph g("opc");
    KLCMeta* a = g.inst("A");
    KLCMeta* b = g.inst("B");
    KLCType* i = basic(KLC_INT);
    KLCType* l = basic(KLC_LONG);
    KLCType* o = basic(KLC_BOOLEAN);
    KLCType* y = basic(KLC_BYTE);
    KLCType* f = basic(KLC_FLOAT);
    KLCType* d = basic(KLC_DOUBLE);
    struct {
        std::initializer_list<const char*> names;
        KLCType* t1;
        const char* v1;
        KLCType* t2;
        const char* v2;
        // The type given to the invocation. It also picks the variable that receives the text in
        // the compiled body, so a new kind of result needs a variable there.
        KLCType* resultType;
        const char* text;
        // Set when the operands are narrower than the method. For two ints multiplied as longs the
        // lookup by t1 would find the int method, and the casts to kal_long would never be
        // exercised.
        KLCType* method = nullptr; // the method's first operand type, else t1's
    } rows[] = {
        {{"-"}, i, "-3", nullptr, nullptr, i, "-(-3)"},
        {{"~"}, i, "x", nullptr, nullptr, i, "~(x)"},
        // The complement of a truth value is its negation.
        {{"~"}, o, "t", nullptr, nullptr, o, "!(t)"},
        {{"!"}, i, "x", nullptr, nullptr, o, "!(x)"},
        {{"+", ":"}, i, "x", i, "y", i, "(x) + (y)"},
        {{"<=", ":"}, l, "m", l, "n", o, "(m) <= (n)"},
        {{">>>", ":"}, i, "x", i, "y", i, "(unsigned) x >> y"},
        // A long is shifted in its own width.
        {{">>>", ":"}, l, "m", i, "y", l, "(unsigned long long) m >> y"},
        {{"==", ":"}, a, "p", b, "q", o, "(p) == ((void *) q)"},
        {{"!=", ":"}, a, "p", a, "r", o, "(p) != (r)"},
        {{"==", ":"}, i, "x", i, "y", o, "(x) == (y)"},
        // Operands narrower than the operator's are converted, but where C
        // promotes them to int as the language widens them.
        {{"*", ":"}, i, "x", i, "y", l, "(((kal_long) (x))) * (((kal_long) (y)))", l},
        {{">>>", ":"}, i, "x", i, "y", l, "(unsigned long long) ((kal_long) (x)) >> y", l},
        {{"-"}, i, "x", nullptr, nullptr, l, "-(((kal_long) (x)))", l},
        {{"/", ":"}, f, "u", f, "v", d, "(((kal_double) (u))) / (((kal_double) (v)))", d},
        {{"+", ":"}, y, "t", i, "x", i, "(t) + (x)", i},
        {{"<", ":"}, y, "t", basic(KLC_CHAR), "c", o, "(((kal_char) (t))) < (c)", basic(KLC_CHAR)},
    };
    std::string body;
    for (auto& r : rows) {
        std::vector<KLCBuiltinMethod*> ms = operators(r.names);
        // The first method stands when none has exactly the wanted first operand type. Otherwise
        // the last match wins, as the loop runs to its end; types are compared by address.
        KLCBuiltinMethod* m = ms.front();
        for (KLCBuiltinMethod* c : ms)
            if (c->argumentAt(0)->type() == (r.method ? r.method : r.t1)) m = c;
        // A row without a second type is a unary operator, and its call gets one operand.
        KLCTop* call =
            r.t2 ? TestInvocation::with(m, r.resultType, {value(r.t1, r.v1), value(r.t2, r.v2)})
                 : TestInvocation::with(m, r.resultType, {value(r.t1, r.v1)});
        // The text depends on the method and on the operand types together. For "==" on an A and a
        // B the right side is cast to void *, since C would complain about comparing two different
        // pointer types; two operands of type A need no cast.
        std::string text = str(m->resultOfInvocation(call));
        EXPECT_EQ(text, r.text);
        // Each text becomes an assignment, so the C compiler checks all the rows in one function.
        body += std::string("    ") +
                (r.resultType == l   ? "r_l"
                 : r.resultType == o ? "r_o"
                 : r.resultType == d ? "r_d"
                                     : "r_i") +
                " = " + text + ";\n";
    }
    COutput out;
    // The typedefs of both instance types must be written before the function that uses them as
    // parameter types, so out.text() goes first in the source. The parameters carry the names used
    // in v1 and v2; a row with a new operand name needs a parameter too.
    output_meta = g.cls("A");
    a->precompile();
    b->precompile();
    EXPECT_COMPILES(
        out.text() +
        "void f (i_opc_A p, i_opc_B q, i_opc_A r, kal_int x, kal_int y, kal_long m, kal_long n, "
        "kal_byte t, kal_float u, kal_float v, kal_char c)\n{\n    kal_int r_i; kal_long r_l; "
        "kal_byte r_o; "
        "kal_double r_d;\n" +
        body + "}\n");
}

TEST_F(Operators, ShortCircuitOperatorsHaveNoCText) {
    KLCBuiltinMethod* m = operators({"&&", ":"}).front();
    KLCTop* call = TestInvocation::with(
        m, basic(KLC_BOOLEAN), {value(basic(KLC_BOOLEAN), "a"), value(basic(KLC_BOOLEAN), "b")});
    // EXPECT_DEATH runs the call in a child process and matches its error output, so the abort
    // does not end the test run. The invocation is built beforehand, so that only
    // resultOfInvocation() is under test.
    EXPECT_DEATH(m->resultOfInvocation(call), "abort");
}

} // namespace
