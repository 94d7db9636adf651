/*
 * Builds and emits methods that have a body or foreign code: their return values, their C function
 * and the C text that dispatches calls to them. Arguments and return values draw numbers from the
 * shared argument_counter, so return variables are set after the arguments and before setBody,
 * which turns them into locals. A result of several flat elements becomes a C return value for the
 * first and out-arguments for the rest, and the cast, the call and the numbering all follow that
 * split. Contract tests keep file-level state that emit_contract_prologue fills and
 * emit_contract_epilogue uses and releases.
 */
#include "compiler/tree/methods.h"

#include "compiler/tree/assignments.h"
#include "compiler/tree/construction.h"
#include "compiler/tree/extensions.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/invocations.h"
#include "compiler/tree/literals.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/operators.h"
#include "compiler/tree/statements.h"
#include "compiler/tree/tuples.h"
#include "compiler/tree/types.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKExtension.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(KLCCustomMethod);

// The cast is unchecked, so the vector must hold tree nodes only, and i must be a valid index.
static KLCTop* node_at(ZSVector* v, int i) { return static_cast<KLCTop*>(v->_elementAtIndex(i)); }

// --- Construction and arguments ------------------------------------------------------

KLCCustomMethod* KLCCustomMethod::methodWithExtension(KLCExtension* extension, ZSString* name,
                                                      KLCType* returnType, bool flat) {
    KLCCustomMethod* m = gcAlloc<KLCCustomMethod>();
    m->initWithExtension(extension, name, returnType, flat);
    return m;
}

KLCCustomMethod* KLCCustomMethod::methodWithExtension(KLCExtension* extension, ZSCons* nameTypes,
                                                      KLCType* returnType, bool flat) {
    KLCCustomMethod* m = gcAlloc<KLCCustomMethod>();
    m->initWithExtension(extension, nameTypes, returnType, flat);
    return m;
}

// Looks at the top level of the tuple only. Elements that are not variables or have no name are
// passed over, and a null tuple simply finds nothing.
static KLCTop* return_var_named(KLCTuple* vars, ZSString* name) {
    for (int i = 0; vars && i < vars->length(); ++i) {
        KLCVariable* v = vars->elementAt(i)->asVariable();
        if (v && v->variableName() && v->variableName()->equal(name)) return v;
    }
    return nullptr;
}

KLCTop* KLCCustomMethod::argumentNamed(ZSString* name) {
    if (KLCTop* a = KLCMethod::argumentNamed(name)) return a;
    // Once there is a body, setBody has made the return values its locals, so they are no longer
    // offered as arguments. A declaration has no body, and its conditions can still find them
    // here.
    return body_ ? nullptr : return_var_named(return_vars_, name);
}

KLCTop* KLCCustomMethod::argumentNumbered(int number) {
    if (KLCTop* a = KLCMethod::argumentNumbered(number)) return a;
    // Return values are numbered after the ordinary arguments, so a number the base class does not
    // know may belong to one of them.
    return return_vars_ ? return_vars_->argumentNumbered(number) : nullptr;
}

// Unlike argumentNamed, this finds a named return value whether or not the method has a body. Real
// arguments still win over return values of the same name.
KLCTop* KLCCustomMethod::searchVariableNamed(ZSString* name) {
    if (KLCTop* a = KLCMethod::argumentNamed(name)) return a;
    return return_var_named(return_vars_, name);
}

// The unnamed return value of an element of a result type: a temporary
// argument, or, for a tuple element, a tuple of them (each flat element
// has a variable of its own, as C has no tuple type).
static KLCTop* return_temporary_for_type(KLCType* type) {
    KLCTypeTuple* tuple = type->asTypeTuple();
    if (!tuple) return KLCArgument::temporaryVariableWithType(type, argument_counter++);
    ZSLocal<KLCTuple> parts(KLCTuple::tuple());
    // Numbers are taken depth first. With argument_counter at 4, the type (int, (float, char))
    // gives temporaries numbered 4, 5 and 6, the last two inside a nested tuple.
    for (int i = 0; i < tuple->elementCount(); ++i)
        parts->addElement(return_temporary_for_type(tuple->elementAt(i)));
    parts->setType(tuple);
    return parts;
}

