// The builders of method bodies: the grammar's actions hand their pieces
// here, and these make the tree's nodes, keep current_compound on the block
// that receives statements, and lower each complete statement into it.
#include "compiler/frontend/bodies.h"

#include "compiler/frontend/frontend.h"
#include "compiler/tree/assignments.h"
#include "compiler/tree/conditions.h"
#include "compiler/tree/extensions.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/literals.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/methods.h"
#include "compiler/tree/statements.h"
#include "compiler/tree/tuples.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKMeta.h"
#include "unitinfo/diagnostics.h"
#include "unitinfo/startup.h"

namespace {

// The result is null when the method is not a custom one, so the functions below test it and then
// do nothing or return null.
KLCCustomMethod* custom(KLCMethod* m) { return zs_cast<KLCCustomMethod>(m); }
KLCCompound* block(KLCTop* b) { return zs_cast<KLCCompound>(b); }
// The class that expressions are resolved in, or null when none is being compiled.
KLCMeta* context() { return current_meta ? klc_meta(current_meta) : nullptr; }

} // namespace

// --- Methods -------------------------------------------------------------------

KLCMethod* fe_new_method(ZSString* name, ZSCons* parts, KLCType* returnType) {
    // A method is named either by a single name or by a list of parts; the parts win when both are
    // given. Without a current extension there is nothing to attach the method to, and the caller
    // gets null.
    if (!current_extension) return nullptr;
    KLCExtension* ext = klc_extension(current_extension);
    if (!parts) return name ? KLCCustomMethod::methodWithExtension(ext, name, returnType) : nullptr;
    // Every part needs something after its head. The whole list is checked before a method is
    // made, so a malformed one leaves no half-built method behind.
    for (ZSCons* c = parts; c; c = static_cast<ZSCons*>(c->cdr.get()))
        if (!static_cast<ZSCons*>(c->car.get())->cdr.get()) return nullptr;
    return KLCCustomMethod::methodWithExtension(ext, parts, returnType);
}

void fe_set_return_variables(KLCMethod* method, ZSObject* names) {
    if (KLCCustomMethod* m = custom(method)) m->setReturnVariables(zs_cast<ZSVector>(names));
}

void fe_set_condition(KLCMethod* method, bool pre, KLCTop* condition) {
    KLCCustomMethod* m = custom(method);
    if (!m) return;
    if (pre)
        m->setPrecondition(condition);
    else
        m->setPostcondition(condition);
}

ZSObject* fe_method_foreign(KLCMethod* method) {
    KLCCustomMethod* m = custom(method);
    return m ? m->foreign() : nullptr;
}

void fe_set_method_foreign(KLCMethod* method, ZSObject* foreign) {
    if (KLCCustomMethod* m = custom(method)) m->setForeign(foreign);
}

void fe_begin_body(KLCMethod* method) {
    KLCCustomMethod* m = custom(method);
    if (!m) return;
    // Opened first, with no block current, so that this block becomes the method's body and
    // receives what the prologue emits.
    push_compound();
    KLCType* type = m->returnType();
    // A void method gets no return value. Otherwise the named return variables serve as it, or
    // make_return is called for its side effect of giving the method a temporary to hold the
    // result. It works on current_method, which must therefore be this method.
    if (type && type->tupleSingleElement() != basic_types[KLC_VOID]) {
        if (m->returnVariables())
            m->setReturnValue(m->returnVariables());
        else
            make_return(0, default_value_for_type(type));
    }
    emit_contract_prologue(m);
}

void fe_end_body(KLCMethod* method) {
    KLCCustomMethod* m = custom(method);
    if (!m) return;
    // make_return calls setHaveReturnStatement for its effect on the method; here its result is
    // wanted too, as a statement placed at the end of the body. The epilogue follows it, and both
    // must go in before the block is popped.
    if (m->haveReturnStatement()) add_statement(m->setHaveReturnStatement());
    emit_contract_epilogue(m);
    pop_compound();
}

void fe_compile_method(KLCMethod* method) {
    if (method) method->compile();
}

// --- Blocks and statements -------------------------------------------------------

KLCTop* push_compound() {
    // The outermost block hangs on the method, an inner one on the block around it. With neither
    // there is nowhere to put a block, and null comes back.
    KLCTop* container = current_compound ? current_compound : current_method;
    if (!container) return current_compound;
    KLCCompound* b = KLCCompound::compoundWithContainer(container);
    // Just the outermost block can become the body, and a body already set is kept.
    if (!current_compound)
        if (KLCCustomMethod* m = custom(current_method))
            if (!m->body()) m->setBody(b);
    current_compound = b;
    return current_compound;
}

