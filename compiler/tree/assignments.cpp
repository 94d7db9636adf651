/*
 * Takes the expressions that move values from the parsed tree to C text: names are resolved, types
 * settled, statements added to the current block, and code emitted. A pass may answer a different
 * node than the one it was called on, so parents store the answer back in place of the child. A
 * plain assignment emits its right side first and then asks the left side to write the store,
 * which lets casts and variable references pass the store on to what they wrap. Operator
 * assignments and returns add their stores while elaborating. Old values must be replaced before
 * elaboration, which reports any it still meets.
 */
#include "compiler/tree/assignments.h"

#include "compiler/tree/construction.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/methods.h"
#include "compiler/tree/operators.h"
#include "compiler/tree/overloads.h"
#include "compiler/tree/statements.h"
#include "compiler/tree/tuples.h"
#include "compiler/tree/types.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(KLCAssignment);
ZS_DEFINE_CLASS(KLCModAssign);
ZS_DEFINE_CLASS(KLCReturn);
ZS_DEFINE_CLASS(KLCCast);
ZS_DEFINE_CLASS(KLCVarRef);
ZS_DEFINE_CLASS(KLCOld);

// --- Assignments ---------------------------------------------------------------------

KLCAssignment* KLCAssignment::assignmentWithLhs(KLCTop* lhs, KLCTop* rhs) {
    return gcAlloc<KLCAssignment>()->initWithLhs(lhs, rhs);
}

KLCAssignment* KLCAssignment::initWithLhs(KLCTop* lhs, KLCTop* rhs) {
    init();
    lhs_.set(this, lhs);
    rhs_.set(this, rhs);
    return this;
}

KLCTop* KLCAssignment::resolveInContext(KLCMeta* meta) {
    lhs_.set(this, lhs_->resolveInContext(meta));
    rhs_.set(this, rhs_->resolveInContext(meta));
    return this;
}

KLCTop* KLCAssignment::oldsEliminated() {
    lhs_.set(this, lhs_->oldsEliminated());
    rhs_.set(this, rhs_->oldsEliminated());
    return this;
}

// Rewrites this node in place and answers it. The exchange of one method's arguments for another's
// happens further down, in KLCVarRef.
KLCTop* KLCAssignment::conditionCopyFor(KLCMethod* method) {
    lhs_.set(this, lhs_->conditionCopyFor(method));
    rhs_.set(this, rhs_->conditionCopyFor(method));
    return this;
}

// The left side decides: it is typed first without any expectation, its type becomes the type of
// the whole assignment, and the right side is then resolved with that type as the one wanted. The
// work is done once, since a later call finds type_ set and only matches it against the expected
// types.
ZSCons* KLCAssignment::resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context,
                                           const int* path, int index) {
    if (!type_) {
        KLCMeta* here = klc_meta(current_meta);
        resolve_expression_type(lhs_, nullptr, nullptr, here);
        setType(lhs_->type());
        // If the left side got no type, the list stays null and the right side is resolved without
        // an expectation.
        ZSLocal<ZSCons> wanted(type_ ? klc_list(type_) : nullptr);
        resolve_expression_type(rhs_, wanted, nullptr, here);
    }
    return KLCExpr::resolveWithExpected(expected, cast, context, path, index);
}

KLCTop* KLCAssignment::elaborate() {
    // A constant, a literal or a value written as the left side: refused
    // where it is written, not when the store would be written.
    if (!lhs_->isError() && lhs_ != void_expression && lhs_->lhsInvalid()) {
        ::error("invalid lhs");
        return shared_error_expression;
    }
    // The conversion is wrapped around the value before elaborating, so that an inserted cast is
    // elaborated together with it.
    rhs_.set(this, cast_if_needed(rhs_, lhs_->type())->elaborate());
    KLCTuple* left = zs_cast<KLCTuple>(lhs_.get());
    KLCTuple* right = zs_cast<KLCTuple>(rhs_->value());
    // Only two written-out tuples need the detour; a temporary on either side shares no variables
    // with the other. For (a, b) = (b, a), storing directly would overwrite a before it is read
    // for b.
    if (left && !left->isTemporary() && right && !right->isTemporary() && rhs_->type()) {
        // Through a temporary tuple, so that (a, b) = (b, a) exchanges.
        ZSLocal<KLCTop> temporary(tuple_temporary_for_type(rhs_->type(), true));
        ZSLocal<KLCAssignment> copy(assignmentWithLhs(temporary, rhs_));
        copy->setType(rhs_->type());
        // The copy into the temporary joins the block now, while this node is only answered to the
        // caller, so the values are all read before the first store. After this the node reads (a,
        // b) = temporary.
        add_statement(copy);
        rhs_.set(this, temporary);
    }
    return this;
}