// Builds one entry for each top-level element of the result type. With argument_counter at 4 and a
// result (int, int) named x and y, first_return_arg becomes 4, x is numbered 4, y is 5, and the
// counter ends at 6. A void result or a wrong count of names leaves return_vars_ as it was.
void KLCCustomMethod::setReturnVariables(ZSVector* names) {
    KLCType* type = return_type_;
    if (type->tupleSingleElement() == basic_types[KLC_VOID]) return;
    KLCTypeTuple* tuple = type->asTypeTuple();
    int k = tuple ? tuple->elementCount() : 1;
    if (names && names->length() != k) {
        ::error("count mismatch in return value names");
        return;
    }
    first_return_arg = argument_counter;
    ZSLocal<KLCTuple> vars(KLCTuple::tuple());
    for (int i = 0; i < k; ++i) {
        KLCType* t = tuple ? tuple->elementAt(i) : type;
        ZSString* name = names ? static_cast<ZSString*>(names->_elementAtIndex(i)) : nullptr;
        // A return value with the name of an ordinary argument shares that argument's variable. It
        // still uses up a number, so the values after it keep their positions.
        KLCTop* existing = name ? KLCMethod::argumentNamed(name) : nullptr;
        if (existing) {
            vars->addElement(existing);
            ++argument_counter;
            continue;
        }
        if (!name) {
            vars->addElement(return_temporary_for_type(t));
            continue;
        }
        // A name stands for one C variable, while a tuple needs one for each flat element, so a
        // named value cannot have a tuple type. The return leaves return_vars_ untouched.
        if (t->asTypeTuple()) {
            ::error("attempt to declare `%@' with tuple type", name);
            return;
        }
        vars->addElement(KLCArgument::variableWithName(name, t, argument_counter));
        ++argument_counter;
    }
    vars->setType(type);
    return_vars_.set(this, vars);
    // This records that a vector of names was passed, even if its entries are all null.
    // lendNamesTo relies on it.
    named_returns = names != nullptr;
}

// The definition's return values, when it names them, are the declaration's:
// they are numbered alike, so the declaration's conditions find them.
void KLCCustomMethod::lendNamesTo(KLCMethod* declaration) {
    KLCMethod::lendNamesTo(declaration);
    KLCCustomMethod* other = zs_cast<KLCCustomMethod>(declaration);
    // A declaration that already has a body keeps its own return values, because setBody has made
    // them locals there.
    if (!other || !named_returns || !return_vars_ || other->body_) return;
    // The tuple is shared, not copied, so both methods refer to the same variable nodes.
    other->return_vars_.set(other, return_vars_);
    other->first_return_arg = first_return_arg;
    other->named_returns = 1;
}

// A one-element tuple is stored as its element. Passing null clears the value and retains nothing.
void KLCCustomMethod::setReturnValue(KLCTop* value) {
    if (value) value = value->tupleSingleElement();
    return_value_.set(this, value);
    if (!value) return;
    // The return value lives to the end of the body: no statement reuses
    // its temporaries.
    for (KLCCompound* b = klc_current_block(); b; b = b->containerBlock())
        klc_each_flat_element(value, [b](KLCTop* part) { b->retainTemporary(part); });
}

void KLCCustomMethod::setBody(KLCCompound* body) {
    // The body can be set once only: a second one would lack the extension pointers and return
    // variables that were added to the first.
    if (body_) VNK_CONSISTENCY_FAILURE();
    body_.set(this, body);
    // Named return values are locals of the body (zeroed, as the return
    // value is, where the body declares them).
    if (return_vars_)
        klc_each_flat_element(return_vars_, [this, body](KLCTop* v) {
            if (!KLCMethod::argumentNamed(v->asVariable()->variableName())) body->addVariable(v);
        });
}

