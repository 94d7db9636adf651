/*
 * Carries a call of an already chosen method through to C text. Elaboration moves the value of a
 * call into a temporary, so a nested call becomes a statement of its own ahead of the one that
 * uses it; precompilation emits the declarations the call relies on; the compile functions then
 * write the statement, whose text the method itself supplies. Receiver and arguments are
 * overwritten in place with what each stage returns for them, so a later stage works on the output
 * of the earlier one.
 */
#include "compiler/tree/invocations.h"

#include "compiler/tree/construction.h"
#include "compiler/tree/literals.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/operators.h"
#include "compiler/tree/statements.h"
#include "compiler/tree/types.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/diagnostics.h"

ZS_DEFINE_CLASS(KLCInvocation);

static KLCTop* node_at(ZSVector* v, int i) { return static_cast<KLCTop*>(v->_elementAtIndex(i)); }

KLCInvocation* KLCInvocation::invocationWithReceiver(KLCTop* receiver, KLCMeta* super,
                                                     KLCMethod* method, ZSVector* arguments,
                                                     KLCType* returnType, KLCCompound* context) {
    KLCInvocation* v = gcAlloc<KLCInvocation>();
    v->initWithType(returnType);
    v->receiver_.set(v, receiver);
    v->the_super_.set(v, super);
    v->method_.set(v, method);
    v->arguments_.set(v, arguments);
    v->context_.set(v, context);
    return v;
}

ZSString* KLCInvocation::exprName() { return ZSString::stringWithCString("invocation"); }

KLCTop* KLCInvocation::conditionCopyFor(KLCMethod*) {
    internal_error("[KLCInvocation conditionCopyFor:]");
    return nullptr;
}

static KLCTop* number(int value, KLCType* type) {
    return KLCNumberCST::numberWithValue(ZSNumber::numberWithInt(value), type);
}

// a && b, a || b and a -> b evaluate b, with the statements of its lowering,
// only in the branch that needs it.
KLCTop* KLCInvocation::elaborateShortCircuit(int op) {
    // With t as the temporary, a && b becomes "if a then t = b else t = 0", a || b becomes "if a
    // then t = 1 else t = b", and a -> b becomes "if a then t = b else t = 1". The temporary has
    // the type of the left operand.
    KLCTop* a = node_at(arguments_, 0);
    KLCTop* b = node_at(arguments_, 1);
    KLCType* type = a->type();
    ZSLocal<KLCTop> t(temporary_for_type(type, true));
    // The left operand is needed in either case, so its statements go into the enclosing block,
    // ahead of the conditional.
    ZSLocal<KLCITE> ite(KLCITE::iteWithCondition(a->elaborate()));
    KLCCompound* entry = klc_current_block();
    KLCCompound* branches[2] = {KLCCompound::compoundWithContainer(entry),
                                KLCCompound::compoundWithContainer(entry)};
    ite->setThen(branches[0]);
    ite->setElse(branches[1]);
    // Per branch: the right side, or the constant the operator gives.
    int constant[2] = {op == KLC_OP_LOR ? 1 : -1, op == KLC_OP_LAND      ? 0
                                                  : op == KLC_OP_IMPLIES ? 1
                                                                         : -1};
    for (int i = 0; i < 2; ++i) {
        // Statements added while b is elaborated go to the current compound, so it is switched to
        // the branch. The old one is back at the end of each pass, which lets the finished
        // conditional be added to the enclosing block.
        KLCSaved<KLCTop*> current(current_compound, branches[i]);
        if (constant[i] < 0)
            add_typed_assignment(t, b->elaborate());
        else
            add_typed_assignment(t, number(constant[i], type));
    }
    add_statement(ite);
    return t;
}

