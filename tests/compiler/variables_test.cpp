// Variables, constants and aliases: the C declaration and reference of each
// kind, stores with and without the write barrier, the declaration checks,
// aliases with their retry, temporaries and the info items.
#include "foundation/ZSNumber.h"
#include "tree_support.h"

using namespace tree_test;

namespace {

// Builds small class graphs, declares variables, constants and aliases on their extensions, and
// compares the C text, diagnostics and info items they produce with exact strings. The generated
// text depends on globals: output_meta selects the class whose code is being written, and
// current_line marks where a definition stands. The fixture therefore resets the counter and the
// postponed lists around each test. Two tests also wrap the generated stores in a handwritten
// function and have the C compiler check the result.
class Variables : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        // The expected names "_0_" and "_1_" hold only if numbering starts at zero, whichever test
        // ran before.
        temporary_counter = 0;
        postponed_aliases = nullptr;
    }
    void TearDown() override {
        // AliasesWaitForTheirVariables ends with an alias still waiting, and a failed ASSERT
        // leaves a test before its own resets, so the lists are emptied here too.
        postponed_aliases = nullptr;
        postponed_state_supers = nullptr;
        TreeTest::TearDown();
    }
};

// Yields the bare declarator without a semicolon, such as "kal_int x"; compileDeclaration, by
// contrast, writes a whole extern statement.
std::string declaration(KLCTop* v) {
    ZSMutableString* s = ZSMutableString::mutableString();
    v->outputDeclaration(s);
    return str(s);
}

// The capture must exist before the store is compiled. A fresh one per call keeps earlier stores
// out of the compared text.
std::string assignment(KLCTop* variable, KLCTop* value) {
    COutput out;
    variable->compileAssignment(value);
    return out.text();
}

// Every kind of named value, declared and used in one method body that the
// C compiler checks.
TEST_F(Variables, DeclarationsAndReferencesOfEveryKind) {
    Graph g("var");
    KLCExtension* box = g.main("Box");
    KLCExtension* boxClass = g.main("Box", true);
    KLCType* i = basic(KLC_INT);
    KLCObjectVar* count = box->variableWithName(U("count"), i, 0);
    KLCObjectVar* total = boxClass->variableWithName(U("total"), i, KLC_STATIC);
    KLCObjectVar* cache = boxClass->variableWithName(U("cache"), i, KLC_STATIC);
    // This changes both forms of the variable: a reference becomes an offset into _th_locals
    // instead of the plain global that total uses.
    cache->setIsThreadLocal();
    KLCConstant* limit = box->constantWithName(
        U("limit"), 0, KLCNumberCST::numberWithValue(ZSNumber::numberWithInt(10), i));
    // An alias of the same name in the very extension that defines count is accepted, not refused
    // as a duplicate.
    KLCTop* alias = box->aliasWithName(U("count"), i, 0);
    ASSERT_TRUE(alias && count && total && cache && limit);
    KLCArgument* argument = KLCArgument::variableWithName(U("x"), i, 2);
    KLCLocalVar* local = KLCLocalVar::localWithName(U("x-1"), i);
    // Creation order fixes the names: this temporary takes number 0 and the ref below takes 1 from
    // the same counter, so swapping the two lines breaks the expected rows.
    KLCLocalVar* temporary = KLCLocalVar::temporaryLocalWithType(i);
    KLCRefVar* ref = KLCRefVar::temporaryRefWithType(basic(KLC_DOUBLE));
    struct {
        KLCTop* node;
        const char* declaration;
        const char* reference;
    } rows[] = {
        {argument, "kal_int x", "x"},
        // A local is referenced by its C name: "x-1" would read as x minus 1.
        {local, "kal_int x_1", "x_1"},
        {temporary, "kal_int _0_", "_0_"},
        {ref, "kal_double *_1_", "*_1_"},
        {count, "kal_int count", "_ep_i_var_Box->count"},
        {total, "kal_int total", "c_var_Box_total"},
        {cache, "kal_int cache", "*(kal_int *) (_th_locals + _zso_c_var_Box_cache)"},
    };
    for (auto& r : rows) {
        EXPECT_EQ(declaration(r.node), r.declaration);
        EXPECT_EQ(str(r.node->result()), r.reference);
    }
    EXPECT_EQ(str(total->outputName()), "c_var_Box_total");
    EXPECT_EQ(str(alias->result()), "_ep_i_var_Box->count");
    EXPECT_EQ(str(limit->elaborate()->result()), "10");
    {
        COutput out;
        // A static variable is declared with its own type, but a thread-local one as an int,
        // because what is declared is its offset and not its value.
        total->compileDeclaration();
        cache->compileDeclaration();
        EXPECT_EQ(out.text(),
                  "extern kal_int c_var_Box_total;\nextern int _zso_c_var_Box_cache;\n");
    }

    COutput out;
    output_meta = g.cls("Box");
    // Precompiling comes before the function header, so whatever it writes lands at file scope,
    // ahead of the body that names the struct and the globals.
    count->precompile();
    total->precompile();
    cache->precompile();
    // The handwritten frame supplies each name the references take for granted: self, the _ep_
    // struct pointer, _th_locals and the locals. _1_ is a pointer parameter, so that the store
    // through *_1_ has a target.
    klc_emit("void f (i_var_Box self, kal_int x, kal_double *_1_)\n{\n");
    klc_emit("struct _es_i_var_Box *_ep_i_var_Box = %@;\n", box->outputOffsetFrom(g.cls("Box")));
    klc_emit("char *_th_locals = pym_thread_get_local_data ();\n");
    klc_emit("kal_int x_1; kal_int _0_;\n");
    local->compileAssignment(argument);
    temporary->compileAssignment(local);
    ref->compileAssignment(temporary);
    count->compileAssignment(temporary);
    alias->compileAssignment(argument);
    // The constant has no C variable of its own; elaborating it first gives the number node, and
    // the store reads 10.
    total->compileAssignment(limit->elaborate());
    cache->compileAssignment(count);
    klc_emit("\n}\n");
    std::string c = out.text();
    // A search and not an equality, since the precompiled declarations and the frame surround the
    // three stores. They must still follow one another without a gap.
    EXPECT_NE(c.find(" x_1 = x; _0_ = x_1; *_1_ = _0_;"), std::string::npos) << c;
    EXPECT_COMPILES(c);
}