KLCTop* pop_compound() {
    // The container of the outermost block is the method, which the cast turns into null; popping
    // the body thus leaves no current block, the state push_compound tests for.
    KLCCompound* b = block(current_compound);
    KLCTop* container = b ? b->container() : nullptr;
    current_compound = block(container);
    return current_compound;
}

// Ends a statement: the block takes its value, and then the temporaries it needed can be released
// for the next one. A null value leaves the block untouched.
void fe_statement_done(KLCTop* value) {
    KLCCompound* b = block(current_compound);
    if (!b || !value) return;
    b->setValue(value);
    b->releaseTemporaryVariables();
}

// Without an initial value the type's default is assigned, so a local is never left unset. The
// value is resolved against the declared type and elaborated before the assignment, and the
// temporaries go last because the assignment may read them.
void declare_local_with_init(KLCTop* variable, KLCType* type, KLCTop* value) {
    KLCCompound* b = block(current_compound);
    if (!b || !variable) return;
    add_variable_to_compound(variable);
    ZSLocal<KLCTop> init(value ? value : default_value_for_type(type));
    ZSLocal<KLCTop> typed(resolve_expression_type(init, klc_list(type), nullptr, context()));
    if (typed) typed = typed->elaborate();
    add_typed_assignment(variable, typed);
    b->releaseTemporaryVariables();
}

KLCTop* declare_local_variable(ZSString* name, KLCType* type, KLCTop* value) {
    if (!type) return nullptr;
    // A local is one C variable: a name cannot stand for several values.
    if (KLCTypeTuple* t = type->asTypeTuple())
        if (t->elementCount() == 1) type = t->elementAt(0);
    // A tuple of one element was unwrapped above, so what arrives here has none or several. The
    // error is reported inside a block; elsewhere the caller just gets null.
    if (type->asTypeTuple()) {
        if (block(current_compound)) error("attempt to declare `%@' with tuple type", name);
        return nullptr;
    }
    ZSLocal<KLCLocalVar> variable(KLCLocalVar::localWithName(name, type));
    declare_local_with_init(variable, type, value);
    return variable;
}

// Kind 0 sets the return value and lets the method run on; kind 1 also leaves the method. The
// result is a node for the caller to place, or null without a custom method or a value.
KLCTop* make_return(int kind, KLCTop* value) {
    KLCCustomMethod* m = custom(current_method);
    if (!m || !value) return nullptr;
    KLCType* type = m->returnType();
    // In a void method a return still carries its expression, with void_expression as the target.
    // Merely setting the value draws a warning and leaves the plain expression as the statement.
    if (type->tupleSingleElement() == basic_types[KLC_VOID]) {
        if (kind == 1) {
            m->setHaveReturnStatement();
            return KLCReturn::returnWithLhs(void_expression, value);
        }
        warning("setting void return value has no effect");
        return value;
    }
    KLCTop* result = m->returnValue();
    // A return without an expression in a method that has a type gives back what the return value
    // holds at that point. If there is none yet, a temporary is made and given the type's default
    // first, so that nothing unset is returned.
    if (value == void_expression) {
        if (!result) {
            result = temporary_for_type(type, false);
            m->setReturnValue(result);
            add_typed_assignment(result, default_value_for_type(type));
        }
        value = result;
    } else if (!result) {
        // The first return makes the temporary; later ones find it through returnValue and assign
        // the same variable.
        result = temporary_for_type(type, false);
        m->setReturnValue(result);
    }
    if (kind == 0) return KLCAssignment::assignmentWithLhs(result, value);
    m->setHaveReturnStatement();
    return KLCReturn::returnWithLhs(result, value);
}

// --- Control ---------------------------------------------------------------------

KLCTop* fe_new_conditional() { return KLCCondExpr::iteWithCondition(nullptr, nullptr, nullptr); }

// Fills in the node from fe_new_conditional as the parts are parsed: 0 is the condition, which
// also gives the node its location, 1 the then part, and other values the else part.
void fe_conditional_part(KLCTop* conditional, int which, KLCTop* part) {
    KLCCondExpr* c = zs_cast<KLCCondExpr>(conditional);
    if (!c) return;
    if (which == 0) {
        c->getLocationFrom(part);
        c->setIf(part);
    } else if (which == 1) {
        // An empty then part, "if (c) ();", does nothing, as "();" alone.
        c->setThen(part ? part : void_expression);
    } else {
        c->setElse(part);
    }
}