KLCTop* KLCInvocation::elaborate() {
    KLCSaved<int> line(current_line, line_number);
    KLCBuiltinMethod* builtin = zs_cast<KLCBuiltinMethod>(method_.get());
    if (builtin) {
        // This test has to come before the operands are touched: the loop below elaborates every
        // argument into the current block, which would evaluate b unconditionally.
        int op = builtin->operatorIndex();
        if (op == KLC_OP_LAND || op == KLC_OP_LOR || op == KLC_OP_IMPLIES)
            return elaborateShortCircuit(op);
    }
    receiver_.set(this, receiver_->elaborate());
    for (int i = 0; i < arguments_->length(); ++i) {
        KLCTop* a = node_at(arguments_, i)->elaborate();
        zs_barrier(arguments_, a);
        arguments_->_replaceElementAtIndex(i, a);
    }
    // !, == and != have methods for void operands, which resolution may
    // choose (a conditional whose branches share no type is void), but an
    // operator's C text needs its operands' values and void has none.
    if (builtin && builtin->argumentAt(0)->type() == basic_types[KLC_VOID])
        error_at(this, "void value used as operand of `%s'",
                 klc_operator_text(builtin->operatorIndex()));
    // Calls of dynamically typed methods are registered here under their selector; precompile
    // later asks for the selector that belongs to this same invocation and declares it.
    if (method_->dynamicTyped()) KLCDynamicType::addInvocation(this, method_->selector());
    // A call without a value stays as it is, for use as a statement. Any other is assigned to a
    // temporary at this point, so it runs once and in order however often the surrounding
    // expression reads the result.
    if (!type_ || type_ == basic_types[KLC_VOID]) return this;
    ZSLocal<KLCTop> temporary(temporary_for_type(type_, true));
    add_typed_assignment(temporary, this);
    return temporary;
}

KLCTop* KLCInvocation::precompile() {
    receiver_.set(this, receiver_->precompile());
    method_->precompile();
    if (method_->dynamicTyped())
        klc_selector(KLCDynamicType::selectorForInvocation(this, method_->selector()))
            ->compileDeclaration();
    for (int i = 0; i < arguments_->length(); ++i) {
        KLCTop* a = node_at(arguments_, i)->precompile();
        zs_barrier(arguments_, a);
        arguments_->_replaceElementAtIndex(i, a);
    }
    // The super reference is declared on behalf of the meta that the receiver's type stands for in
    // the class being compiled. If that type yields no meta, nothing is declared.
    if (the_super_) {
        KLCTop* self = receiver_->type()->actualSelf(klc_meta(current_meta));
        if (KLCMeta* meta = self ? self->asMeta() : nullptr)
            meta->compileSuperReferenceDeclaration(the_super_);
    }
    return KLCExpr::precompile();
}

void KLCInvocation::compile() {
    receiver_->compile();
    for (int i = 0; i < arguments_->length(); ++i)
        node_at(arguments_, i)->compile();
}

void KLCInvocation::compileStatement() {
    compile();
    klc_emit("%@%@;", nl(), method_->resultOfInvocation(this));
}

// The element that receives the function's value: the first flat one.
static KLCTop* first_flat(KLCTop* tuple) {
    // For ((a, b), c) this descends to (a, b) and then to a, which has no elements and is
    // returned. Every tuple on the way needs at least one element.
    ZSVector* elements = tuple->tupleElements();
    return elements ? first_flat(node_at(elements, 0)) : tuple;
}

// A C function returns one value, so only the first flat element stands left of the assignment;
// the whole tuple goes to the method, which needs it for the others. Unlike compileStatement, this
// does not compile the receiver and arguments itself.
void KLCInvocation::compileAssignmentToTuple(KLCTop* tuple) {
    klc_emit("%@%@ = %@;", nl(), first_flat(tuple)->outputReference(),
             method_->resultOfInvocation(this, tuple));
}

ZSObject* KLCInvocation::result() { return method_->resultOfInvocation(this); }

void KLCInvocation::gcReference() {
    context_.mark();
    method_.mark();
    receiver_.mark();
    the_super_.mark();
    arguments_.mark();
    Super::gcReference();
}