bool KLCCustomMethod::volatileArguments() { return body_ && body_->encloses_catch; }

// The first request creates the label and later ones return the same one, so all return statements
// of the method share one target. haveReturnStatement tests whether it exists.
KLCLabel* KLCCustomMethod::setHaveReturnStatement() {
    if (!return_label_) return_label_.set(this, KLCLabel::label());
    return return_label_;
}

void KLCCustomMethod::setBreakValue(KLCTop*) { ::error("break not in loop"); }

// Records each extension once, compared by identity. With a body, it also declares the local _ep_
// pointer that compileExtensionPointerDefinitions assigns; without one, the extension is only
// recorded.
void KLCCustomMethod::declareExtensionPointer(KLCExtension* extension) {
    if (!declared_extension_pointers_) declared_extension_pointers_.set(this, ZSVector::vector());
    if (declared_extension_pointers_->_indexOfElementIdenticalTo(extension) >= 0) return;
    declared_extension_pointers_->addElement(extension);
    if (!body_) return;
    // This name must match the one built in compileExtensionPointerDefinitions, or the assignment
    // would refer to an undeclared variable.
    ZSString* name = vnk_format("_ep_%@", extension->outputName());
    KLCType* type = KLCForeignType::foreignTypeWithString(
        vnk_format("struct %@ *", extension->structure()->outputExtensionStructName()));
    body_->addVariable(KLCLocalVar::localWithName(name, type));
}

// Runs after the extensions in use have been declared, as only those recorded by then get their
// pointer set. Each offset is taken relative to the class that the method's extension belongs to.
void KLCCustomMethod::compileExtensionPointerDefinitions() {
    KLCTop* at = body_ ? static_cast<KLCTop*>(body_.get()) : this;
    // This is a C declaration, so it is emitted ahead of the assignments below.
    if (uses_thread_locals)
        klc_emit("%@char *_th_locals = pym_thread_get_local_data ();", at->nl());
    VNKMeta* meta = extension_->structure()->meta();
    for (int i = 0; declared_extension_pointers_ && i < declared_extension_pointers_->length();
         ++i) {
        KLCExtension* e =
            static_cast<KLCExtension*>(declared_extension_pointers_->_elementAtIndex(i));
        klc_emit("%@_ep_%@ = %@;", at->nl(), e->outputName(), e->outputOffsetFrom(meta));
    }
}

ZSVector* KLCCustomMethod::collectPreconditions() {
    return klc_meta(extension_->structure()->meta())->collectConditions(true, this);
}

ZSVector* KLCCustomMethod::collectPostconditions() {
    return klc_meta(extension_->structure()->meta())->collectConditions(false, this);
}

void KLCCustomMethod::resolveIdentifiers(KLCMeta* meta) {
    // Resolving may give back a different node, so the result replaces the stored condition.
    if (precondition_) precondition_.set(this, precondition_->resolveInContext(meta));
    if (postcondition_) postcondition_.set(this, postcondition_->resolveInContext(meta));
    KLCMethod::resolveIdentifiers(meta);
}

KLCCustomMethod* KLCCustomMethod::precompile() {
    if (declarationOutputp()) return this;
    // The flag is set before the work, so a nested or repeated request returns at once and the
    // selector is declared only once.
    setDeclarationOutputP(true);
    klc_selector(selector())->compileDeclaration();
    KLCMethod::precompile();
    return this;
}

// --- The C function ---------------------------------------------------------------------

