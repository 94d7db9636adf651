// Types: conversion distances, casts and matching between pairs of types;
// the names, C types, encodings, codes and alignments of the basic types;
// the any, any-reference, dynamic, foreign and tuple types; the dynamic
// selectors; unresolved identifiers.
#include "foundation/ZSDictionary.h"
#include "tree_support.h"
#include "unitinfo/VNKSelector.h"

using namespace tree_test;

namespace {

class Types : public TreeTest {};

KLCTypeTuple* tuple(std::initializer_list<KLCType*> e) {
    return KLCTypeTuple::typeTupleWithElements(e);
}

// The distance counts widening steps along byte, char, int, long, and from float to double; 0
// means no conversion is needed and -1 that there is none. So byte to long is 3 and char to long
// is 2, while int to double is -1. Booleans, pointers and selectors convert only to themselves
// among the basic types listed.
TEST_F(Types, ConversionDistanceOfPairs) {
    KLCType* b = basic(KLC_BYTE);
    KLCType* c = basic(KLC_CHAR);
    KLCType* i = basic(KLC_INT);
    KLCType* l = basic(KLC_LONG);
    KLCType* f = basic(KLC_FLOAT);
    KLCType* d = basic(KLC_DOUBLE);
    KLCType* o = basic(KLC_BOOLEAN);
    KLCType* p = basic(KLC_POINTER);
    KLCType* s = basic(KLC_SELECTOR);
    KLCType* id = basic(KLC_ID);
    KLCType* v = basic(KLC_VOID);
    // A value of the second type used where the first is wanted.
    struct {
        KLCType* wanted;
        KLCType* offered;
        int distance;
    } rows[] = {
        {i, b, 2},
        {b, i, -1},
        {c, b, 1},
        {l, b, 3},
        {l, c, 2},
        {l, i, 1},
        {d, f, 1},
        {f, d, -1},
        {d, i, -1},
        {i, f, -1},
        {i, i, 0},
        {o, o, 0},
        {o, b, -1},
        {i, o, -1},
        {p, p, 0},
        {p, i, -1},
        {s, s, 0},
        {s, p, -1},
        {v, v, 0},
        {v, i, -1},
        {i, v, -1},
        {id, id, 0},
        {id, any_reference_type, 0},
        {id, i, -1},
        {i, id, -1},
        {any_reference_type, id, 0},
        {any_reference_type, i, -1},
        {any_type, i, 0},
        {any_type, tuple({i, d}), 0},
        {i, any_type, -1},
        {dynamic_type, d, 0},
        {d, dynamic_type, -1},
        // One-element tuples stand for their element, both ways.
        {l, tuple({i}), 1},
        {tuple({l}), i, 1},
        {tuple({i}), l, -1},
        {tuple({i, d}), tuple({b, f}), 3},
        {tuple({i, d}), tuple({b, o}), -1},
        {tuple({i, d}), tuple({i, d, i}), -1},
        {tuple({i, i}), i, -1},
        {tuple({tuple({l, l}), d}), tuple({tuple({b, c}), d}), 5},
    };
    // The wanted type is the receiver. Tuples add up the distances of their elements: (int,
    // double) from (byte, float) is 2 + 1 = 3, and the nested row is (3 + 2) + 0 = 5. One element
    // without a conversion, or a different length, makes the whole -1.
    for (auto& r : rows)
        EXPECT_EQ(r.wanted->matchesConvertibly(r.offered), r.distance)
            << type_description(r.wanted)->cString() << " <- "
            << type_description(r.offered)->cString();
}

// A cast allows more than a conversion: boolean to double and int to byte are valid casts although
// their conversion distance is -1. Pointers, selectors and the self kinds do not cast to another
// kind in these rows, and void casts only to void.
TEST_F(Types, CastsAndKindMatches) {
    struct {
        int from, to;
        bool cast;
    } casts[] = {{KLC_BOOLEAN, KLC_DOUBLE, true},
                 {KLC_DOUBLE, KLC_BOOLEAN, true},
                 {KLC_INT, KLC_BYTE, true},
                 {KLC_CHAR, KLC_FLOAT, true},
                 {KLC_POINTER, KLC_INT, false},
                 {KLC_INT, KLC_POINTER, false},
                 {KLC_VOID, KLC_VOID, true},
                 {KLC_VOID, KLC_INT, false},
                 {KLC_SELECTOR, KLC_POINTER, false},
                 {KLC_ID, KLC_CLASS_ID, false},
                 {KLC_INSTANCE_ID, KLC_INSTANCE_ID, true}};
    for (auto& c : casts)
        EXPECT_EQ(basic(c.from)->validCastTo(basic(c.to)), c.cast) << c.from << " -> " << c.to;
    EXPECT_FALSE(basic(KLC_INT)->validCastTo(any_type));
    EXPECT_TRUE(basic(KLC_INT)->matches(basic(KLC_INT)));
    EXPECT_FALSE(basic(KLC_INT)->matches(basic(KLC_LONG)));
    EXPECT_TRUE(basic(KLC_ID)->matches(any_reference_type));
    // Matching is stricter than converting: an int converts to the any type at distance 0, yet the
    // any type does not match int.
    EXPECT_FALSE(any_type->matches(basic(KLC_INT)));
    EXPECT_TRUE(dynamic_type->matches(dynamic_type));
    // Elements are matched pair by pair, and id matches class id here, so the tuples match
    // although their second elements are different type objects.
    EXPECT_TRUE(tuple({basic(KLC_INT), basic(KLC_ID)})
                    ->matches(tuple({basic(KLC_INT), basic(KLC_CLASS_ID)})));
    EXPECT_FALSE(tuple({basic(KLC_INT)})->matches(tuple({basic(KLC_INT), basic(KLC_INT)})));
}

TEST_F(Types, BasicTypeNamesCodesAndCTypes) {
    Graph g("btypes");
    // The self kinds have no C type of their own. They take it from the class being output, built
    // from side, unit and class name: "i_btypes_Shape" for the instance side. The unit name given
    // to the Graph is therefore part of the expected strings.
    output_meta = g.cls("Shape");
    struct {
        int kind;
        const char* name;
        const char* cType;
        const char* encoding;
        const char* code;
        const char* flat;
        int alignment;
    } rows[] = {
        {KLC_VOID, "void", "void", "PYM_TE_VOID", "v", "", -1},
        {KLC_BOOLEAN, "boolean", "kal_byte", "PYM_TE_BOOLEAN", "o", "o", 8},
        {KLC_BYTE, "byte", "kal_byte", "PYM_TE_BYTE", "b", "b", 8},
        {KLC_CHAR, "char", "kal_char", "PYM_TE_CHAR", "c", "c", 16},
        {KLC_INT, "int", "kal_int", "PYM_TE_INT", "i", "i", 32},
        {KLC_LONG, "long", "kal_long", "PYM_TE_LONG", "l", "l", 64},
        {KLC_FLOAT, "float", "kal_float", "PYM_TE_FLOAT", "f", "f", 32},
        {KLC_DOUBLE, "double", "kal_double", "PYM_TE_DOUBLE", "d", "d", 64},
        {KLC_POINTER, "pointer", "void *", "PYM_TE_POINTER", "p", "p", 32},
        {KLC_SELECTOR, "selector", "selector", "PYM_TE_SELECTOR", "s", "s", 32},
        {KLC_ID, "id", "i_btypes_Shape", "PYM_TE_REFERENCE", "r", "r", 32},
        {KLC_CLASS_ID, "class (id)", "c_btypes_Shape", "PYM_TE_REFERENCE", "r", "r", 32},
        {KLC_INSTANCE_ID, "instance (id)", "i_btypes_Shape", "PYM_TE_REFERENCE", "r", "r", 32},
    };
    std::string declarations;
    for (auto& r : rows) {
        KLCBasic* t = basic(r.kind);
        EXPECT_EQ(str(t->typeName()), r.name);
        EXPECT_EQ(str(t->typeInfo()), r.name);
        EXPECT_EQ(str(t->outputTypeName()), r.cType) << r.name;
        EXPECT_EQ(str(t->outputCastName()), r.cType) << r.name;
        EXPECT_EQ(str(t->outputTypeEncoding()), r.encoding) << r.name;
        EXPECT_EQ(str(t->frobnicatedName()), r.code) << r.name;
        EXPECT_EQ(str(t->flatFrobnicatedName()), r.flat) << r.name;
        // This relies on the order of the kinds: the three self kinds are not below KLC_ID, and
        // the other kinds in the table are.
        EXPECT_EQ(t->isObjectType(), r.kind >= KLC_ID) << r.name;
        // An alignment of -1 in the table means that it is not checked, which is the case for void
        // only.
        if (r.alignment >= 0) {
            EXPECT_EQ(t->minimumAlignment(), r.alignment) << r.name;
        }
        // Each C type declares one variable named after its kind, and the compile check below then
        // proves that the name exists in C. Void is left out because C has no void variables.
        if (r.kind != KLC_VOID)
            declarations += std::string(r.cType) + " v" + std::to_string(r.kind) + ";\n";
    }
    // The C types are those of the run-time header.
    EXPECT_COMPILES("typedef struct i_btypes_Shape *i_btypes_Shape;\n"
                    "typedef struct c_btypes_Shape *c_btypes_Shape;\n" +
                    declarations + "int e[] = {PYM_TE_VOID, PYM_TE_DYNAMIC};\n");
    // On the class side, "id" is the class object's type.
    output_meta = g.cls("Shape")->itsClass();
    EXPECT_EQ(str(basic(KLC_ID)->outputTypeName()), "c_btypes_Shape");
    // Instance (id) does not follow the side: it still names the instance type while the class
    // side is being output.
    EXPECT_EQ(str(basic(KLC_INSTANCE_ID)->outputTypeName()), "i_btypes_Shape");
}

TEST_F(Types, SpecialTypes) {
    EXPECT_EQ(str(any_type->typeName()), "any type");
    EXPECT_FALSE(any_type->isFullyDefinedType());
    EXPECT_EQ(str(any_reference_type->typeName()), "any reference type");
    EXPECT_EQ(str(any_reference_type->frobnicatedName()), "r");
    EXPECT_TRUE(any_reference_type->isObjectType());
    EXPECT_EQ(str(dynamic_type->typeName()), "dynamic");
    EXPECT_EQ(str(dynamic_type->outputTypeName()), "void");
    EXPECT_EQ(str(dynamic_type->outputTypeEncoding()), "PYM_TE_DYNAMIC");
    EXPECT_EQ(str(dynamic_type->frobnicatedName()), "x");
    EXPECT_FALSE(dynamic_type->isFullyDefinedType());
    // Neither 5 is an index into anything: the dynamic type has no elements and answers itself
    // whatever the path, where a tuple answers null for an index out of range.
    int path[] = {5, 5};
    EXPECT_EQ(dynamic_type->typeAt(1, path), dynamic_type);
    // The text of a foreign type is passed through unchanged, both as a type name and in a cast.
    KLCForeignType* foreign = KLCForeignType::foreignTypeWithString(S("struct _es_x *"));
    EXPECT_EQ(str(foreign->outputTypeName()), "struct _es_x *");
    EXPECT_EQ(str(foreign->outputCastName()), "struct _es_x *");
}

TEST_F(Types, TupleCodesNamesAndShape) {
    KLCType* i = basic(KLC_INT);
    KLCType* d = basic(KLC_DOUBLE);
    KLCTypeTuple* vi = tuple({basic(KLC_VOID), i});
    // The plain code keeps the void element and the parentheses, the flat code drops both: (void,
    // int) is "(vi)" but flat just "i".
    EXPECT_EQ(str(vi->frobnicatedName()), "(vi)");
    EXPECT_EQ(str(vi->flatFrobnicatedName()), "i");
    // Nesting is kept by frobnicatedName and elementCount, giving "(i(di)r)" and 3, and dissolved
    // by the flat forms, giving "idir" and 4.
    KLCTypeTuple* nested = tuple({i, tuple({d, i}), basic(KLC_ID)});
    EXPECT_EQ(str(nested->frobnicatedName()), "(i(di)r)");
    EXPECT_EQ(str(nested->flatFrobnicatedName()), "idir");
    EXPECT_EQ(nested->elementCount(), 3);
    EXPECT_EQ(nested->flatElementCount(), 4);
    EXPECT_EQ(nested->tupleFirstFlatElement(), i);
    // The first flat element is found by going down into a leading tuple, so ((double, int), int)
    // answers double and not the inner tuple.
    EXPECT_EQ(tuple({tuple({d, i}), i})->tupleFirstFlatElement(), d);
    EXPECT_EQ(str(tuple({i, d})->outputCastName()), "kal_int, kal_double");
    EXPECT_TRUE(tuple({i, d})->isFullyDefinedType());
    // One open element is enough to leave the whole tuple not fully defined.
    EXPECT_FALSE(tuple({i, any_type})->isFullyDefinedType());
    // A null element of a sequence is an open element.
    ZSVector* seq = ZSVector::vector();
    seq->addElement(i);
    seq->addElement(nullptr);
    EXPECT_EQ(KLCTypeTuple::typeTupleWithSequence(seq)->elementAt(1), any_type);
    // The name is the printed form, with the element vector.
    EXPECT_NE(str(tuple({i, d})->typeName()).find("(KLCTypeTuple "), std::string::npos);
    EXPECT_EQ(str(type_description(nested)), "(int, (double, int), id)");

    // The depth is the index of the last path entry to follow, so -1 follows none and answers the
    // tuple itself. Depth 1 with {1, 0} takes element 1, (double, int), and then its element 0,
    // double. An index past the end, or a step into a type without elements such as {0, 0},
    // answers null.
    struct {
        int depth;
        std::vector<int> path;
        KLCType* answer;
    } rows[] = {{-1, {}, nested}, {0, {0}, i},          {0, {2}, basic(KLC_ID)}, {0, {3}, nullptr},
                {1, {1, 0}, d},   {1, {1, 2}, nullptr}, {1, {0, 0}, nullptr}};
    // For the empty path data() may be null, so depth -1 has to be answered without reading the
    // path.
    for (auto& r : rows)
        EXPECT_EQ(nested->typeAt(r.depth, r.path.data()), r.answer) << r.depth;
    // With two elements the valid indices are 0 and 1, so 2 is the first one out of range.
    int two[] = {2};
    EXPECT_EQ(tuple({i, d})->typeAt(0, two), nullptr);
}

TEST_F(Types, TupleEqualityAndSingleElements) {
    KLCType* i = basic(KLC_INT);
    KLCType* l = basic(KLC_LONG);
    KLCTypeTuple* one = tuple({i});
    EXPECT_EQ(one->tupleSingleElement(), i);
    // A one-element tuple equals its element, and this must hold from both sides, as either type
    // may be the receiver.
    EXPECT_TRUE(one->equalType(i));
    EXPECT_TRUE(i->equalType(one));
    EXPECT_TRUE(tuple({i, l})->equalType(tuple({i, l})));
    EXPECT_FALSE(tuple({i, l})->equalType(tuple({i, i})));
    EXPECT_FALSE(tuple({i, l})->equalType(i));
    // matchesExactly answers a pointer, with null for no match, so only its being non-null is
    // compared here.
    EXPECT_EQ(tuple({i, l})->matchesExactly(tuple({i, l})) != nullptr, true);
    EXPECT_EQ(tuple({i, l})->matchesExactly(tuple({i, i})), nullptr);
    EXPECT_TRUE(tuple({i})->allowedTypeForArgumentRedeclaration(i, false));
    EXPECT_FALSE(tuple({i, l})->allowedTypeForArgumentRedeclaration(tuple({i, i}), false));
}

// Each self kind picks a side of the class it is given: id keeps the side, class (id) goes to the
// class side, and instance (id) goes to the instance side even when given the class side. Types
// that do not depend on self answer themselves.
TEST_F(Types, SelfKindsTakeTheirMeaningFromTheClass) {
    Graph g("selfkinds");
    KLCMeta* shape = g.inst("Shape");
    KLCMeta* shapeClass = g.klass("Shape");
    EXPECT_EQ(basic(KLC_ID)->actualSelf(shape), shape);
    EXPECT_EQ(basic(KLC_CLASS_ID)->actualSelf(shape), shapeClass);
    EXPECT_EQ(basic(KLC_INSTANCE_ID)->actualSelf(shape), shape);
    EXPECT_EQ(basic(KLC_INSTANCE_ID)->actualSelf(shapeClass), shape);
    // Without a class there is nothing to stand for, so the answer is null and callers have to
    // expect that.
    EXPECT_EQ(basic(KLC_CLASS_ID)->actualSelf(nullptr), nullptr);
    EXPECT_EQ(basic(KLC_INT)->actualSelf(shape), basic(KLC_INT));
    KLCTypeTuple* plain = tuple({basic(KLC_INT), basic(KLC_INT)});
    // A tuple without self kinds is answered itself, not as an equal copy; the check compares
    // pointers.
    EXPECT_EQ(plain->actualSelf(shape), plain);
    KLCType* mapped = tuple({basic(KLC_INT), basic(KLC_ID)})->actualSelf(shape);
    // This is an ASSERT because the next line uses the tuple and would crash on null.
    ASSERT_TRUE(mapped->asTypeTuple());
    EXPECT_EQ(mapped->asTypeTuple()->elementAt(1), shape);
}

// The kinds form a row: instance (id), id, class (id). itsClass moves one step up and instance one
// step down, so the class of instance (id) is id. At the ends of the row, and for types that are
// not objects, an error is reported and the type itself is answered.
TEST_F(Types, ClassAndInstanceOfBasicTypes) {
    struct {
        int kind;
        bool cls;
        int answer;
        const char* error;
    } rows[] = {
        {KLC_ID, true, KLC_CLASS_ID, nullptr},
        {KLC_INSTANCE_ID, true, KLC_ID, nullptr},
        {KLC_CLASS_ID, true, KLC_CLASS_ID, "nonsense to ask for a class' class"},
        {KLC_INT, true, KLC_INT, "basic types (`int') do not have a class object"},
        {KLC_ID, false, KLC_INSTANCE_ID, nullptr},
        {KLC_CLASS_ID, false, KLC_ID, nullptr},
        {KLC_INSTANCE_ID, false, KLC_INSTANCE_ID, "an instance does not define a class of objects"},
        {KLC_BOOLEAN, false, KLC_BOOLEAN,
         "a basic type instance (boolean) does not define a class of objects"},
    };
    for (auto& r : rows) {
        // Made anew for each row, so the text holds only what this row reported; a row without an
        // error expects it to be empty.
        Diagnostics d;
        KLCType* answer = r.cls ? basic(r.kind)->itsClass() : basic(r.kind)->instance();
        EXPECT_EQ(answer, basic(r.answer));
        EXPECT_EQ(d.text(), r.error ? std::string("t.t:1: ") + r.error + "\n" : "");
    }
}

TEST_F(Types, DescriptionsMarkTheUniqueBasicTypes) {
    std::string d = str(vnk_format("%@", basic(KLC_LONG)));
    EXPECT_NE(d.find(" long unique long)"), std::string::npos) << d;
    // This type has the same kind as the table's long but is a separate object, so its description
    // must lack the word "unique".
    KLCBasic* copy = ZSObject::gcAlloc<KLCBasic>()->initWithKind(KLC_LONG);
    EXPECT_EQ(str(vnk_format("%@", copy)).find("unique"), std::string::npos);
}

// A method with a dynamic argument has a selector with the code "x" in that place, here "v_put_x".
// Each invocation has an actual selector in which the code of the argument's own type replaces it:
// an int argument gives "v_put_i", a double "v_put_d".
TEST_F(Types, DynamicSelectorsRecordTheActualSelectorPerInvocation) {
    Graph g("dyn");
    KLCMethod* put = method(g.main("Box"), {{"put", dynamic_type}}, basic(KLC_VOID));
    ASSERT_TRUE(put->dynamicTyped());
    VNKSelector* dynamic = put->selector();
    EXPECT_EQ(str(dynamic->vnkName()->internal()), "v_put_x");
    KLCTop* withInt = TestInvocation::with(put, basic(KLC_VOID), {value(basic(KLC_INT), "1")});
    KLCTop* withDouble =
        TestInvocation::with(put, basic(KLC_VOID), {value(basic(KLC_DOUBLE), "1.0")});
    // An invocation must be added before selectorForInvocation is asked about it; that lookup ends
    // the process for one it does not know.
    KLCDynamicType::addInvocation(withInt, dynamic);
    KLCDynamicType::addInvocation(withDouble, dynamic);
    EXPECT_EQ(str(KLCDynamicType::selectorForInvocation(withInt, dynamic)->vnkName()->internal()),
              "v_put_i");
    VNKSelector* d = KLCDynamicType::selectorForInvocation(withDouble, dynamic);
    EXPECT_EQ(str(d->vnkName()->internal()), "v_put_d");
    EXPECT_EQ(str(d->inArgumentTypes()->args()), "d");
    ZSMutableString* info = ZSMutableString::mutableString();
    KLCDynamicType::dumpRegistry(info);
    // The dump lists the dynamic selector once, followed by its actual selectors in the order in
    // which the invocations were added.
    EXPECT_EQ(str(info), "(dynamic-selectors\n (\"v_put_x\"\n  \"v_put_i\"\n  \"v_put_d\"))\n");
    // This invocation is deliberately not added. The lookup exits with code 1, so EXPECT_EXIT runs
    // it in a child process and matches the pattern against what that writes to the error stream.
    KLCTop* unknown = TestInvocation::with(put, basic(KLC_VOID), {value(basic(KLC_LONG), "1")});
    EXPECT_EXIT(KLCDynamicType::selectorForInvocation(unknown, dynamic),
                ::testing::ExitedWithCode(1),
                "no actual selector for invocation .* of dynamic selector \"v_put_x\"");
}

TEST_F(Types, IdentifiersResolveToEntitiesOrAreReportedOnce) {
    Graph g("idents");
    KLCExtension* main = g.main("Counter");
    KLCConstant* limit = main->constantWithName(U("limit"), 0, value(basic(KLC_INT), "10"));
    // The count is global and the fixture does not reset it, so the checks are relative to its
    // value here.
    int before = unresolved_identifier_count;
    KLCIdentifier* known = KLCIdentifier::identifierWithName(U("limit"));
    KLCIdentifier* unknown = KLCIdentifier::identifierWithName(U("zork"));
    EXPECT_EQ(unresolved_identifier_count, before + 2);
    Diagnostics d;
    EXPECT_EQ(known->resolveInContext(g.inst("Counter")), limit);
    // An identifier that cannot be resolved answers itself and is reported. It still leaves the
    // count of unresolved ones: two were made, one resolves and one fails, and the count is back
    // at its start.
    EXPECT_EQ(unknown->resolveInContext(g.inst("Counter")), unknown);
    EXPECT_EQ(unresolved_identifier_count, before);
    EXPECT_EQ(d.text(), "t.t:1: undeclared variable `zork'\n");
}

} // namespace