// The flat elements after the first: the out-arguments of a call.
static void note_out_arguments(KLCTop* target, bool& first) {
    // Nested tuples are walked depth first and share one flag: for ((a, b), c) the element a
    // clears it, and b and c are noted. Null elements are passed over and do not count as the
    // first.
    if (ZSVector* elements = target->tupleElements()) {
        for (int i = 0; i < elements->length(); ++i)
            if (KLCTop* e = static_cast<KLCTop*>(elements->_elementAtIndex(i)))
                note_out_arguments(e, first);
        return;
    }
    if (!first) klc_note_address_taken(target);
    first = false;
}

// Both sides are precompiled before the test, because a child may be replaced here: a variable
// reference, for example, turns into its variable. The addresses matter only when a call fills a
// tuple directly; a tuple copied from another tuple needs none.
KLCTop* KLCAssignment::precompile() {
    lhs_.set(this, lhs_->precompile());
    rhs_.set(this, rhs_->precompile());
    if (lhs_->tupleElements() && rhs_->invocationMethod()) {
        bool first = true;
        note_out_arguments(lhs_, first);
    }
    return KLCExpr::precompile();
}

// The right side's own statements must come out before the store that uses its result.
void KLCAssignment::compile() {
    rhs_->compile();
    lhs_->compileAssignment(rhs_);
}

void KLCAssignment::compileAssignmentToTuple(KLCTop* tuple) {
    lhs_->compileAssignmentToTuple(tuple);
}

// Once the store is written, the value of the assignment is read from its left side, so the right
// side is not evaluated again.
ZSObject* KLCAssignment::result() { return lhs_->result(); }

void KLCAssignment::gcReference() {
    lhs_.mark();
    rhs_.mark();
    Super::gcReference();
}

// Builds "a op= b" as the assignment of "a op b" to a. The same left node therefore sits in two
// places, as the target and as an operand of the invocation. The op must be a valid index of
// operator_names, as it is not checked here.
KLCModAssign* KLCModAssign::assignmentWithLhs(KLCTop* lhs, KLCTop* rhs, int op, bool post) {
    ZSLocal<KLCTop> invocation(make_binary_operator_invocation(operator_names[op], lhs, rhs));
    KLCModAssign* m = gcAlloc<KLCModAssign>();
    m->initWithLhs(lhs, invocation);
    m->post_not_pre = post ? 1 : 0;
    return m;
}

// Adds the stores as statements and answers only the value, so the node itself does not reach the
// later passes. With x at 5, the prefix increment stores 6 and answers x; the postfix one first
// copies 5 to a temporary, stores 6 in x and answers the temporary.
KLCTop* KLCModAssign::elaborate() {
    ZSLocal<KLCTop> answer(lhs_.get());
    if (post_not_pre) {
        // This copy must be added before the store below, or the temporary would hold the new
        // value.
        answer = temporary_for_type(lhs_->type(), true);
        add_typed_assignment(answer, lhs_);
    }
    add_typed_assignment(lhs_, rhs_->elaborate());
    return answer;
}

// --- Returns -----------------------------------------------------------------------------

KLCReturn* KLCReturn::returnWithLhs(KLCTop* lhs, KLCTop* rhs) {
    KLCReturn* r = gcAlloc<KLCReturn>();
    r->initWithLhs(lhs, rhs);
    return r;
}

