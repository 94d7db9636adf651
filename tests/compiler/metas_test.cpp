// Class and instance metas: conversions between related classes, the lookup
// of methods and entities over state and behaviour supers and posers, the
// visibility and access errors, and the C declarations of object structures.
#include "tree_support.h"

using namespace tree_test;

namespace {

class Metas : public TreeTest {};

// A method with a precondition: the argument numbered 2.
class ContractMethod final : public KLCMethod {
    ZS_CLASS(ContractMethod, KLCMethod)
public:
    // Gives the method a condition without any parsed source. The number 2 is that of the first
    // declared argument, as for `x' in the test of inherited conditions.
    KLCTop* precondition() override { return argumentAt(2); }
};
ZS_DEFINE_CLASS(ContractMethod);

// The lookups answer null for an empty list, so null counts as 0.
int count(ZSCons* list) { return list ? list->length() : 0; }

// Compares by identity, so an overload of the same name is not taken for the method that is
// sought.
bool holds(ZSCons* list, KLCMethod* m) {
    for (ZSCons* c = list; c; c = static_cast<ZSCons*>(c->cdr.get()))
        if (c->car.get() == m) return true;
    return false;
}

TEST_F(Metas, ConversionsFollowTheClassGraph) {
    Graph g("mconv");
    g.cls("Circle")->addStateSuper(g.cls("Shape"));
    KLCMeta* shape = g.inst("Shape");
    KLCMeta* circle = g.inst("Circle");
    KLCMeta* other = g.inst("Other");
    // The receiver is the type that is wanted and the argument the type at hand; 0 means that it
    // fits and -1 that it does not. A Circle fits where a Shape is wanted, but not the reverse.
    EXPECT_EQ(shape->matchesConvertibly(circle), 0);
    EXPECT_EQ(circle->matchesConvertibly(shape), -1);
    EXPECT_EQ(shape->matchesConvertibly(other), -1);
    EXPECT_EQ(shape->matchesConvertibly(basic(KLC_INT)), -1);
    EXPECT_EQ(shape->matchesConvertibly(shape), 0);
    // nil's type lies below every class.
    EXPECT_EQ(shape->matchesConvertibly(zero_expression->type()), 0);
    // Whichever side is asked, the answer is the more general of the two related classes.
    EXPECT_EQ(shape->matchesExactly(circle), shape);
    EXPECT_EQ(circle->matchesExactly(shape), shape);
    EXPECT_EQ(shape->matchesExactlyMeta(other), nullptr);
    // Unlike a conversion, a cast may go up or down the class graph. It still needs a relation
    // between the classes, and a raw pointer does not qualify.
    EXPECT_TRUE(shape->validCastTo(circle));
    EXPECT_TRUE(circle->validCastTo(shape));
    EXPECT_FALSE(circle->validCastTo(other));
    EXPECT_FALSE(circle->validCastTo(basic(KLC_POINTER)));
    EXPECT_TRUE(circle->matches(basic(KLC_ID)));
    EXPECT_EQ(str(circle->typeInfo()), "(instance \"mconv\" \"Circle\")");
    EXPECT_EQ(str(g.klass("Circle")->typeInfo()), "(class \"mconv\" \"Circle\")");
    // All object types share this code in selector names and the cast void *, whatever their
    // class.
    EXPECT_EQ(str(circle->frobnicatedName()), "r");
    EXPECT_EQ(str(circle->outputCastName()), "void *");
    EXPECT_EQ(circle->minimumAlignment(), 32);
}

// A (with a method of each protection), its subclass B, an unrelated C.
TEST_F(Metas, VisibilityOfCandidateMethods) {
    Graph g("mvis");
    g.cls("B")->addStateSuper(g.cls("A"));
    g.cls("C");
    // All four methods are declared in A but looked up on B, so the table shows that access
    // depends on where a method is declared and who asks, not on the class that is asked. `hidden'
    // is thus out of reach even for B itself.
    KLCExtension* a = g.main("A");
    method(a, {{"hidden", nullptr}}, basic(KLC_INT), KLC_PRIVATE);
    method(a, {{"family", nullptr}}, basic(KLC_INT), KLC_PROTECTED);
    method(a, {{"open", nullptr}}, basic(KLC_INT), KLC_PUBLIC);
    method(a, {{"plain", nullptr}}, basic(KLC_INT), 0);
    // The columns are the number of candidates seen from an instance of A, from A's class side,
    // from the subclass B and from the unrelated C.
    struct {
        const char* name;
        int fromA, fromAClass, fromB, fromC;
    } rows[] = {{"hidden", 1, 1, 0, 0},
                {"family", 1, 1, 1, 0},
                {"open", 1, 1, 1, 1},
                {"plain", 1, 1, 1, 1}};
    KLCMeta* target = g.inst("B");
    for (auto& r : rows) {
        ZSVector* p = parts({r.name});
        EXPECT_EQ(count(target->methodsNamed(p, g.inst("A"), false, nullptr)), r.fromA) << r.name;
        // The class side counts as the same class here: private instance methods are open to it.
        EXPECT_EQ(count(target->methodsNamed(p, g.klass("A"), false, nullptr)), r.fromAClass)
            << r.name;
        EXPECT_EQ(count(target->methodsNamed(p, g.inst("B"), false, nullptr)), r.fromB) << r.name;
        EXPECT_EQ(count(target->methodsNamed(p, g.inst("C"), false, nullptr)), r.fromC) << r.name;
        // Without an asking class there is no test of access, and each method is found once.
        EXPECT_EQ(count(target->methodsNamed(p, nullptr, false, nullptr)), 1) << r.name;
    }
}

TEST_F(Metas, CandidatesOverStateAndBehaviourSupersAndPosers) {
    Graph g("mlook");
    g.cls("Circle")->addStateSuper(g.cls("Shape"));
    g.cls("Printable", false);
    g.cls("Circle")->addBehaviourSuper(g.cls("Printable"));
    // The first and the third method differ only in their result type, which is enough to make
    // them two overloads. Circle overrides the double one alone.
    KLCMethod* shapeArea = method(g.main("Shape"), {{"area", nullptr}}, basic(KLC_DOUBLE));
    KLCMethod* circleArea = method(g.main("Circle"), {{"area", nullptr}}, basic(KLC_DOUBLE));
    KLCMethod* shapeAreaInt = method(g.main("Shape"), {{"area", nullptr}}, basic(KLC_INT));
    KLCMethod* describe = method(g.main("Printable"), {{"describe", nullptr}}, basic(KLC_VOID));
    KLCMeta* circle = g.inst("Circle");
    // The override hides the identical method; the other overload stays.
    ZSCons* found = circle->methodsNamed(parts({"area"}), nullptr, false, nullptr);
    // Three methods named `area' exist, but Shape's double version is hidden by Circle's, which
    // leaves two.
    EXPECT_EQ(count(found), 2);
    EXPECT_TRUE(holds(found, circleArea));
    EXPECT_TRUE(holds(found, shapeAreaInt));
    EXPECT_FALSE(holds(found, shapeArea));
    EXPECT_TRUE(
        holds(circle->methodsNamed(parts({"describe"}), nullptr, false, nullptr), describe));
    // A super invocation starts at the supers.
    found = circle->methodsNamed(parts({"area"}), nullptr, true, nullptr);
    // The count is again 2, but now the two are Shape's own overloads, since Circle itself is
    // skipped.
    EXPECT_EQ(count(found), 2);
    EXPECT_TRUE(holds(found, shapeArea));
    // Starting from the super's method, the search finds the one that overrides it in Circle.
    EXPECT_EQ(circle->searchSimilarMethod(shapeArea), circleArea);

    // A poser of the super: its methods and the posed class's are candidates.
    VNKInstance* poser = g.cls("Fancy");
    poser->addStateSuper(g.cls("Shape"));
    // The long result makes this a third overload, so it does not hide Shape's methods.
    KLCMethod* fancyArea = method(g.main("Fancy"), {{"area", nullptr}}, basic(KLC_LONG));
    // From here on Fancy stands in for Shape, although it is itself a subclass of Shape. The
    // lookup has to cope with that loop between poser and posed class.
    g.cls("Shape")->setPoser(poser);
    found = circle->methodsNamed(parts({"area"}), nullptr, true, nullptr);
    EXPECT_TRUE(holds(found, fancyArea));
    EXPECT_TRUE(holds(found, shapeArea));
    // Both ways to ask for the effective class lead to the poser.
    EXPECT_EQ(g.inst("Shape")->posedSelf(), g.inst("Fancy"));
    EXPECT_EQ(g.inst("Shape")->actualSelf(nullptr), g.inst("Fancy"));
}

TEST_F(Metas, InheritedConditionsReferToTheInheritingArguments) {
    Graph g("mcond");
    // B declares nothing, so the condition has to travel from A to C through a class without a
    // method of that name.
    g.cls("B")->addStateSuper(g.cls("A"));
    g.cls("C")->addStateSuper(g.cls("B"));
    // Numbered 2 so that it is the very argument that the precondition of ContractMethod answers.
    KLCArgument* x = KLCArgument::variableWithName(U("x"), basic(KLC_INT), 2);
    // The description of the method is a list with one item, whose head is the keyword and whose
    // tail is the list of its arguments.
    ZSCons* items = ZSCons::cons(ZSCons::cons(U("check"), ZSCons::cons(x, nullptr)), nullptr);
    KLCExtension* a = g.main("A");
    a->addMethod(
        ZSObject::gcAlloc<ContractMethod>()->initWithExtension(a, items, basic(KLC_VOID), false));
    KLCMethod* mine = method(g.main("C"), {{"check", basic(KLC_INT)}}, basic(KLC_VOID));
    // The first argument chooses preconditions (true) or postconditions (false).
    ZSVector* pre = g.inst("C")->collectConditions(true, mine);
    ASSERT_TRUE(pre);
    ASSERT_EQ(pre->length(), 1);
    // The inherited condition is A's `x', but what comes back is the argument of the same number
    // in C's method. If A's own variable were kept, code made for C would name a variable that it
    // does not have.
    EXPECT_EQ(pre->_elementAtIndex(0), mine->argumentAt(2));
    // No conditions give null and not an empty vector, so callers have to test for it.
    EXPECT_EQ(g.inst("C")->collectConditions(false, mine), nullptr);
    // With a long instead of an int this is a different method, not an override, so it inherits no
    // condition.
    KLCMethod* other = method(g.main("C"), {{"check", basic(KLC_LONG)}}, basic(KLC_VOID));
    EXPECT_EQ(g.inst("C")->collectConditions(true, other), nullptr);
}

TEST_F(Metas, ConfinedSuperMustBeDirect) {
    Graph g("mconf");
    g.cls("A")->addStateSuper(g.cls("Base"));
    g.cls("B")->addStateSuper(g.cls("A"));
    g.cls("Mixin", false);
    g.cls("A")->addBehaviourSuper(g.cls("Mixin"));
    KLCMethod* run = method(g.main("Base"), {{"run", nullptr}}, basic(KLC_VOID));
    Diagnostics d;
    // The last argument confines the search to one super. A is a direct super of B, and `run' is
    // found although it is declared further up, in Base.
    ZSCons* found = g.inst("B")->methodsNamed(parts({"run"}), g.inst("B"), true, g.inst("A"));
    EXPECT_TRUE(holds(found, run));
    EXPECT_EQ(d.errors(), 0);
    // Mixin is a super of A and so only an indirect one of B. Just the message matters here, not
    // the answer.
    g.inst("B")->methodsNamed(parts({"run"}), g.inst("B"), true, g.inst("Mixin"));
    EXPECT_EQ(d.text(), "t.t:1: instance mconf.Mixin is not a direct super of instance mconf.B\n");
}

TEST_F(Metas, PrivateEntitiesAreForTheirOwnClass) {
    Graph g("mpriv");
    g.cls("B")->addStateSuper(g.cls("A"));
    current_line = 7;
    KLCObjectVar* secret = g.main("A")->variableWithName(U("secret"), basic(KLC_INT), KLC_PRIVATE);
    KLCObjectVar* open = g.main("A")->variableWithName(U("open"), basic(KLC_INT), 0);
    current_line = 1;
    // A variable declared without a protection is protected, unlike a method, which is then open
    // to unrelated classes too.
    EXPECT_EQ(open->protection(), uint32_t(KLC_PROTECTED));
    Diagnostics d;
    EXPECT_EQ(g.inst("A")->searchEntityNamed(U("secret"), true, true, true, true), secret);
    // The class side does not find the instance variable at all, and it raises no error either.
    EXPECT_EQ(g.klass("A")->searchEntityNamed(U("secret"), true, true, true, true), nullptr);
    EXPECT_EQ(g.inst("B")->searchEntityNamed(U("open"), true, true, true, true), open);
    EXPECT_EQ(d.errors(), 0);
    // A forbidden access is reported, but the entity is still answered, so that the caller can go
    // on with it.
    EXPECT_EQ(g.inst("B")->searchEntityNamed(U("secret"), true, true, true, true), secret);
    EXPECT_EQ(d.text(),
              "t.t:1: disallowed access to PRIVATE `secret'\nt.t:7: which was declared here\n");
    // The note about the declaration counts as an error of its own, which makes 2 for one access.
    EXPECT_EQ(d.errors(), 2);
}

TEST_F(Metas, BehaviourSupersLendConstantsOnly) {
    Graph g("mbeh");
    g.cls("Mixin", false);
    g.cls("A")->addBehaviourSuper(g.cls("Mixin"));
    KLCTop* limit = g.main("Mixin")->constantWithName(U("limit"), 0, value(basic(KLC_INT), "3"));
    g.main("Mixin")->variableWithName(U("count"), basic(KLC_INT), 0);
    // A behaviour super adds no storage to the object, so its constant can be lent but its
    // variable cannot.
    EXPECT_EQ(g.inst("A")->searchEntityNamed(U("limit"), true, false, true, true), limit);
    EXPECT_EQ(g.inst("A")->searchEntityNamed(U("count"), true, false, true, true), nullptr);
    // With the first flag off, even the constant is no longer found.
    EXPECT_EQ(g.inst("A")->searchEntityNamed(U("limit"), false, false, true, true), nullptr);
}

// A state chain, a diamond over it, a behaviour super, a poser, extensions
// with instance, static and thread-local variables: the declarations of
// every object structure compile together.
TEST_F(Metas, ObjectStructuresOfAClassGraphCompile) {
    Graph g("mc");
    g.cls("Circle")->addStateSuper(g.cls("Shape"));
    g.cls("Square")->addStateSuper(g.cls("Shape"));
    // Both reaches Shape twice, over Circle and over Square, but its structure must hold Shape's
    // members only once.
    g.cls("Both")->addStateSuper(g.cls("Circle"));
    g.cls("Both")->addStateSuper(g.cls("Square"));
    g.cls("Printable", false);
    g.cls("Both")->addBehaviourSuper(g.cls("Printable"));
    g.cls("Fancy")->addStateSuper(g.cls("Circle"));
    // Fancy is a subclass of the class it poses for, so walking the graph must not go round in a
    // circle.
    g.cls("Circle")->setPoser(g.cls("Fancy"));
    g.main("Shape")->variableWithName(U("area"), basic(KLC_DOUBLE), 0);
    g.main("Shape")->variableWithName(U("owner"), basic(KLC_ID), 0);
    // A named extension has a structure of its own, placed right after that of the main extension.
    g.named("Shape", "geometry")->variableWithName(U("sides"), basic(KLC_INT), 0);
    g.main("Circle")->variableWithName(U("radius"), basic(KLC_DOUBLE), 0);
    g.main("Circle")->variableWithName(U("peer"), g.inst("Square"), 0);
    g.main("Square")->variableWithName(U("side"), basic(KLC_FLOAT), 0);
    g.main("Fancy")->variableWithName(U("colour"), basic(KLC_INT), 0);
    KLCExtension* shapeClass = g.main("Shape", true);
    shapeClass->variableWithName(U("count"), basic(KLC_INT), KLC_STATIC);
    // The C declaration of this variable is an int, not a reference, because it is thread-local.
    KLCObjectVar* local = shapeClass->variableWithName(U("cache"), basic(KLC_ID), KLC_STATIC);
    local->setIsThreadLocal();
    shapeClass->variableWithName(U("made"), basic(KLC_LONG), 0);

    COutput out;
    const char* names[] = {"Shape", "Circle", "Square", "Both", "Printable", "Fancy"};
    for (const char* n : names) {
        g.inst(n)->precompile();
        g.klass(n)->precompile();
        // The reference is obtained but not precompiled: for an instance side that would be an
        // error.
        g.inst(n)->metaReference();
    }
    g.klass("Both")->metaReference()->precompile();
    // The super reference is declared twice and Both is precompiled again below. The counts
    // further down show that repetition writes nothing more.
    g.inst("Both")->compileSuperReferenceDeclaration(g.inst("Circle"));
    g.inst("Both")->compileSuperReferenceDeclaration(g.inst("Circle"));
    g.inst("Both")->precompile();
    std::string c = out.text();
    EXPECT_COMPILES(c);
    // A super reference reaches the super's dispatch table through the class
    // information that ends State's class-side structure.
    EXPECT_COMPILES(c +
                    "void *f (void) { return _sr_i_mc_Both_i_mc_Circle->info.mdt->b[0]->m[0]; }");

    // Counts the places where the text occurs; a count of 1 proves both that it is there and that
    // it is not repeated.
    auto occurrences = [&c](const std::string& what) {
        int n = 0;
        for (size_t at = c.find(what); at != std::string::npos; at = c.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(occurrences("typedef struct i_mc_Shape *i_mc_Shape;\n"), 1);
    // The reference is typed as State's class-side structure, not as Circle's. That is enough to
    // reach the dispatch table, since the class information lies there.
    EXPECT_EQ(occurrences("extern struct _es_c_kal_State *_sr_i_mc_Both_i_mc_Circle;\n"), 1);
    EXPECT_EQ(occurrences("extern struct c_mc_Both *_mr_c_mc_Both;\n"), 1);
    // Both: the shared super's members once, supers first, in walk order.
    size_t both = c.find("struct i_mc_Both\n{\n");
    // Stops the test here if the structure is missing, as cutting the text at npos below would
    // throw.
    ASSERT_NE(both, std::string::npos);
    // The piece runs up to and including the first closing "};\n", three characters long, so an
    // extra or missing member fails the comparison.
    EXPECT_EQ(c.substr(both, c.find("};\n", both) + 3 - both),
              "struct i_mc_Both\n{\n"
              "struct _es_i_kal_State i_kal_State;\n"
              "struct _es_i_mc_Shape i_mc_Shape;\n"
              "struct _es_i_mc_Shape_geometry i_mc_Shape_geometry;\n"
              "struct _es_i_mc_Circle i_mc_Circle;\n"
              "struct _es_i_mc_Square i_mc_Square;\n"
              "};\n");
    // Two records are declared for a class: c_ for the class and m_ for its meta.
    EXPECT_NE(c.find("extern struct pym_class _md_c_mc_Both;\n"), std::string::npos);
    EXPECT_NE(c.find("extern struct pym_class _md_m_mc_Both;\n"), std::string::npos);
    // A super's variables in the super's own terms.
    EXPECT_NE(c.find("struct _es_i_mc_Shape { kal_double area; i_mc_Shape owner; };\n"),
              std::string::npos);
    EXPECT_NE(c.find("extern int _zso_c_mc_Shape_cache;\n"), std::string::npos);
    EXPECT_NE(c.find("extern kal_int c_mc_Shape_count;\n"), std::string::npos);
    EXPECT_NE(
        c.find(
            "struct _es_c_kal_State { c_kal_State isa; kal_int asi;struct pym_class_info info; };"),
        std::string::npos);
}

TEST_F(Metas, InfoPartListsSupersAndSuperReferences) {
    Graph g("minfo");
    g.cls("A")->addStateSuper(g.cls("Base"));
    g.cls("Mixin", false);
    g.cls("A")->addBehaviourSuper(g.cls("Mixin"));
    ZSMutableString* info = ZSMutableString::mutableString();
    g.inst("A")->dumpInfo(info);
    // A state super is listed by module and name alone, a behaviour super as a full instance
    // entry, so a reader of the info can tell the two kinds apart.
    EXPECT_EQ(str(info), "\n (supers\n  (\"kal\" \"State\")\n  (\"minfo\" \"Base\")\n  (instance "
                         "\"minfo\" \"Mixin\"))");
    COutput out;
    // Declaring a super reference also notes it in the class, and only then does the info gain its
    // super-refs part.
    g.inst("A")->compileSuperReferenceDeclaration(g.inst("Base"));
    // A new string, because dumpInfo adds to what is already there.
    info = ZSMutableString::mutableString();
    g.inst("A")->dumpInfo(info);
    EXPECT_NE(str(info).find("\n (super-refs\n  (instance \"minfo\" \"Base\"))"),
              std::string::npos);
}

TEST_F(Metas, ForeignAttributeAndReferencesOfInstanceSides) {
    Graph g("mfor");
    Diagnostics d;
    g.klass("A")->setForeign(S("yes"));
    // A class marked as foreign passes as defined.
    EXPECT_TRUE(g.klass("A")->definedp());
    EXPECT_EQ(d.errors(), 0);
    // The attribute makes sense for the class side only; on the instance side it is reported.
    g.inst("A")->setForeign(S("yes"));
    EXPECT_NE(d.text().find("meaningless foreign attribute for instance mfor.A"),
              std::string::npos);
    // Only class objects have references.
    COutput out;
    // The collector of messages already holds the complaint about the attribute, so only the
    // increase is checked.
    int before = d.errors();
    // Precompiling a reference to an instance side adds exactly one error and writes no
    // declaration, while the class side's reference gets its _mr_ name.
    g.inst("A")->metaReference()->precompile();
    EXPECT_EQ(d.errors(), before + 1);
    EXPECT_EQ(out.text().find("_mr_i_"), std::string::npos);
    EXPECT_EQ(str(g.klass("A")->metaReference()->result()), "_mr_c_mfor_A");
}

} // namespace