// The barrier call takes the owning object and the new value, and only these stores are preceded
// by a line directive. Integer and static variables get a plain assignment.
TEST_F(Variables, ObjectStoresGoThroughTheWriteBarrier) {
    Graph g("barrier");
    KLCExtension* box = g.main("Box");
    KLCExtension* boxClass = g.main("Box", true);
    KLCObjectVar* peer = box->variableWithName(U("peer"), g.inst("Box"), 0);
    KLCObjectVar* size = box->variableWithName(U("size"), basic(KLC_INT), 0);
    KLCObjectVar* shared = boxClass->variableWithName(U("shared"), g.inst("Box"), KLC_STATIC);
    // Without KLC_STATIC, a class-side variable is a field of the class object, reached through
    // _ep_c_barrier_Box, and so needs an owner for the barrier. The static one above is a C
    // global.
    KLCObjectVar* last = boxClass->variableWithName(U("last"), g.inst("Box"), 0);
    KLCTop* other = value(g.inst("Box"), "other");
    output_meta = g.cls("Box");
    EXPECT_EQ(assignment(peer, other),
              "\n# 1 \"t.t\"\n _ep_i_barrier_Box->peer = pym_assign_object_var (self, other);");
    EXPECT_EQ(assignment(size, value(basic(KLC_INT), "3")), " _ep_i_barrier_Box->size = 3;");
    EXPECT_EQ(assignment(shared, other), " c_barrier_Box_shared = other;");
    // A class-side variable stored from an instance method belongs to the
    // class object.
    EXPECT_EQ(assignment(last, other), "\n# 1 \"t.t\"\n _ep_c_barrier_Box->last = "
                                       "pym_assign_object_var (((kal_object) self)->isa, other);");
    // Code is now written for the class side, where self is already the class object, so the owner
    // is self and no longer its isa.
    output_meta = g.cls("Box")->itsClass();
    EXPECT_EQ(assignment(last, other),
              "\n# 1 \"t.t\"\n _ep_c_barrier_Box->last = pym_assign_object_var (self, other);");
    // With this flag set, even an object field is stored plainly. It must be cleared again before
    // the compile check below, which is meant to cover the barrier calls.
    atomic_gc = 1;
    EXPECT_EQ(assignment(last, other), " _ep_c_barrier_Box->last = other;");
    atomic_gc = 0;

    COutput out;
    // Switches back to the instance side, to match the type of self in the function written below.
    output_meta = g.cls("Box");
    peer->precompile();
    last->precompile();
    klc_emit("void f (i_barrier_Box self, i_barrier_Box other)\n{\n");
    klc_emit("struct _es_i_barrier_Box *_ep_i_barrier_Box = %@;\n",
             box->outputOffsetFrom(g.cls("Box")));
    klc_emit("struct _es_c_barrier_Box *_ep_c_barrier_Box = %@;\n",
             boxClass->outputOffsetFrom(g.cls("Box")));
    peer->compileAssignment(other);
    last->compileAssignment(other);
    klc_emit("\n}\n");
    EXPECT_COMPILES(out.text());
}