// A loop is itself a block and becomes the current one, so the statements that follow land in it
// until fe_leave_block closes it.
KLCTop* fe_new_loop() {
    if (!current_compound) return nullptr;
    current_compound = KLCLoop::loopWithContainer(current_compound);
    return current_compound;
}

void fe_loop_condition(KLCTop* loop, KLCTop* condition, bool atEnd) {
    if (KLCLoop* l = zs_cast<KLCLoop>(loop)) l->setCondition(condition, atEnd);
}

void fe_loop_end(KLCTop* loop) {
    if (KLCLoop* l = zs_cast<KLCLoop>(loop)) l->startLoopEnd();
}

KLCTop* fe_leave_block(KLCTop* b) {
    if (!block(b)) return current_compound;
    // Made current before the pop, so that the result is the container of b even if a block inside
    // it was still open.
    current_compound = b;
    return pop_compound();
}

// A null value keeps the one the block has.
void fe_set_block_value(KLCTop* b, KLCTop* value) {
    if (KLCCompound* c = block(b))
        if (value) c->setValue(value);
}

// A break takes its value when it is made; a continue is made bare and has the value stored in it
// afterwards.
KLCTop* fe_jump(bool isBreak, KLCTop* value) {
    if (isBreak) return value ? KLCBreak::jumpStatementWithValue(value) : KLCBreak::jumpStatement();
    KLCContinue* c = KLCContinue::jumpStatement();
    if (value) c->value_.set(c, value);
    return c;
}

// --- Expressions -----------------------------------------------------------------

KLCTop* fe_assignment(KLCTop* lhs, KLCTop* rhs) {
    // A missing operand yields the shared error node instead of null, so the expression around it
    // can still be built.
    if (!lhs || !rhs) return KLCError::sharedError();
    return KLCAssignment::assignmentWithLhs(lhs, rhs);
}

KLCTop* fe_modify(KLCTop* lhs, KLCTop* rhs, int op, bool post) {
    if (!lhs || !current_meta) return KLCError::sharedError();
    // Increments come without a right-hand side and change the variable by 1: i++ arrives with rhs
    // null and post true.
    ZSLocal<KLCTop> one(rhs ? rhs : KLCNumberCST::numberWithNumber(zs_small_integers[1]));
    return KLCModAssign::assignmentWithLhs(lhs, one, op, post);
}

KLCTop* fe_old(KLCTop* expr) { return expr ? KLCOld::with(expr) : nullptr; }

KLCTop* fe_ite(KLCTop* condition, KLCTop* thenPart, KLCTop* elsePart) {
    return KLCCondExpr::iteWithCondition(condition, thenPart, elsePart);
}

KLCTop* fe_cast(KLCTop* expr, KLCType* type) { return KLCCast::castWithExpr(expr, type); }

KLCTop* fe_self_argument() {
    return current_method ? current_method->argumentNamed(unique_identifier("self")) : nullptr;
}

// Looks from the inside out: the current block, or the method when no block is open, and then the
// class. A local or argument therefore hides a class entity of the same name.
KLCTop* fe_identifier(ZSString* name) {
    KLCTop* variable = nullptr;
    if (KLCCompound* b = block(current_compound))
        variable = b->searchVariableNamed(name);
    else if (KLCCustomMethod* m = custom(current_method))
        variable = m->searchVariableNamed(name);
    else if (current_method)
        variable = current_method->searchVariableNamed(name);
    if (variable && current_method && current_method->variadicArgument(variable)) {
        error("argument `%@' lies in the variable part of the argument list (from a dynamic "
              "argument on)",
              name);
        return KLCError::sharedError();
    }
    if (variable) return KLCVarRef::referenceToVariable(variable);
    if (current_meta)
        if (KLCTop* e = klc_meta(current_meta)->searchEntityNamed(name, true, true, true, true))
            return e;
    // When no C is being written, an unknown name is no error and stays a bare identifier node.
    if (!c_output) return KLCIdentifier::identifierWithName(name);
    error("undeclared variable `%@'", name);
    if (!current_compound) return nullptr;
    KLCType* type = klc_meta(vnk_top_instance);
    // After the error the name is declared in the current block, so later uses of it there are
    // found and not reported again.
    KLCLocalVar* local = KLCLocalVar::localWithName(name, type);
    note("inventing `%@ %@'", type_description(type), name);
    add_variable_to_compound(local);
    return local;
}

KLCTop* fe_tuple(KLCTop* first) { return KLCTuple::tuple()->addElement(first); }

