// The construction helpers: qualifier names, descriptions, temporaries,
// typed assignments and the invocation builders.
#include "tree2_support.h"

#include "foundation/ZSEnumerator.h"

namespace tree2 {
namespace {

// Adds nothing to MethodTest. Tests that make statements or blocks open a Body on a custom method
// first, because temporaries and assignments go into the block that is current at the call.
class Construction : public MethodTest {};

TEST_F(Construction, QualifierNames) {
    // Each row is one bit alone, or no bit at all, which still has a word of its own.
    std::pair<uint32_t, const char*> rows[] = {
        {0, "none"},
        {KLC_STATIC, "static"},
        {KLC_DEFERRED, "deferred"},
        {KLC_MUTABLE, "mutable"},
        {KLC_REDEFINE, "redefine"},
        {KLC_REDECLARE, "redeclare"},
        {KLC_PUBLIC, "public"},
        {KLC_PROTECTED, "protected"},
        {KLC_PRIVATE, "private"},
    };
    for (auto& [bits, word] : rows)
        EXPECT_EQ(str(qualifier_name(bits)), word) << bits;
    // Two bits together have no single word, so the call aborts; the death test runs it in a child
    // process, which keeps the abort from ending the whole test run.
    EXPECT_DEATH(qualifier_name(KLC_STATIC | KLC_DEFERRED), "abort");
}

TEST_F(Construction, InapplicableQualifiersAreDropped) {
    Diagnostics diagnostics;
    // The second argument is the mask of what may stay: redefine is outside it and is dropped with
    // a warning, while public passes as one of the KLC_PROTECTION bits.
    uint32_t kept = drop_inapplicable_qualifiers(KLC_REDEFINE | KLC_PUBLIC | KLC_STATIC,
                                                 KLC_PROTECTION | KLC_STATIC);
    EXPECT_EQ(kept, uint32_t(KLC_PUBLIC | KLC_STATIC));
    EXPECT_EQ(diagnostics.text(), "t.t:1: warning: inapplicable redefine qualifier ignored\n");
}

TEST_F(Construction, Descriptions) {
    ZSLocal<ZSVector> vars(ZSVector::vector());
    for (int k : {KLC_ID, KLC_SELECTOR, KLC_INT, KLC_DOUBLE})
        vars->addElement(KLCLocalVar::temporaryLocalWithType(basic(k)));
    // The number is how many leading variables to skip: skipping 2 of the 4 leaves int and double,
    // and skipping all 4 leaves an empty list, which is written as void.
    EXPECT_EQ(str(describe_enumerated_types(vars->enumerator(), 2, false)), "int, double");
    EXPECT_EQ(str(describe_enumerated_types(vars->enumerator(), 4, false)), "void");
    ZSLocal<ZSVector> args(ZSVector::vector());
    args->addElement(c_text(basic(KLC_INT), "1"));
    // One argument for two name parts: its type follows the first part, and the part left without
    // an argument stands alone.
    EXPECT_EQ(str(arguments_description(parts({"put", "at"}), args)), "`put' <int> `at'");
    EXPECT_EQ(str(getter_name(S("count"))), "count");
    // This compares pointers, not text: the name must be the very object that U gives for the same
    // word.
    EXPECT_EQ(getter_name(S("count")), U("count"));
    EXPECT_EQ(setter_name(S("count")), U("set_count"));
    // The word must not have been made unique earlier in the process, since the first string seen
    // becomes the shared object and a later equal string is answered with that one.
    ZSString* first = S("fresh_name_x");
    EXPECT_EQ(unique_identifier(first), first);
    EXPECT_EQ(unique_identifier(S("fresh_name_x")), first);
}

// Outside a block a temporary is declared nowhere; in a block, a released
// temporary is taken again for the same type only; a non-reusable one is
// declared in the method body.
TEST_F(Construction, Temporaries) {
    KLCTop* loose = temporary_for_type(basic(KLC_INT), true);
    EXPECT_TRUE(loose->asVariable());
    EXPECT_EQ(temporary_for_type(nullptr, true), shared_error_expression);
    KLCCustomMethod* m = custom(foo, {{"f", nullptr}}, basic(KLC_VOID));
    Body b(m);
    KLCCompound* body = m->body();
    KLCCompound* inner = push_block();
    KLCTop* t1 = temporary_for_type(basic(KLC_INT), true);
    inner->releaseTemporaryVariables();
    // The order of these requests matters: the first takes the released t1 back, so the last int
    // request finds it in use and has to get another variable.
    EXPECT_EQ(temporary_for_type(basic(KLC_INT), true), t1);
    EXPECT_NE(temporary_for_type(basic(KLC_LONG), true), t1);
    EXPECT_NE(temporary_for_type(basic(KLC_INT), true), t1);
    KLCTop* kept = temporary_for_type(basic(KLC_INT), false);
    // The search starts at the method body, not at the inner block, so it finds the variable
    // declared there and misses t1, which belongs to the inner block.
    EXPECT_EQ(body->searchVariableNamed(kept->asVariable()->variableName()), kept);
    EXPECT_FALSE(body->searchVariableNamed(t1->asVariable()->variableName()));
    // A tuple type gives a tuple of temporaries instead of one variable; the assertion on its
    // elements guards the cast that follows.
    KLCTop* pair = temporary_for_type(
        KLCTypeTuple::typeTupleWithElements({basic(KLC_INT), basic(KLC_DOUBLE)}), true);
    ASSERT_TRUE(pair->tupleElements());
    EXPECT_TRUE(static_cast<KLCTuple*>(pair)->isTemporary());
    pop_block();
}

// A value assigned to the void expression is a statement of its own; an
// invalid lhs and mismatched types are reported, and nothing is appended.
TEST_F(Construction, TypedAssignments) {
    Diagnostics diagnostics;
    KLCCustomMethod* m = custom(foo, {{"f", nullptr}}, basic(KLC_VOID));
    Body b(m);
    KLCCompound* body = m->body();
    int before = body->statements()->length();
    KLCTop* value = c_text(basic(KLC_INT), "g ()");
    EXPECT_EQ(add_typed_assignment(void_expression, value), void_expression);
    ASSERT_EQ(body->statements()->length(), before + 1);
    EXPECT_EQ(body->statements()->_elementAtIndex(before), value);
    add_typed_assignment(num(1), num(2));
    KLCTop* d = b.local("d", basic(KLC_SELECTOR));
    // Counted again after the local is declared, so that the comparison below covers just the
    // three calls in between.
    int count = body->statements()->length();
    add_typed_assignment(d, num(2));
    // An error expression on either side adds no message of its own: the expected text holds only
    // the two reports caused by the calls with valid operands.
    add_typed_assignment(shared_error_expression, num(2));
    add_typed_assignment(d, shared_error_expression);
    EXPECT_EQ(body->statements()->length(), count);
    EXPECT_EQ(diagnostics.text(),
              "t.t:1: invalid lhs\nt.t:1: lhs type selector does not match rhs type int\n");
}

// The builders: pairs become the name parts and the arguments in order; a
// bare name has no argument vector; operators are sent to the class side.
TEST_F(Construction, InvocationBuilders) {
    KLCTop* a = num(1);
    KLCTop* bb = num(2);
    // The argument is a list of (name . value) pairs, here (put . a) and (at . bb), so bb must end
    // up at index 1 of the arguments.
    KLCUnvocation* two = static_cast<KLCUnvocation*>(make_invocation(
        a,
        ZSCons::cons(ZSCons::cons(U("put"), a), ZSCons::cons(ZSCons::cons(U("at"), bb), nullptr)),
        false, nullptr));
    EXPECT_EQ(str(two->nameParts()), str(parts({"put", "at"})));
    EXPECT_EQ(two->invocationArguments()->_elementAtIndex(1), bb);
    KLCUnvocation* bare = static_cast<KLCUnvocation*>(make_invocation(a, U("size"), true, nullptr));
    EXPECT_FALSE(bare->invocationArguments());
    EXPECT_TRUE(bare->superp());
    KLCUnvocation* plus = static_cast<KLCUnvocation*>(
        make_binary_operator_invocation(operator_names[KLC_OP_ADD], a, bb));
    // The operator name is the first part and a colon stands for the second, one part for each of
    // the two operands; the receiver has the class type of fooInst, not the int type of an
    // operand.
    EXPECT_EQ(plus->nameParts()->_elementAtIndex(1), colon_identifier);
    EXPECT_EQ(plus->receiver()->type(), fooInst->itsClass());
}

} // namespace
} // namespace tree2