TEST_F(Variables, DuplicatesAreRefusedAndShadowingWarned) {
    Graph g("dup");
    g.cls("B")->addStateSuper(g.cls("A"));
    // The class sides are linked separately from the instance sides; total and secret live on the
    // class side of A.
    g.cls("B")->itsClass()->addStateSuper(g.cls("A")->itsClass());
    current_line = 2;
    g.main("A")->variableWithName(U("size"), basic(KLC_INT), 0);
    g.main("A", true)->variableWithName(U("total"), basic(KLC_INT), KLC_STATIC);
    g.main("A", true)->variableWithName(U("secret"), basic(KLC_INT), KLC_STATIC | KLC_PRIVATE);
    current_line = 5;
    Diagnostics d;
    // A name is unique across all extensions of a class, whatever the type. The next line shows
    // that constants share the same names with variables.
    EXPECT_EQ(g.named("A", "more")->variableWithName(U("size"), basic(KLC_LONG), 0), nullptr);
    EXPECT_EQ(g.main("A")->constantWithName(U("size"), 0, value(basic(KLC_INT), "1")), nullptr);
    EXPECT_EQ(d.text(), "t.t:5: duplicate definition of size\n"
                        "t.t:2: size previously defined in main extension of instance dup.A\n"
                        "t.t:5: duplicate definition of size\n"
                        "t.t:2: size previously defined in main extension of instance dup.A\n");
    // Each refusal prints two lines but counts as one error. The shadowing warnings below count
    // the same way: four lines, two warnings.
    EXPECT_EQ(d.errors(), 2);
    // The instance side shadows what its class side (and its supers) hold;
    // a private name of a super is shadowed, not accessed.
    EXPECT_TRUE(g.main("B")->variableWithName(U("total"), basic(KLC_INT), 0));
    EXPECT_TRUE(g.main("B")->variableWithName(U("secret"), basic(KLC_INT), 0));
    EXPECT_EQ(d.errors(), 2);
    EXPECT_EQ(d.warnings(), 2);
    EXPECT_NE(d.text().find(
                  "t.t:5: warning: definition of secret shadows previous definition\n"
                  "t.t:2: warning: secret previously defined in main extension of class dup.A\n"),
              std::string::npos)
        << d.text();
    // Neither tuples nor void make variables.
    EXPECT_EQ(
        g.main("B")->variableWithName(
            U("pair"), KLCTypeTuple::typeTupleWithElements({basic(KLC_INT), basic(KLC_INT)}), 0),
        nullptr);
    EXPECT_EQ(g.main("B")->variableWithName(U("nothing"), basic(KLC_VOID), 0), nullptr);
    // The two refusals above plus the tuple and the void variable make four.
    EXPECT_EQ(d.errors(), 4);
}

// A type fits if it is the variable's own class or a sub of it. An unrelated class and a
// non-object type are refused with different messages.
TEST_F(Variables, AliasTypesMustFitTheVariable) {
    Graph g("alias");
    g.cls("Circle")->addStateSuper(g.cls("Shape"));
    g.cls("Other");
    struct {
        KLCType* type;
        const char* error;
    } rows[] = {
        {g.inst("Circle"), nullptr},
        {g.inst("Shape"), nullptr},
        {g.inst("Other"),
         "inapplicable alias type: instance alias.Other does not fit instance alias.Shape"},
        {basic(KLC_INT), "inapplicable alias type: int does not match instance alias.Shape"},
    };
    int n = 0;
    for (auto& r : rows) {
        // A new class per row, Holder1 to Holder4, keeps the shape variable and alias of one row
        // from colliding with the next.
        std::string holder = "Holder" + std::to_string(++n);
        KLCObjectVar* shape =
            g.main(holder.c_str())->variableWithName(U("shape"), g.inst("Shape"), 0);
        Diagnostics d;
        KLCTop* answer =
            g.named(holder.c_str(), "view")->aliasWithName(U("shape"), r.type, KLC_PUBLIC);
        if (r.error) {
            EXPECT_EQ(d.text(), std::string("t.t:1: ") + r.error + "\n");
            // A refused alias type does not lose the name: the caller gets the underlying variable
            // back.
            EXPECT_EQ(answer, shape);
        } else {
            EXPECT_EQ(d.text(), "");
            ASSERT_TRUE(answer && answer != shape);
            EXPECT_EQ(answer->type(), r.type);
            EXPECT_EQ(answer->lhsInvalid(), nullptr);
            EXPECT_EQ(answer->value(), shape);
            // Looked up through the extension that declared it, the name finds the alias and not
            // the variable behind it.
            EXPECT_EQ(g.named(holder.c_str(), "view")->variableNamed(U("shape")), answer);
            // Read, the alias has its own type: a sub's alias casts.
            KLCTop* read = answer->elaborate();
            EXPECT_EQ(read->type(), r.type);
            // For Shape both sides are true, as reading the alias gives the variable itself; for
            // Circle both are false, as a separate node carries the narrower type.
            EXPECT_EQ(read == shape, r.type == g.inst("Shape"));
        }
    }
}