KLCTop* fe_tuple_append(KLCTop* tuple, KLCTop* element) {
    KLCTuple* t = zs_cast<KLCTuple>(tuple);
    return t ? t->addElement(element) : tuple;
}

// Parentheses around one expression parse as a tuple of one: (x) becomes x here, while (x, y) and
// the empty tuple stay tuples.
KLCTop* fe_tuple_value(KLCTop* tuple) {
    KLCTuple* t = zs_cast<KLCTuple>(tuple);
    if (!t) return tuple;
    ZSVector* elements = t->elements();
    return elements->length() == 1 ? static_cast<KLCTop*>(elements->_elementAtIndex(0)) : t;
}

// Turns the parsed list into a vector in the same order, the form fe_set_return_variables expects.
ZSObject* fe_name_tuple(ZSCons* names) {
    ZSLocal<ZSVector> v(ZSVector::vector());
    for (ZSCons* c = names; c; c = static_cast<ZSCons*>(c->cdr.get()))
        v->addElement(c->car.get());
    return v.get();
}

// --- Condition handling --------------------------------------------------------------

KLCTop* fe_catch_start(ZSCons* tags) {
    if (!current_compound) return nullptr;
    ZSLocal<KLCTop> tag(nullptr);
    // No list at all means a catch without a tag. An empty or surplus element is reported, and
    // parsing goes on with the error node or with the first element.
    if (tags) {
        if (tags->cdr.get()) error("too many elements in catch tag");
        tag = static_cast<KLCTop*>(tags->car.get());
        if (!tag) {
            error("missing expression");
            tag = KLCError::sharedError();
        }
        // An error node was already reported and is not resolved again. Other tags must fit a
        // reference type, and are elaborated while the outer block is still current, before the
        // catch is opened.
        if (!tag->isError()) {
            tag = resolve_expression_type(tag, klc_list(any_reference_type), nullptr, context());
            if (tag) tag = tag->elaborate();
        }
    }
    current_compound = KLCCatch::catchWithTag(tag, current_compound);
    return current_compound;
}

KLCTop* fe_bind_start() {
    // Opens a block around the whole construct to hold the variable condition, which the handlers
    // can then name. fe_bind_handlers nests the bind block in it, and fe_bind_end closes both.
    if (!push_compound()) return nullptr;
    // Loaded first: declaring the variable writes the class's structure,
    // which needs its supers.
    if (condition_type && !condition_type->declaredp() && !condition_type->definedp())
        load_meta_fully(condition_type->structure());
    add_variable_to_compound(
        KLCArgument::variableWithName(unique_identifier("condition"), condition_type, 0));
    return current_compound;
}

KLCTop* fe_bind_handlers(ZSCons* handlers) {
    if (!current_compound) return nullptr;
    KLCBind* bind = KLCBind::bindWithContainer(current_compound);
    bind->setHandlers(handlers);
    current_compound = bind;
    return bind;
}

KLCTop* fe_bind_end(KLCTop* bind, KLCTop* body) {
    KLCBind* b = zs_cast<KLCBind>(bind);
    if (!b) return KLCError::sharedError();
    // Works outwards: the body becomes the value of the bind, leaving the bind makes the outer
    // block current, and the bind becomes that block's value. The outer block is returned as the
    // finished statement, since it declares condition.
    fe_set_block_value(b, elaborate_statement(body));
    KLCTop* outer = fe_leave_block(b);
    fe_set_block_value(outer, elaborate_statement(b));
    fe_leave_block(outer);
    return outer;
}

KLCTop* fe_unwind_start(ZSCons* protection) {
    if (!current_compound) return nullptr;
    KLCTop* first = protection ? static_cast<KLCTop*>(protection->car.get()) : nullptr;
    if (protection && protection->cdr.get()) error("too many elements in unwind protection");
    // The protection gets a block of its own, popped before the unwind is made, so that guard and
    // unwind both lie directly in the surrounding block. The local reference holds the guard in
    // between.
    ZSLocal<KLCCompound> guard(block(push_compound()));
    fe_set_block_value(guard, elaborate_statement(first));
    pop_compound();
    current_compound = KLCUnwind::unwindWithProtection(guard, current_compound);
    return current_compound;
}

KLCTop* fe_unwind_end(KLCTop* unwind, KLCTop* body) {
    KLCUnwind* u = zs_cast<KLCUnwind>(unwind);
    if (!u) return KLCError::sharedError();
    // Here one block is closed, not two as in fe_bind_end, because the guard was popped at the
    // start; the unwind itself is the statement.
    fe_set_block_value(u, elaborate_statement(body));
    fe_leave_block(u);
    return u;
}