void KLCCustomMethod::compile() {
    // Deferred methods and mere redeclarations produce no C function.
    if (deferredp() || redo() == KLC_REDECLARE) return;
    precompile();
    // Code emitted inside the body reads output_meta, for instance to find the super reference in
    // outputStartOfInvocation, so it must name this method's class before the body is compiled.
    KLCSaved<VNKMeta*> meta(output_meta, extension_->structure()->meta());
    KLCSaved<KLCMethod*> method(compiling_method, this);
    ZSLocal<ZSString> description(method_description(this, false));
    klc_emit("\n/* Start of %@.  */\n", description.get());
    compileDeclaration();
    klc_emit("\n");
    // A foreign method ends as a prototype; any other must have a body by now.
    if (foreign_) {
        klc_emit(";");
    } else {
        if (!body_) VNK_CONSISTENCY_FAILURE();
        body_->compile();
    }
    klc_emit("\n/* End of %@.  */\n\n", description.get());
}

// --- Invocations --------------------------------------------------------------------------

static KLCMeta* receiver_context(KLCInvocation* invocation, KLCMeta* relativeTo) {
    // Gives null when the receiver has no type or its type does not lead to a class. outputCast
    // then falls back on the current class.
    KLCType* t = invocation->receiver()->type();
    KLCTop* r = t ? t->actualSelf(relativeTo) : nullptr;
    return r ? r->asMeta() : nullptr;
}

// Writes the function pointer type for a call. A method taking one int and returning (int, float)
// gets a cast of the form int (*) (void *, selector, int, void *): the first flat result is the C
// return type and the float comes back through the last pointer. The list must agree with the
// arguments that resultOfInvocation writes.
ZSObject* KLCCustomMethod::outputCast(ZSObject* prefix, KLCTop* call) {
    KLCInvocation* invocation = static_cast<KLCInvocation*>(call);
    KLCMeta* here = klc_meta(current_meta);
    KLCMeta* ctx = receiver_context(invocation, here);
    ZSLocal<ZSMutableString> out(ZSMutableString::mutableString());
    if (prefix) formac(out.get(), "%@", prefix);
    KLCType* type = invocation->type();
    formac(out.get(), "%@ (*) (",
           static_cast<KLCTop*>(type->tupleFirstFlatElement())->outputTypeName());
    int k = implicitArguments();
    int n = arguments_->length();
    // An empty list is spelled void, because empty parentheses in C would leave the parameters
    // unspecified.
    if (k == 0 && n == 0) {
        formac(out.get(), "void)");
        return out;
    }
    bool empty = k == 0;
    if (!empty) formac(out.get(), "void *, selector");
    for (int i = k; i < n; ++i) {
        KLCType* t = argumentAt(i)->type();
        if (t == dynamic_type) {
            // The callee's prototype is variadic from its dynamic argument
            // on: the call must be too, or promoted arguments arrive wrong.
            formac(out.get(), "%s...)", empty ? "" : ", ");
            return out;
        }
        // An argument type may depend on the class of the receiver, so it is worked out against
        // the receiver before being written.
        KLCType* relative = static_cast<KLCType*>(t->actualSelf(ctx ? ctx : here));
        // Void arguments take no place in the C call; add_actual_args leaves them out too, which
        // keeps the two lists in step.
        if (relative == basic_types[KLC_VOID]) continue;
        formac(out.get(), "%s%@", empty ? "" : ", ", relative->outputCastName());
        empty = false;
    }
    // Starts at 1 because the first flat element is the C return value. Each other element is
    // passed as an address.
    for (int i = 1; i < type->flatElementCount(); ++i) {
        formac(out.get(), "%svoid *", empty ? "" : ", ");
        empty = false;
    }
    formac(out.get(), ")");
    return out;
}

