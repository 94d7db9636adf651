/*
 * Writes the C for three kinds of block: one that installs handlers for conditions, one that a
 * setjmp can return to, and one whose protection runs on leaving. Each fills a record and
 * registers it when the block starts, and unwinds it when the block ends; compileCondition is
 * called for both ends, told apart by its flag. A jump that leaves the block early uses
 * compileExit for the same undoing. The names of a record are worked out anew in each of these
 * calls, so the nesting of the blocks must not change in between.
 */
#include "compiler/tree/conditions.h"

#include "compiler/tree/construction.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/metas.h"
#include "compiler/tree/tuples.h"
#include "compiler/tree/types.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "unitinfo/VNKSelector.h"
#include "unitinfo/utilities.h"

ZS_DEFINE_CLASS(KLCBind);
ZS_DEFINE_CLASS(KLCCatch);
ZS_DEFINE_CLASS(KLCUnwind);

static KLCTop* node_at(ZSVector* v, int i) { return static_cast<KLCTop*>(v->_elementAtIndex(i)); }

namespace {
ZSCons* bind_handler_types = nullptr;
// The value types of the catches precompiled so far, each once; klc_dump_catch_argument_types
// writes them out.
ZSVector* catch_argument_types = nullptr;

// The type wanted of each handler, a pair of a condition class and any reference. It is built on
// first use, when both types must exist, and locked because only a static pointer holds it.
ZSCons* handler_types() {
    if (!bind_handler_types) {
        bind_handler_types = klc_list(
            KLCTypeTuple::typeTupleWithElements({condition_class_type, any_reference_type}));
        bind_handler_types->gcLock();
    }
    return bind_handler_types;
}

// The blocks around a catch, out to the function it is written in, keep
// their locals in memory across the catch's setjmp.
void mark_enclosing(KLCCompound* block) {
    // The flag is set before the test, so the outermost block of the function is marked too.
    // Blocks beyond it belong to another function and are left alone.
    for (KLCCompound* b = block; b; b = b->containerBlock()) {
        b->encloses_catch = 1;
        if (b->nested_function) break;
    }
}
} // namespace

// The names of a block's record and nested function: a block inside
// another of its kind in the same function gets names of its own ("_1",
// "_2"...), so that a jump out of both reaches the outer record too.
template <class T> static ZSString* own_name(T* block, const char* name) {
    // Counts the enclosing blocks of the same kind; others in between do not count. The outermost
    // bind gets "_bind_info", a bind inside it "_bind_info_1" and one inside that "_bind_info_2".
    int depth = 0;
    for (KLCCompound* b = block->containerBlock(); b; b = b->containerBlock())
        if (zs_cast<T>(b)) ++depth;
    return depth ? vnk_format("%s_%d", name, depth) : ZSString::stringWithCString(name);
}

ZSVector* klc_catch_argument_types() { return vnk_locked(catch_argument_types, ZSVector::vector); }

void klc_reset_conditions() {
    vnk_forget(catch_argument_types);
    // The lock must be released before the pointer is dropped, as the list could not be reached
    // afterwards. The next use builds a new one.
    if (bind_handler_types) bind_handler_types->gcUnlock();
    bind_handler_types = nullptr;
}

void klc_dump_catch_argument_types(ZSObject* stream) {
    // Without a catch no entry is written at all, not even an empty one.
    if (!catch_argument_types || !catch_argument_types->length()) return;
    klc_write(stream, "\n(argument-types");
    for (int i = 0; i < catch_argument_types->length(); ++i)
        klc_write(stream, "\n %#",
                  static_cast<VNKSelArgTypes*>(catch_argument_types->_elementAtIndex(i))->args());
    klc_write(stream, ")");
}

// --- Bind ------------------------------------------------------------------------------

KLCBind* KLCBind::bindWithContainer(KLCTop* container) {
    KLCBind* b = gcAlloc<KLCBind>();
    b->initWithContainer(container);
    b->handlers_.set(b, ZSVector::vector());
    return b;
}