TEST_F(Variables, AliasesWaitForTheirVariables) {
    Graph g("later");
    KLCExtension* view = g.named("Holder", "view");
    // Nothing of that name yet: postponed.
    EXPECT_EQ(view->aliasWithName(U("size"), basic(KLC_INT), KLC_PRIVATE), nullptr);
    ASSERT_TRUE(postponed_aliases);
    // While supers wait, even a known name is postponed.
    g.main("Holder")->variableWithName(U("size"), basic(KLC_INT), 0);
    postponed_state_supers = ZSVector::vectorWithElements({S("Pending")});
    EXPECT_EQ(view->aliasWithName(U("size"), basic(KLC_INT), 0), nullptr);
    postponed_state_supers = nullptr;
    // The retry declares them with the qualifiers of their declaration.
    ZSCons* waiting = postponed_aliases;
    // The list is detached before the walk because a retry may put an alias back on the global
    // list. Starting from null also lets the check after the loop prove that nothing was put back.
    postponed_aliases = nullptr;
    for (ZSCons* c = waiting; c; c = static_cast<ZSCons*>(c->cdr.get()))
        view->handlePostponedAlias(static_cast<KLCAliasAlias*>(c->car.get()));
    EXPECT_EQ(postponed_aliases, nullptr);
    KLCTop* alias = view->variableNamed(U("size"));
    ASSERT_TRUE(alias && alias->asConstant());
    // Two declarations of size were waiting, one private and one without qualifiers; the lookup
    // must answer the private one.
    EXPECT_EQ(alias->protection(), uint32_t(KLC_PRIVATE));
    // One still without its variable goes back on the list.
    view->aliasWithName(U("missing"), basic(KLC_INT), 0);
    waiting = postponed_aliases;
    postponed_aliases = nullptr;
    view->handlePostponedAlias(static_cast<KLCAliasAlias*>(waiting->car.get()));
    // The same node is queued again, not a copy, so its qualifiers and type survive any number of
    // retries.
    EXPECT_EQ(postponed_aliases ? postponed_aliases->car.get() : nullptr, waiting->car.get());
}

TEST_F(Variables, ConstantsAndDefaultsResolveTheirIdentifiers) {
    Graph g("vres");
    KLCExtension* box = g.main("Box");
    KLCConstant* base =
        box->constantWithName(U("base"), 0, KLCNumberCST::numberWithValue(S("4"), basic(KLC_LONG)));
    KLCConstant* derived =
        box->constantWithName(U("derived"), 0, KLCIdentifier::identifierWithName(U("base")));
    KLCArgument* arg = KLCArgument::variableWithName(U("n"), basic(KLC_LONG), 2);
    KLCArgument* by = KLCArgument::variableWithName(U("by"), basic(KLC_LONG), 3);
    // Each item is a keyword, then its argument, then the default as the tail: null for step, the
    // identifier base for by. Arguments are numbered from 2, so by is number 3.
    ZSCons* items = ZSCons::cons(
        ZSCons::cons(U("step"), ZSCons::cons(arg, nullptr)),
        ZSCons::cons(
            ZSCons::cons(U("by"), ZSCons::cons(by, KLCIdentifier::identifierWithName(U("base")))),
            nullptr));
    KLCMethod* step = KLCMethod::methodWithExtension(box, items, basic(KLC_VOID), false);
    box->addMethod(step);
    // Identifiers in constant values and argument defaults are replaced by the constants they
    // name. The method is added first so that this pass reaches its defaults.
    box->resolveIdentifiers(g.inst("Box"));
    EXPECT_EQ(derived->value(), base);
    EXPECT_EQ(step->argumentDefaultAt(3), base);
    // A constant takes its type from its value when first typed.
    EXPECT_EQ(derived->type(), nullptr);
    ZSCons* types = derived->resolveWithExpected(nullptr, nullptr, g.inst("Box"), nullptr, -1);
    EXPECT_EQ(derived->type(), basic(KLC_LONG));
    ASSERT_TRUE(types);
    EXPECT_EQ(types->car.get(), basic(KLC_LONG));
    // Elaboration follows derived to base and on to the number, whose long type gives the LL
    // suffix.
    EXPECT_EQ(str(derived->elaborate()->result()), "4LL");
}