// Writes the call up to and including the receiver and selector, leaving the argument list open.
// The callers append the remaining arguments and the closing parenthesis.
ZSMutableString* KLCCustomMethod::outputStartOfInvocation(KLCTop* call) {
    KLCInvocation* invocation = static_cast<KLCInvocation*>(call);
    ZSObject* recv = invocation->receiver()->result();
    // For dynamically typed methods the selector depends on the actual invocation, so it is asked
    // for with the call at hand.
    VNKSelector* sel =
        dynamicTyped() ? KLCDynamicType::selectorForInvocation(invocation, selector()) : selector();
    ZSString* name = sel->outputDefinitionName();
    ZSObject* cast = outputCast(nullptr, invocation);
    ZSMutableString* out = ZSMutableString::mutableString();
    // A super call searches the table of the superclass, found through the super reference, and
    // follows super_lookup_mode. Other calls follow lookup_mode. In both, the direct mode indexes
    // the table inline and the fallback calls a lookup function.
    if (KLCMeta* super = invocation->super()) {
        KLCMeta* m = receiver_context(invocation, klc_meta(output_meta));
        ZSString* sref = m->structure()->outputSuperReference(super->structure());
        if (super_lookup_mode == KLC_LOOKUP_DIRECT)
            // The super reference is declared as the class-side state, which
            // the class record begins with: its table is the record's.
            formac(out,
                   "((%@) (((struct pym_class *) %@)->mdt->b[%@.sel_id / "
                   "PYM_BUCKET_SIZE]->m[%@.sel_id "
                   "%% PYM_BUCKET_SIZE])) (",
                   cast, sref, name, name);
        else
            formac(out, "((%@) (pym_lookup_super (%s %@, &%@))) (", cast, "(struct pym_class *)",
                   sref, name);
    } else if (lookup_mode == KLC_LOOKUP_SEND) {
        // pym_send is itself cast to the method's type and called with the arguments, so no
        // separate lookup is written.
        formac(out, "((%@) pym_send) (", cast);
    } else if (lookup_mode == KLC_LOOKUP_DIRECT) {
        // The selector number is split into a bucket and a slot: if the bucket size were 32,
        // number 70 would be slot 6 of bucket 2. The doubled percent sign yields a single one in
        // the C text.
        formac(out,
               "((%@) ((struct pym_instance *) %@)->%s->mdt->b[%@.sel_id / "
               "PYM_BUCKET_SIZE]->m[%@.sel_id "
               "%% PYM_BUCKET_SIZE]) (",
               cast, recv, "isa", name, name);
    } else {
        formac(out, "((%@) (pym_lookup (%s %@, &%@))) (", cast, "(struct pym_instance *)", recv,
               name);
    }
    formac(out, "%@, &%@", recv, name);
    return out;
}

// Nested tuples are flattened, so (a, (b, c)) is written as ", a, b, c". The leading comma is
// right because the receiver and selector come first.
static void add_actual_args(KLCTop* argument, ZSMutableString* out) {
    if (ZSVector* elements = argument->tupleElements()) {
        for (int i = 0; i < elements->length(); ++i)
            add_actual_args(node_at(elements, i), out);
        return;
    }
    if (argument->type() == basic_types[KLC_VOID]) return;
    formac(out, ", %@", argument->result());
}

// Each flat element is passed by address, for the callee to store its result in.
static void add_actual_out_args(KLCTop* element, ZSMutableString* out) {
    if (ZSVector* elements = element->tupleElements()) {
        for (int i = 0; i < elements->length(); ++i)
            add_actual_out_args(node_at(elements, i), out);
        return;
    }
    formac(out, ", &%@", element->result());
}

// This form writes no out-arguments, so it suits results of at most one flat element. The overload
// taking a tuple serves the others.
ZSObject* KLCCustomMethod::resultOfInvocation(KLCTop* call) {
    ZSLocal<ZSMutableString> out(outputStartOfInvocation(call));
    ZSVector* arguments = call->invocationArguments();
    for (int i = 0; arguments && i < arguments->length(); ++i)
        add_actual_args(node_at(arguments, i), out);
    formac(out.get(), ")");
    return out;
}