void KLCBind::setHandlers(ZSCons* list) {
    // Starts from an empty vector, so a second call replaces the handlers instead of adding to
    // them.
    handlers_.set(this, ZSVector::vector());
    // The error expression stands for a list that failed to parse; the bind then has no handlers,
    // and no warning is added.
    if (list && static_cast<ZSObject*>(list) == shared_error_expression) return;
    if (!list) ::warning("no handlers in bind");
    KLCMeta* here = klc_meta(current_meta);
    for (ZSCons* c = list; c; c = static_cast<ZSCons*>(c->cdr.get())) {
        KLCTop* handler = static_cast<KLCTop*>(c->car.get());
        // An empty pair of parentheses reads as null: no handler there.
        if (!handler) {
            ::error("missing expression");
            continue;
        }
        resolve_expression_type(handler, handler_types(), nullptr, here);
        ZSVector* parts = handler->tupleElements();
        // A handler that is not a typed pair is left out. The indices in the generated code count
        // only the handlers kept here.
        if (!parts || parts->length() != 2 || !handler->type()) continue;
        // The class is elaborated while the surrounding block is still current, because it is
        // evaluated when the bind is entered and not when the handler runs.
        ZSLocal<KLCTop> cls(node_at(parts, 0)->elaborate());
        // The handler's own statements go into the handler's function.
        ZSLocal<KLCCompound> body(KLCCompound::compoundWithContainer(this));
        body->nested_function = 1;
        {
            // Redirects added statements into the handler's body until the end of this scope,
            // which restores the former block.
            KLCSaved<KLCTop*> current(current_compound, body.get());
            KLCTop* v = node_at(parts, 1)->elaborate();
            // A handler written as a block is part of the handler's function.
            if (KLCCompound* block = zs_cast<KLCCompound>(v)) block->nested_function = 1;
            add_statement(v);
            // The value of the handler's expression becomes what the generated function returns.
            body->setValue(v->value());
        }
        // The car is the class and the cdr the body; compileCondition relies on this layout.
        handlers_->addElement(ZSCons::cons(cls, body));
    }
}

KLCTop* KLCBind::precompile() {
    condition_type->precompile();
    return KLCCompound::precompile();
}

// At the start it emits one nested function with a case for each handler, then the record. Case i
// and classes[i] come from the same element of handlers_, so both loops must run in the same
// order.
void KLCBind::compileCondition(bool epilogue) {
    ZSLocal<ZSString> info(own_name(this, "_bind_info"));
    if (epilogue) {
        klc_emit("%@/* BEGIN END OF BIND  */", nl());
        klc_emit("%@pym_unwind (&%@->c);", nl(), info.get());
        klc_emit("%@/* FINISH END OF BIND  */", nl());
        return;
    }
    ZSLocal<ZSString> handler(own_name(this, "_handler"));
    ZSLocal<ZSString> space(own_name(this, "_bind_space"));
    int n = handlers_->length();
    klc_emit("%@/* BEGIN START OF BIND  */", nl());
    klc_emit("%@void *%@%@ (int _i, void *condition)%@{", nl(), nl(), handler.get(), nl());
    ++indent_level;
    klc_emit("%@switch (_i)%@{", nl(), nl());
    ++indent_level;
    for (int i = 0; i < n; ++i) {
        --indent_level;
        klc_emit("%@case %d:", nl(), i);
        ++indent_level;
        // The body is emitted one function level deeper; the count is restored at the end of each
        // round.
        KLCSaved<int> nested(klc_nested_functions, klc_nested_functions + 1);
        static_cast<KLCCompound*>(static_cast<ZSCons*>(handlers_->_elementAtIndex(i))->cdr.get())
            ->compileReturningValue();
    }
    --indent_level;
    klc_emit("%@default:", nl());
    ++indent_level;
    // Reached only with an index outside 0 to n - 1.
    klc_emit("%@abort ();%@return 0;", nl(), nl());
    --indent_level;
    klc_emit("%@}", nl());
    --indent_level;
    klc_emit("%@}", nl());
    // Space of the block's own: a bind in a loop does not grow the stack.
    klc_emit("%@char %@[sizeof (struct pym_bind) + %d * sizeof (void *)] __attribute__ "
             "((aligned));",
             nl(), space.get(), n);
    // The array above has room for the record and n class pointers after it: with two handlers,
    // the size of the struct plus two pointers.
    klc_emit("%@struct pym_bind *%@ = (struct pym_bind *) %@;", nl(), info.get(), space.get());
    klc_emit("%@%@->c.kind = PYM_CONDITION_KIND_BIND;%@%@->num = %d;%@%@->handler = %@;", nl(),
             info.get(), nl(), info.get(), n, nl(), info.get(), handler.get());
    for (int i = 0; i < n; ++i) {
        KLCTop* cls =
            static_cast<KLCTop*>(static_cast<ZSCons*>(handlers_->_elementAtIndex(i))->car.get());
        // The classes are evaluated on entry to the block, before the record is registered.
        cls->compile();
        klc_emit("%@%@->classes[%d] = %@;", nl(), info.get(), i, cls->result());
    }
    // Registration comes last, since the runtime may use the record from then on and all its
    // fields must be filled.
    klc_emit("%@pym_register (&%@->c);", nl(), info.get());
    klc_emit("%@/* FINISH START OF BIND  */", nl());
}