// The store of the result is added first and the return node after it, so the jump cannot skip the
// store.
KLCTop* KLCReturn::elaborate() {
    add_typed_assignment(lhs_, rhs_->elaborate());
    // Remembers the block the return stands in; compile starts from it when it writes the exits of
    // the blocks being left.
    from_.set(this, klc_current_block());
    add_statement(this);
    return lhs_;
}

// The value is stored already; the return node only jumps.
KLCTop* KLCReturn::precompile() { return this; }

// Writes the exits of the blocks being left and then the jump to the method's return label. The
// exits must precede the goto, since code after it would not run. A refused jump emits nothing at
// all.
void KLCReturn::compile() {
    KLCCustomMethod* method = zs_cast<KLCCustomMethod>(compiling_method);
    if (!method) VNK_CONSISTENCY_FAILURE();
    if (!klc_check_jump(this, nullptr, "return")) return;
    bool opened = klc_compile_exits(this, from_, nullptr);
    klc_emit("%@goto %@;", nl(), method->setHaveReturnStatement()->labelName());
    // Takes the flag from klc_compile_exits, so that whatever was opened there is closed after the
    // goto.
    klc_close_exits(this, opened);
}

void KLCReturn::gcReference() {
    from_.mark();
    Super::gcReference();
}

// --- Casts ---------------------------------------------------------------------------------

KLCCast* KLCCast::castWithExpr(KLCTop* expr, KLCType* type) {
    KLCCast* c = gcAlloc<KLCCast>();
    c->init();
    c->getLocationFrom(expr);
    c->desired_type_.set(c, type);
    c->expr_.set(c, expr);
    return c;
}

KLCTop* KLCCast::resolveInContext(KLCMeta* meta) {
    expr_.set(this, expr_->resolveInContext(meta));
    return this;
}

ZSCons* KLCCast::resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context,
                                     const int* path, int index) {
    // Already resolved: the operand is not resolved and the cast not checked again, so an invalid
    // cast is reported once.
    if (type_) return KLCExpr::resolveWithExpected(expected, cast, context, path, index);
    // The operand gets no expected types, but it is told the type it will be cast to.
    resolve_expression_type(expr_, nullptr, desired_type_, context);
    if (KLCType* from = expr_->type()) {
        KLCType* to = desired_type_;
        // The cast is accepted if it is valid in either view of the two types, the non-posing one
        // or the ordinary one. Both sides are always taken in the same view.
        bool valid = static_cast<KLCType*>(from->actualSelfNonPosing(context))
                         ->validCastTo(static_cast<KLCType*>(to->actualSelfNonPosing(context))) ||
                     static_cast<KLCType*>(from->actualSelf(context))
                         ->validCastTo(static_cast<KLCType*>(to->actualSelf(context)));
        if (!valid)
            error_at(this, "invalid cast from %@ to %@", type_description(from),
                     type_description(to));
    }
    // The type is set even after an invalid cast, so later passes still find one and the error
    // does not spread.
    setType(desired_type_);
    if (!expected) return klc_list(desired_type_);
    KLCType* best = best_matching_type(desired_type_, expected, context, path, index, true);
    return best ? klc_list(best) : nullptr;
}

KLCTop* KLCCast::elaborate() {
    expr_.set(this, expr_->elaborate());
    return this;
}

KLCTop* KLCCast::precompile() {
    expr_.set(this, expr_->precompile());
    // The type is precompiled along with the operand because result() writes its name into the C
    // text.
    desired_type_.set(this, desired_type_->precompile());
    return KLCExpr::precompile();
}

// Only the operand has statements to emit; the cast itself appears in the text of result().
void KLCCast::compile() { expr_->compile(); }

// As a left side the cast is transparent: the store goes to the wrapped expression, and lhsInvalid
// likewise asks that expression.
void KLCCast::compileAssignment(KLCTop* value) { expr_->compileAssignment(value); }

KLCTop* KLCCast::lhsInvalid() { return expr_->lhsInvalid(); }