// The out-arguments: every flat element of the target after the first.
static void add_out_args_after_first(KLCTop* target, bool& first, ZSMutableString* out) {
    // The flag is passed by reference through the recursion so that one element in the whole tree
    // is skipped. For the target ((a, b), c) the output is ", &b, &c", while a receives the C
    // return value.
    if (ZSVector* elements = target->tupleElements()) {
        for (int i = 0; i < elements->length(); ++i)
            add_out_args_after_first(node_at(elements, i), first, out);
        return;
    }
    if (first)
        first = false;
    else
        add_actual_out_args(target, out);
}

ZSObject* KLCCustomMethod::resultOfInvocation(KLCTop* call, KLCTop* tuple) {
    ZSLocal<ZSMutableString> out(outputStartOfInvocation(call));
    ZSVector* arguments = call->invocationArguments();
    for (int i = 0; arguments && i < arguments->length(); ++i)
        add_actual_args(node_at(arguments, i), out);
    bool first = true;
    add_out_args_after_first(tuple, first, out);
    formac(out.get(), ")");
    return out;
}

// Each reference field must be marked here, or the collector could free an object the method still
// uses.
void KLCCustomMethod::gcReference() {
    foreign_.mark();
    body_.mark();
    precondition_.mark();
    postcondition_.mark();
    declared_extension_pointers_.mark();
    referencing_args_.mark();
    return_value_.mark();
    return_vars_.mark();
    return_label_.mark();
    Super::gcReference();
}

// --- Contracts ------------------------------------------------------------------------------

namespace {
struct Contract {
    ZSVector* preconditions = nullptr;
    ZSVector* postconditions = nullptr;
    KLCCompound* old_values_block = nullptr;
    bool switches_declared = false;
};
Contract contract;

// The contract state refers to tree nodes between the prologue and the
// epilogue of one method: locked while held.
template <class T> void hold(T*& slot, T* value) {
    // The new value is locked before the old one is unlocked, so storing the same object again
    // cannot free it in between.
    if (value) value->gcLock();
    if (slot) slot->gcUnlock();
    slot = value;
}

KLCTop* boolean_switch(const char* name) {
    return KLCForeignExpr::foreignWithType(basic_types[KLC_BOOLEAN],
                                           ZSString::stringWithCString(name));
}

// cond1 OP cond2 OP ...: each later condition on the left of the ones before.
KLCTop* joined(ZSVector* conditions, int op) {
    KLCTop* joined = node_at(conditions, 0);
    for (int i = 1; i < conditions->length(); ++i)
        joined =
            make_binary_operator_invocation(operator_names[op], node_at(conditions, i), joined);
    return joined;
}

// if (switch && !(conditions)) self failed: cmd;
void emit_contract_test(KLCCustomMethod* method, const char* flag, ZSVector* conditions, int op,
                        const char* failed) {
    ZSLocal<KLCTop> all(joined(conditions, op));
    ZSLocal<KLCTop> test(make_binary_operator_invocation(
        operator_names[KLC_OP_LAND], boolean_switch(flag),
        make_unary_operator_invocation(operator_names[KLC_OP_LNOT], all)));
    // Both names are looked up in the base class, which knows only real arguments, so a return
    // value cannot stand in for self or cmd.
    ZSLocal<KLCTop> call(make_one_part_invocation(
        method->KLCMethod::argumentNamed(unique_identifier("self")), unique_identifier(failed),
        method->KLCMethod::argumentNamed(unique_identifier("cmd"))));
    elaborate_statement(KLCCondExpr::iteWithCondition(test, call, nullptr));
}
} // namespace

// Also forgets that the switches were declared, so the next prologue with conditions writes their
// extern declarations again.
void klc_reset_contracts() {
    hold(contract.preconditions, static_cast<ZSVector*>(nullptr));
    hold(contract.postconditions, static_cast<ZSVector*>(nullptr));
    hold(contract.old_values_block, static_cast<KLCCompound*>(nullptr));
    contract.switches_declared = false;
}