void KLCBind::compileExit() {
    klc_emit("%@pym_unwind (&%@->c);", nl(), own_name(this, "_bind_info"));
}

void KLCBind::gcReference() {
    handlers_.mark();
    Super::gcReference();
}

// --- Catch -------------------------------------------------------------------------------

KLCCatch* KLCCatch::catchWithTag(KLCTop* tag, KLCTop* container) {
    KLCCatch* c = gcAlloc<KLCCatch>();
    c->initWithContainer(container);
    c->tag_.set(c, tag);
    return c;
}

// Both precompile and compileCondition build the argument types from this text. They must get the
// same one, since the first declares the descriptor whose address the second stores.
ZSString* KLCCatch::valueLetters() {
    KLCTop* r = result_;
    KLCType* t = r && r != void_expression ? r->type() : nullptr;
    return t && t != basic_types[KLC_VOID] ? t->frobnicatedName() : ZSString::stringWithCString("");
}

// Counts the elements of nested tuples singly; a missing result or the void expression counts as
// 0.
static int value_count(KLCTop* result) {
    return result && result != void_expression ? result->flatElementCount() : 0;
}

KLCTop* KLCCatch::precompile() {
    // compileCondition fills at most values[0], so there is no place for a second value.
    if (value_count(result_) > 1) error_at(this, "a catch cannot receive a tuple value");
    VNKSelArgTypes* types = VNKSelArgTypes::argumentTypesWithString(valueLetters());
    ZSVector* used = klc_catch_argument_types();
    // Compared by identity, so a type used by several catches is listed once.
    if (used->_indexOfElementIdenticalTo(types) < 0) used->addElement(types);
    klc_emit("%@extern struct pymd_selector_args %@;", nl(), types->outputDefinitionName());
    tag_.set(this, tag_->precompile());
    // The record will hold a pointer to this variable.
    if (value_count(result_) == 1) klc_note_address_taken(result_);
    // Starts at the container, as it is the blocks around the catch whose locals must survive the
    // jump back.
    mark_enclosing(containerBlock());
    return KLCCompound::precompile();
}