// Variables, locals and arguments draw on one counter, so their names differ within a method but
// repeat after a reset. The argument's position, 4, has no part in its name.
TEST_F(Variables, TemporariesAreNumberedPerMethod) {
    KLCType* i = basic(KLC_INT);
    EXPECT_EQ(str(KLCVariable::temporaryVariableWithType(i)->variableName()), "_0_");
    EXPECT_EQ(str(KLCLocalVar::temporaryLocalWithType(i)->variableName()), "_1_");
    EXPECT_EQ(str(KLCArgument::temporaryVariableWithType(i, 4)->variableName()), "_2_");
    temporary_counter = 0; // the next method definition
    EXPECT_EQ(str(KLCVariable::temporaryVariableWithType(i)->variableName()), "_0_");
}

TEST_F(Variables, ArgumentsOfInheritedConditions) {
    Graph g("args");
    KLCMethod* m =
        method(g.main("Box"), {{"at", basic(KLC_INT)}, {"put", basic(KLC_INT)}}, basic(KLC_VOID));
    KLCArgument* foreign = KLCArgument::variableWithName(U("q"), basic(KLC_INT), 3);
    // The match is by position and not by name: q is number 3, so it maps to the method's own
    // argument 3, which is called a1.
    EXPECT_EQ(foreign->conditionCopyFor(m), m->argumentAt(3));
    EXPECT_EQ(foreign->argumentNumbered(3), foreign);
    EXPECT_EQ(foreign->argumentNumbered(2), nullptr);
    EXPECT_EQ(m->argumentNamed(U("a1")), m->argumentAt(3));
    EXPECT_EQ(m->argumentNamed(U("self")), m->argumentAt(0));
}

TEST_F(Variables, InfoItems) {
    Graph g("vinfo");
    // The false makes the class stateless, which the last check relies on.
    g.cls("Mixin", false);
    KLCExtension* box = g.main("Box");
    KLCExtension* boxClass = g.main("Box", true);
    KLCObjectVar* size = box->variableWithName(U("size"), basic(KLC_INT), 0);
    KLCObjectVar* me = box->variableWithName(U("me"), basic(KLC_ID), 0);
    KLCObjectVar* total = boxClass->variableWithName(U("total"), basic(KLC_LONG), KLC_STATIC);
    KLCObjectVar* cache = boxClass->variableWithName(U("cache"), g.inst("Box"), KLC_STATIC);
    cache->setIsThreadLocal();
    KLCConstant* limit = box->constantWithName(
        U("limit"), 0, KLCNumberCST::numberWithValue(ZSNumber::numberWithInt(10), basic(KLC_INT)));
    // No item for title appears in the expected text: a byte string constant adds nothing, while
    // the number constant is written with its value.
    KLCConstant* name = box->constantWithName(U("title"), 0, value(byte_string_type, "_cst_x"));
    ZSMutableString* info = ZSMutableString::mutableString();
    output_meta = g.cls("Box");
    size->dumpInfo(info);
    me->dumpInfo(info);
    limit->dumpInfo(info);
    name->dumpInfo(info);
    // The remaining two variables belong to the class side, so the class being written must change
    // before they are dumped.
    output_meta = g.cls("Box")->itsClass();
    total->dumpInfo(info);
    cache->dumpInfo(info);
    // The id variable is written as an instance of its own class. Static and thread-local
    // variables also carry their C name, marked static or local.
    EXPECT_EQ(str(info),
              "\n  (\"size\" int)"
              "\n  (\"me\" (instance \"vinfo\" \"Box\"))"
              "\n  (\"limit\" 10)"
              "\n  (\"total\" long (static \"c_vinfo_Box_total\"))"
              "\n  (\"cache\" (instance \"vinfo\" \"Box\") (local \"c_vinfo_Box_cache\"))");
    // An instance variable of a class without state.
    KLCObjectVar* stray = g.main("Mixin")->variableWithName(U("stray"), basic(KLC_INT), 0);
    // Capture starts after the declaration, so the one expected message comes from dumping the
    // variable.
    Diagnostics d;
    output_meta = g.cls("Mixin");
    stray->dumpInfo(ZSMutableString::mutableString());
    EXPECT_EQ(d.text(), "t.t:1: instance variable `stray' in stateless instance vinfo.Mixin\n");
}

} // namespace