static bool empty(ZSVector* v) { return !v || !v->length(); }

// Called before the body's statements are elaborated. It tests the preconditions, then rewrites
// the postconditions so that their old values are read from temporaries filled here, on entry. The
// lists stay held until the epilogue.
void emit_contract_prologue(KLCCustomMethod* method) {
    if (!precondition_checks && !postcondition_checks) return;
    hold(contract.preconditions, method->collectPreconditions());
    hold(contract.postconditions, method->collectPostconditions());
    if (empty(contract.preconditions) && empty(contract.postconditions)) return;
    // The extern declarations are written once, until klc_reset_contracts clears the flag.
    if (!contract.switches_declared) {
        contract.switches_declared = true;
        klc_emit("extern kal_byte c_kal_Runtime_preconditions_enabled;\n"
                 "extern kal_byte c_kal_Runtime_postconditions_enabled;\n");
    }
    // Preconditions are joined with "or", so one that holds is enough; the postconditions in the
    // epilogue are joined with "and", so all must hold.
    if (precondition_checks && !empty(contract.preconditions))
        emit_contract_test(method, "c_kal_Runtime_preconditions_enabled", contract.preconditions,
                           KLC_OP_LOR, "preconditionFailed");
    if (postcondition_checks && !empty(contract.postconditions)) {
        ZSVector* post = contract.postconditions;
        for (int i = 0; i < post->length(); ++i) {
            KLCTop* c = node_at(post, i)->oldsEliminated();
            // The vector is about to refer to a new node, so the collector is told first.
            zs_barrier(post, c);
            post->_replaceElementAtIndex(i, c);
        }
        // A block exists only if capture_old_value ran. It made itself the current compound, so
        // the enclosing one is put back before the captures are emitted.
        if (KLCCompound* captures = contract.old_values_block) {
            current_compound = captures->container();
            // If the enclosing container is the method itself there is no compound to return to,
            // and null stands for that.
            if (klc_container_method(current_compound)) current_compound = nullptr;
            ZSLocal<KLCTop> test(KLCCondExpr::iteWithCondition(
                boolean_switch("c_kal_Runtime_postconditions_enabled"), captures, nullptr));
            // The slot is emptied so that the next method opens a block of its own; the test made
            // above still refers to the captures.
            hold(contract.old_values_block, static_cast<KLCCompound*>(nullptr));
            elaborate_statement(test);
        }
    }
}

// Must follow the prologue, which has replaced the old values in the postconditions. It releases
// the lists even when no test is written.
void emit_contract_epilogue(KLCCustomMethod* method) {
    if (postcondition_checks && !empty(contract.postconditions))
        emit_contract_test(method, "c_kal_Runtime_postconditions_enabled", contract.postconditions,
                           KLC_OP_LAND, "postconditionFailed");
    hold(contract.preconditions, static_cast<ZSVector*>(nullptr));
    hold(contract.postconditions, static_cast<ZSVector*>(nullptr));
}

// The first call opens a block and makes it current, and later calls for the same method add to
// it. The expression is evaluated there and copied to a temporary, which the postcondition then
// reads in place of the expression.
KLCTop* capture_old_value(KLCTop* expr) {
    if (!contract.old_values_block) {
        hold(contract.old_values_block, KLCCompound::compoundWithContainer(current_compound));
        current_compound = contract.old_values_block;
    }
    KLCCompound* captures = contract.old_values_block;
    KLCTop* value = elaborate_statement(expr);
    captures->setValue(value);
    ZSLocal<KLCTop> temporary(temporary_for_type(value->type(), false));
    // The switch may be set during the call: the test at the exit then reads
    // a value that was never captured.
    klc_each_flat_element(temporary, [](KLCTop* part) {
        if (KLCLocalVar* local = zs_cast<KLCLocalVar>(part)) local->setStartsZero();
    });
    add_typed_assignment(temporary, value);
    return temporary;
}