// The start opens a brace and leaves the indentation raised; the call for the end closes both, so
// the two calls must come in pairs around the body.
void KLCCatch::compileCondition(bool epilogue) {
    ZSLocal<ZSString> info(own_name(this, "_catch_info"));
    if (epilogue) {
        klc_emit("%@/* BEGIN END OF CATCH  */", nl());
        klc_emit("%@pym_unwind (&%@->c);", nl(), info.get());
        --indent_level;
        klc_emit("%@}", nl());
        klc_emit("%@/* FINISH END OF CATCH  */", nl());
        return;
    }
    ZSLocal<ZSString> buf(own_name(this, "_catch_buf"));
    ZSLocal<ZSString> space(own_name(this, "_catch_space"));
    int n = value_count(result_);
    // The first return of setjmp is 0 and runs the body. A jump back returns nonzero, which skips
    // the body and goes on after the closing brace.
    klc_emit("%@/* BEGIN START OF CATCH  */%@jmp_buf %@;%@if (!setjmp (%@))%@{", nl(), nl(),
             buf.get(), nl(), buf.get(), nl());
    ++indent_level;
    klc_emit("%@char %@[sizeof (struct pym_catch) + %d * sizeof (void *)] __attribute__ "
             "((aligned));",
             nl(), space.get(), n);
    klc_emit("%@struct pym_catch *%@ = (struct pym_catch *) %@;", nl(), info.get(), space.get());
    klc_emit("%@%@->c.kind = PYM_CONDITION_KIND_CATCH;", nl(), info.get());
    tag_->compile();
    klc_emit("%@%@->tag = %@;", nl(), info.get(), tag_->result());
    klc_emit("%@%@->jmp = &%@;", nl(), info.get(), buf.get());
    klc_emit("%@%@->value_desc = &%@;", nl(), info.get(),
             VNKSelArgTypes::argumentTypesWithString(valueLetters())->outputDefinitionName());
    // Points at the variable of the catch's result, so a value passed to the catch can be stored
    // there.
    if (n == 1) klc_emit("%@%@->values[0] = &%@;", nl(), info.get(), result_->outputReference());
    klc_emit("%@pym_register (&%@->c);", nl(), info.get());
    klc_emit("%@/* FINISH START OF CATCH  */", nl());
}

// Only unwinds, without closing the brace, because the jump is written inside the catch's body.
void KLCCatch::compileExit() {
    klc_emit("%@pym_unwind (&%@->c);", nl(), own_name(this, "_catch_info"));
}

void KLCCatch::gcReference() {
    tag_.mark();
    Super::gcReference();
}

// --- Unwind ---------------------------------------------------------------------------------

KLCUnwind* KLCUnwind::unwindWithProtection(KLCCompound* protection, KLCTop* container) {
    KLCUnwind* u = gcAlloc<KLCUnwind>();
    u->initWithContainer(container);
    u->protection_.set(u, protection);
    // The protection becomes a C function of its own, since both the normal end and an early exit
    // call it. It may be null.
    if (protection) protection->nested_function = 1;
    return u;
}

KLCTop* KLCUnwind::precompile() { return KLCCompound::precompile(); }

void KLCUnwind::compileCondition(bool epilogue) {
    ZSLocal<ZSString> info(own_name(this, "_unwind_info"));
    ZSLocal<ZSString> protect(own_name(this, "_unwind"));
    if (epilogue) {
        klc_emit("%@/* BEGIN END OF UNWIND  */", nl());
        // The record is taken off before the protection runs, so the protection is no longer
        // registered while it executes.
        klc_emit("%@pym_unwind (&%@.c);", nl(), info.get());
        klc_emit("%@%@ ();", nl(), protect.get());
        klc_emit("%@/* FINISH END OF UNWIND  */", nl());
        return;
    }
    klc_emit("%@/* BEGIN START OF UNWIND  */", nl());
    klc_emit("%@void%@%@ (void)%@{", nl(), nl(), protect.get(), nl());
    ++indent_level;
    // Without a protection the function is still emitted with an empty body, because the record
    // and the exits refer to it by name.
    if (protection_) {
        KLCSaved<int> nested(klc_nested_functions, klc_nested_functions + 1);
        protection_->compile();
    }
    --indent_level;
    // This record has a fixed size, so it is a plain variable reached with a dot, unlike the
    // pointers used for bind and catch.
    klc_emit("%@}%@struct pym_unwind %@;", nl(), nl(), info.get());
    klc_emit("%@%@.c.kind = PYM_CONDITION_KIND_UNWIND;", nl(), info.get());
    klc_emit("%@%@.protect = %@;", nl(), info.get(), protect.get());
    klc_emit("%@pym_register (&%@.c);", nl(), info.get());
    klc_emit("%@/* FINISH START OF UNWIND  */", nl());
}

// The same two steps as at the normal end and in the same order, so a jump out of the block runs
// the protection too.
void KLCUnwind::compileExit() {
    ZSLocal<ZSString> info(own_name(this, "_unwind_info"));
    klc_emit("%@pym_unwind (&%@.c);%@%@ ();", nl(), info.get(), nl(), own_name(this, "_unwind"));
}

void KLCUnwind::gcReference() {
    protection_.mark();
    Super::gcReference();
}