// A number cast to boolean is true when it is not zero: a plain C cast to
// the byte that holds a boolean would keep -1 and make 256 or 0.5 false.
ZSObject* KLCCast::result() {
    // Falls back on the written type when the node was never resolved.
    KLCType* t = type_ ? type_.get() : desired_type_.get();
    KLCType* from = expr_->type();
    // A boolean source, or a tuple whose single element is boolean, holds a proper truth value
    // already and takes the plain cast below.
    if (t == basic_types[KLC_BOOLEAN] && from && from != t && from->tupleSingleElement() != t)
        return vnk_format("((%@) ((%@) != 0))", t->outputTypeName(), expr_->result());
    return vnk_format("((%@) (%@))", t->outputTypeName(), expr_->result());
}

void KLCCast::gcReference() {
    desired_type_.mark();
    expr_.mark();
    Super::gcReference();
}

// --- Variable references ------------------------------------------------------------------

KLCVarRef* KLCVarRef::referenceToVariable(KLCTop* variable) {
    // The reference takes the type the variable has at this moment; a type given to the variable
    // later is not seen here.
    KLCVarRef* r = gcAlloc<KLCVarRef>();
    r->initWithType(variable->type());
    r->var_.set(r, variable);
    return r;
}

// This and the following methods hand the request to the variable, so a reference can stand
// wherever the variable itself could, also as the target of a store.
KLCVariable* KLCVarRef::asVariable() { return var_->asVariable(); }
bool KLCVarRef::checkProperArgument(KLCMethod* method) { return var_->checkProperArgument(method); }
void KLCVarRef::compileAssignment(KLCTop* value) { var_->compileAssignment(value); }
KLCTop* KLCVarRef::lhsInvalid() { return var_->lhsInvalid(); }
ZSObject* KLCVarRef::outputDeclaration(ZSObject* stream) { return var_->outputDeclaration(stream); }
ZSObject* KLCVarRef::outputReference() { return var_->outputReference(); }
ZSObject* KLCVarRef::result() { return var_->result(); }
// Answers the variable's node and not this one, which removes the reference from the tree before
// code is emitted.
KLCTop* KLCVarRef::precompile() { return var_->precompile(); }

// Finds the argument at the same position in the other method, so a condition that names argument
// 1 of one method refers to argument 1 of the other, whatever its name there. Anything that is no
// argument, or has no counterpart, keeps the present reference.
KLCTop* KLCVarRef::conditionCopyFor(KLCMethod* method) {
    KLCVariable* v = var_->asVariable();
    KLCArgument* a = v ? v->asArgument() : nullptr;
    if (!a) return this;
    KLCTop* other = method->argumentNumbered(a->argumentNumber());
    return other ? referenceToVariable(other) : this;
}

void KLCVarRef::gcReference() {
    var_.mark();
    Super::gcReference();
}

// --- old -------------------------------------------------------------------------------------

KLCOld* KLCOld::with(KLCTop* expr) {
    KLCOld* o = gcAlloc<KLCOld>();
    o->init();
    o->expr_.set(o, expr);
    return o;
}

KLCTop* KLCOld::resolveInContext(KLCMeta* meta) {
    expr_.set(this, expr_->resolveInContext(meta));
    return this;
}

// The answer takes this node's place in the parent, which is why each node holding children must
// pass this call on to them.
KLCTop* KLCOld::oldsEliminated() { return capture_old_value(expr_); }

KLCTop* KLCOld::conditionCopyFor(KLCMethod* method) {
    expr_.set(this, expr_->conditionCopyFor(method));
    return this;
}

// The old value has the type of its expression, so resolution is left to that expression and
// mirrored here.
ZSCons* KLCOld::resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context,
                                    const int* path, int index) {
    return resolve_like(this, expr_, expected, cast, context, path, index);
}

// A node that oldsEliminated has replaced does not get here. The shared error expression lets the
// caller go on after the message.
KLCTop* KLCOld::elaborate() {
    error_at(this, "`old' used outside postcondition");
    return shared_error_expression;
}

KLCTop* KLCOld::precompile() {
    error_at(this, "`old' meaningless outside postcondition");
    return shared_error_expression;
}

void KLCOld::gcReference() {
    expr_.mark();
    Super::gcReference();
}
