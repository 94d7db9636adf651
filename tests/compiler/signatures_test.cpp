// Method signatures: selectors mangled from method heads, C prototypes, the
// matching of name parts and argument counts, out-arguments, selector
// literals and the collision of two signatures on one selector.
#include "tree_support.h"
#include "unitinfo/VNKSelector.h"

using namespace tree_test;

namespace {

class Signatures : public TreeTest {
protected:
    void SetUp() override {
        // The base set-up runs first, then the counter is put back to 0. Out-arguments are named
        // from it, as in _0_ and _1_, so without the reset the expected C text would depend on
        // which tests ran before.
        TreeTest::SetUp();
        temporary_counter = 0;
    }
};

using Parts = std::initializer_list<std::pair<const char*, KLCType*>>;

// A tuple expression over the values.
class TestTuple final : public KLCExpr {
    ZS_CLASS(TestTuple, KLCExpr)
public:
    // Held through a ZSRef, whose set() takes the owning object, and marked in gcReference().
    ZSRef<ZSVector> elements_;
    static TestTuple* with(std::initializer_list<KLCTop*> elements) {
        TestTuple* t = gcAlloc<TestTuple>();
        t->init();
        t->elements_.set(t, ZSVector::vector());
        for (KLCTop* e : elements)
            t->elements_->addElement(e);
        return t;
    }
    ZSVector* tupleElements() override { return elements_; }
    bool isTuple() override { return true; }
    // Marks the vector so that the collector keeps it as long as the tuple lives, then lets the
    // base class mark its own references. Without the mark the elements could be collected while
    // still in use.
    void gcReference() override {
        elements_.mark();
        Super::gcReference();
    }
};
ZS_DEFINE_CLASS(TestTuple);

KLCTypeTuple* tuple(std::initializer_list<KLCType*> e) {
    return KLCTypeTuple::typeTupleWithElements(e);
}

// Captures what compileDeclaration() writes in an output that lasts only for this call, so each
// prototype is seen without the text of earlier ones.
std::string prototype(KLCMethod* m) {
    COutput out;
    m->compileDeclaration();
    return out.text();
}

TEST_F(Signatures, SelectorsAndPrototypesOfMethodHeads) {
    // The graph's name becomes part of the C names: class Box in graph sig gives the type
    // i_sig_Box and functions that start with i_sig_Box_.
    Graph g("sig");
    KLCExtension* box = g.main("Box");
    KLCType* i = basic(KLC_INT);
    KLCType* d = basic(KLC_DOUBLE);
    KLCType* v = basic(KLC_VOID);
    struct Row {
        Parts parts;
        KLCType* result;
        // The result's type letter comes first, then each part with the letter of its argument: at
        // with an int, put with a double and an int result make i_at_i_put_d. A tuple is put in
        // parentheses, which turn into underscores in the C name, so (ii)_bounds becomes
        // _ii__bounds.
        const char* name;
        // One letter for each flat argument. A tuple of two ints counts as ii, and a void argument
        // adds nothing.
        const char* in;
        // One letter for each flat element of the result. The first is returned by the C function
        // and the others go through pointers: for idi the function returns kal_int and takes a
        // kal_double * and a kal_int *.
        const char* out;
        const char* prototype; // null: not written (no C form)
    };
    // The order of the rows matters, as the out-argument names run on through the table: bounds
    // takes _0_, so extent gets _1_ and _2_. A tuple result added above them shifts these names.
    const Row rows[] = {
        {{{"at", i}, {"put", d}},
         i,
         "i_at_i_put_d",
         "id",
         "i",
         "kal_int\ni_sig_Box_i_at_i_put_d (i_sig_Box self,\n\tselector cmd,\n\tkal_int "
         "a0,\n\tkal_double a1)"},
        {{{"load", g.inst("Box")}},
         v,
         "v_load_r",
         "r",
         "",
         "void\ni_sig_Box_v_load_r (i_sig_Box self,\n\tselector cmd,\n\ti_sig_Box a0)"},
        {{{"bounds", nullptr}},
         tuple({i, i}),
         "(ii)_bounds",
         "",
         "ii",
         "kal_int\ni_sig_Box__ii__bounds (i_sig_Box self,\n\tselector cmd,\n\tkal_int *_0_)"},
        {{{"extent", nullptr}},
         tuple({i, d, i}),
         "(idi)_extent",
         "",
         "idi",
         "kal_int\ni_sig_Box__idi__extent (i_sig_Box self,\n\tselector cmd,\n\tkal_double "
         "*_1_,\n\tkal_int *_2_)"},
        {{{"only", v}},
         v,
         "v_only_v",
         "",
         "",
         "void\ni_sig_Box_v_only_v (i_sig_Box self,\n\tselector cmd)"},
        {{{"put", dynamic_type}, {"at", i}},
         tuple({i, i}),
         "(ii)_put_x_at_i",
         "xi",
         "ii",
         "kal_int\ni_sig_Box__ii__put_x_at_i (i_sig_Box self,\n\tselector cmd,\n\t...)"},
        {{{"me", nullptr}},
         basic(KLC_ID),
         "r_me",
         "",
         "r",
         "i_sig_Box\ni_sig_Box_r_me (i_sig_Box self,\n\tselector cmd)"},
        {{{"sum", tuple({i, i})}}, i, "i_sum_(ii)", "ii", "i", nullptr},
        {{{"scale", basic(KLC_FLOAT)}, {"by", basic(KLC_CHAR)}, {"flag", basic(KLC_BOOLEAN)}},
         basic(KLC_SELECTOR),
         "s_scale_f_by_c_flag_o",
         "fco",
         "s",
         "selector\ni_sig_Box_s_scale_f_by_c_flag_o (i_sig_Box self,\n\tselector cmd,\n\tkal_float "
         "a0,\n\tkal_char a1,\n\tkal_byte a2)"},
    };
    std::string all;
    for (const Row& r : rows) {
        KLCMethod* m = method(box, r.parts, r.result);
        VNKSelector* s = m->selector();
        EXPECT_EQ(str(s->vnkName()->internal()), r.name);
        EXPECT_EQ(str(s->inArgumentTypes()->args()), r.in) << r.name;
        EXPECT_EQ(str(s->outArgumentTypes()->args()), r.out) << r.name;
        if (!r.prototype) continue;
        // The head is whatever precedes the line of the return type. From the opening parenthesis
        // the search goes back over two newlines; when there is no second one, rfind() gives npos,
        // and adding 1 wraps it to 0, so the head is empty.
        std::string p = prototype(m);
        // The prototype also brings the typedefs of its classes, once.
        std::string head = p.substr(0, p.rfind("\n", p.rfind("\n", p.find(" (")) - 1) + 1);
        EXPECT_EQ(p.substr(head.size()), r.prototype) << r.name;
        // The whole text is kept, typedefs included. As a typedef is written once, later
        // prototypes rely on earlier ones and compile only together and in this order.
        all += p + ";\n";
    }
    EXPECT_COMPILES(all);
}

TEST_F(Signatures, FlatMethodWithoutArgumentsAndWithAnInvocation) {
    Graph g("sigflat");
    KLCExtension* box = g.main("Box");
    KLCMethod* flat = KLCMethod::methodWithExtension(box, U("tick"), basic(KLC_INT), true);
    // A flat method receives neither self nor cmd, so with no arguments of its own its C parameter
    // list is void.
    EXPECT_EQ(flat->implicitArguments(), 0);
    EXPECT_EQ(prototype(flat), "kal_int\ni_sigflat_Box_i_tick (void)\n");
    // The invocation's argument types stand for dynamic ones, its type for
    // the result.
    KLCMethod* put = method(box, {{"put", dynamic_type}, {"at", basic(KLC_INT)}}, basic(KLC_VOID));
    KLCTop* call = TestInvocation::with(
        put, basic(KLC_LONG), {value(basic(KLC_DOUBLE), "1.0"), value(basic(KLC_INT), "2")});
    VNKSelector* s = KLCMethod::selectorForMethod(put, call, false);
    EXPECT_EQ(str(s->vnkName()->internal()), "l_put_d_at_i");
    EXPECT_EQ(str(s->inArgumentTypes()->args()), "di");
}

TEST_F(Signatures, NamePartsAndArgumentCounts) {
    Graph g("sigmatch");
    KLCExtension* box = g.main("Box");
    KLCType* i = basic(KLC_INT);
    // The last number is the index of the argument that has a default, counted from 0 without self
    // and cmd. Here put may be left out; in the method with parts a, b and c below, only c may.
    KLCMethod* atPut = method_with_default(box, {{"at", i}, {"put", i}}, basic(KLC_VOID), 1);
    KLCMethod* bare = method(box, {{"size", nullptr}}, i);
    KLCMethod* three = method_with_default(box, {{"a", i}, {"b", i}, {"c", i}}, basic(KLC_VOID), 2);
    // Given parts must match from the first one on, in order, and only trailing parts with
    // defaults may be missing. So a and b match the three-part method, while a and c do not,
    // although c is one of its parts.
    struct {
        KLCMethod* m;
        std::initializer_list<const char*> parts;
        bool matches;
    } rows[] = {
        {atPut, {"at"}, true},
        {atPut, {"at", "put"}, true},
        {atPut, {"put"}, false},
        {atPut, {"put", "at"}, false},
        {atPut, {"at", "put", "x"}, false},
        {bare, {"size"}, true},
        {bare, {"size", "size"}, false},
        {bare, {"at"}, false},
        {three, {"a", "b"}, true},
        {three, {"a", "c"}, false},
    };
    for (auto& r : rows)
        EXPECT_EQ(r.m->namePartsMatch(parts(r.parts)), r.matches)
            << str(r.m->methodName()) << " " << r.parts.size();
    // With one default among three arguments, two or three are accepted and nothing else.
    EXPECT_FALSE(three->fitsInvocationNumArguments(1));
    EXPECT_TRUE(three->fitsInvocationNumArguments(2));
    EXPECT_TRUE(three->fitsInvocationNumArguments(3));
    EXPECT_FALSE(three->fitsInvocationNumArguments(4));
    // A part left out takes its default.
    KLCTop* x = value(i, "x");
    ZSVector* args = ZSVector::vector();
    args->addElement(x);
    ZSVector* full = atPut->argumentsForNameParts(parts({"at"}), args);
    ASSERT_EQ(full->length(), 2);
    EXPECT_EQ(full->_elementAtIndex(0), x);
    // argumentDefaultAt() counts self and cmd, so at is argument 2 and put is argument 3, while
    // the completed vector holds the explicit arguments from 0.
    EXPECT_EQ(full->_elementAtIndex(1), atPut->argumentDefaultAt(3));
    EXPECT_EQ(atPut->typeForArgumentAtIndex(0, nullptr, U("put")), i);
}

TEST_F(Signatures, ArgumentErrors) {
    Graph g("sigerr");
    KLCExtension* box = g.main("Box");
    Diagnostics d;
    // The error does not stop the method from being made. The refused default is dropped, so the
    // argument becomes a required one and a call without it no longer fits.
    KLCMethod* m = method_with_default(box, {{"at", basic(KLC_INT)}}, basic(KLC_VOID), 0);
    EXPECT_EQ(d.text(), "t.t:1: optional first argument not allowed\n");
    EXPECT_EQ(m->argumentDefaultAt(2), nullptr);
    EXPECT_TRUE(m->fitsInvocationNumArguments(1));
    EXPECT_FALSE(m->fitsInvocationNumArguments(0));

    // The same argument name twice.
    current_line = 3;
    KLCArgument* first = KLCArgument::variableWithName(U("x"), basic(KLC_INT), 2);
    current_line = 4;
    KLCArgument* second = KLCArgument::variableWithName(U("x"), basic(KLC_INT), 3);
    // A method head is a list with one entry per part, each entry being itself a list of the
    // part's name and its argument.
    ZSCons* items =
        ZSCons::cons(ZSCons::cons(U("from"), ZSCons::cons(first, nullptr)),
                     ZSCons::cons(ZSCons::cons(U("to"), ZSCons::cons(second, nullptr)), nullptr));
    KLCMethod* twice = KLCMethod::methodWithExtension(box, items, basic(KLC_VOID), false);
    // Both arguments stay in the method despite the clash, so the argument count still agrees with
    // the head.
    EXPECT_EQ(twice->numExplicitArguments(), 2);
    // The text is searched, not compared whole, because the same Diagnostics already holds the
    // message about the first argument.
    EXPECT_NE(d.text().find("t.t:4: redeclaration of `x'\nt.t:3: previous declaration was here\n"),
              std::string::npos)
        << d.text();
}

TEST_F(Signatures, OneSelectorStandsForOneSignature) {
    Graph g("sigclash");
    KLCExtension* box = g.main("Box");
    Diagnostics d;
    // The part name is chosen to look like a mangled head: foo_i_bar with one int gives
    // v_foo_i_bar_i, and so do foo and bar with an int each. Only the recorded argument letters, i
    // against ii, tell the two apart.
    method(box, {{"foo_i_bar", basic(KLC_INT)}}, basic(KLC_VOID));
    EXPECT_EQ(d.errors(), 0);
    method(box, {{"foo", basic(KLC_INT)}, {"bar", basic(KLC_INT)}}, basic(KLC_VOID));
    EXPECT_EQ(d.text(), "t.t:1: selector `v_foo_i_bar_i' stands for arguments `i' and result `', "
                        "not `ii' and `'\n");
    // The same signature again is no clash.
    method(box, {{"foo_i_bar", basic(KLC_INT)}}, basic(KLC_VOID));
    // The count is still the 1 from the clash above.
    EXPECT_EQ(d.errors(), 1);
}

TEST_F(Signatures, ComparisonsOfSignatures) {
    Graph g("sigcmp");
    // Circle inherits from Shape, so its methods below stand as redeclarations of those in Shape.
    g.cls("Circle")->addStateSuper(g.cls("Shape"));
    KLCType* i = basic(KLC_INT);
    KLCMethod* base = method(g.main("Shape"), {{"grow", i}}, basic(KLC_ID));
    KLCMethod* same = method(g.main("Circle"), {{"grow", i}}, basic(KLC_ID));
    // Differs from the method in Shape only in taking a long for an int. Widening is no help here:
    // a redeclaration needs the same types, while a call, further down, may offer a byte for an
    // int.
    KLCMethod* other = method(g.main("Circle"), {{"grow", basic(KLC_LONG)}}, basic(KLC_ID));
    KLCMethod* pairs = method(g.main("Shape"), {{"take", tuple({i, i})}}, basic(KLC_VOID));
    KLCMethod* pairs2 = method(g.main("Circle"), {{"take", tuple({i, i})}}, basic(KLC_VOID));
    EXPECT_TRUE(same->identical(base, g.inst("Circle")));
    EXPECT_FALSE(other->identical(base, g.inst("Circle")));
    // Tuple types are made per declaration: equal ones are the same signature.
    EXPECT_TRUE(pairs2->identical(pairs, g.inst("Circle")));
    EXPECT_TRUE(same->typesMatch(base));
    EXPECT_FALSE(other->typesMatch(base));
    EXPECT_TRUE(same->allowedRedeclaration(base, true));
    EXPECT_FALSE(other->allowedRedeclaration(base, true));
    // Offered types are seen from the current class.
    current_meta = g.cls("Circle");
    ZSVector* args = ZSVector::vector();
    args->addElement(value(basic(KLC_BYTE), "1"));
    EXPECT_TRUE(base->argumentsTypeMatch(args));
    args->_replaceElementAtIndex(0, value(basic(KLC_DOUBLE), "1.0"));
    EXPECT_FALSE(base->argumentsTypeMatch(args));
    // An empty vector fails on the number of arguments, as grow: has no default to fill in.
    EXPECT_FALSE(base->argumentsTypeMatch(ZSVector::vector()));
}

TEST_F(Signatures, OutArgumentsTakeTheFurtherFlatElements) {
    Graph g("sigout");
    KLCType* i = basic(KLC_INT);
    KLCType* d = basic(KLC_DOUBLE);
    // The nested result flattens to int, double and int. The first is the C return value, so two
    // out-arguments remain.
    KLCMethod* m = method(g.main("Box"), {{"split", nullptr}}, tuple({tuple({i, d}), i}), 0);
    ASSERT_EQ(m->outArguments()->length(), 2);
    COutput out;
    m->assignOutArgsFrom(
        TestTuple::with({TestTuple::with({value(i, "a"), value(d, "b")}), value(i, "c")}));
    // The values are flattened in the same way to a, b and c. No assignment is written for a,
    // since it is left to be returned; b and c go to the out-arguments in order.
    EXPECT_EQ(out.text(), " *_0_ = b; *_1_ = c;");
}

TEST_F(Signatures, SelectorLiteralsAndInfoItems) {
    Graph g("siglit");
    KLCMethod* m = method(g.main("Box"), {{"run", nullptr}}, basic(KLC_VOID));
    KLCMethod* deferred =
        method(g.main("Box"), {{"later", nullptr}}, basic(KLC_VOID), KLC_DEFERRED);
    KLCSelector* literal = klc_selector(m->selector());
    ASSERT_TRUE(literal);
    EXPECT_EQ(literal->type(), basic(KLC_SELECTOR));
    COutput out;
    literal->precompile();
    // The second call must add nothing: the extern declaration is written once however often the
    // literal is used.
    literal->precompile();
    EXPECT_EQ(out.text(), "extern struct pymd_selector _sd_v_run;\n");
    EXPECT_EQ(str(literal->result()), "&_sd_v_run");
    EXPECT_COMPILES(out.text() + "selector s = &_sd_v_run;");
    ZSMutableString* info = ZSMutableString::mutableString();
    // Both calls append to the same string. The deferred method has no C function to point to, so
    // its entry holds the selector name alone.
    m->dumpInfo(info);
    deferred->dumpInfo(info);
    EXPECT_EQ(str(info), "\n  (\"v_run\" i_siglit_Box_v_run)\n  (\"v_later\")");
}

} // namespace
