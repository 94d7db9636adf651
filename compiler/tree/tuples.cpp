/*
 * Carries a list of values through the compiler as one expression and runs each pass over its
 * elements. An element may be null, a position without a value, or another tuple, which the flat
 * walks enter recursively. Typing narrows the list of expected tuple types element by element
 * until one is left, or builds the type from the elements when nothing usable is expected.
 * Lowering then moves the computed values into temporaries, and an assignment pairs the elements
 * of both sides in order.
 */
#include "compiler/tree/tuples.h"

#include <vector>

#include "compiler/tree/construction.h"
#include "compiler/tree/helpers.h"
#include "compiler/tree/overloads.h"
#include "compiler/tree/types.h"
#include "compiler/tree/variables.h"
#include "foundation/ZSCons.h"
#include "foundation/ZSEnumerator.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"

ZS_DEFINE_CLASS(KLCTuple);

KLCTuple* KLCTuple::tuple() {
    KLCTuple* t = gcAlloc<KLCTuple>();
    t->init();
    t->elements_.set(t, ZSVector::vector());
    return t;
}

KLCTuple* KLCTuple::tupleWithSequence(ZSObject* sequence) {
    ZSLocal<KLCTuple> t(tuple());
    ZSLocal<ZSEnumerator> items(sequence ? sequence->enumerator() : nullptr);
    // A null from nextObject ends the walk only when notEndP is false as well, so null elements
    // keep their positions.
    for (ZSObject* o; items && ((o = items->nextObject()) || items->notEndP());)
        t->addElement(static_cast<KLCTop*>(o));
    return t;
}

KLCTuple* KLCTuple::addElement(KLCTop* element) {
    zs_barrier(elements_, element);
    elements_->addElement(element);
    return this;
}

KLCTop* KLCTuple::elementAt(int i) const {
    return static_cast<KLCTop*>(elements_->_elementAtIndex(i));
}

int KLCTuple::length() const { return elements_->length(); }

ZSString* KLCTuple::exprName() { return ZSString::stringWithCString("tuple"); }

KLCTop* KLCTuple::tupleSingleElement() { return length() == 1 ? elementAt(0) : this; }

// Null elements add nothing, and a nested tuple adds its own flat count instead of one.
int KLCTuple::flatElementCount() {
    int n = 0;
    for (int i = 0; i < length(); ++i)
        if (KLCTop* e = elementAt(i)) n += e->flatElementCount();
    return n;
}

// The result of the whole tuple is that of its first element, which must exist and not be null.
ZSObject* KLCTuple::result() { return result(0); }

ZSObject* KLCTuple::result(int index) { return elementAt(index)->result(); }

// Answers the first element that cannot be assigned to. Null positions pass, since
// compileAssignmentToTuple skips them on the left.
KLCTop* KLCTuple::lhsInvalid() {
    for (int i = 0; i < length(); ++i)
        if (KLCTop* e = elementAt(i))
            if (KLCTop* bad = e->lhsInvalid()) return bad;
    return nullptr;
}

bool KLCTuple::checkProperArgument(KLCMethod* method) {
    bool dynamic = false;
    // The loop does not stop at the first true answer: every element has to be checked.
    for (int i = 0; i < length(); ++i)
        if (elementAt(i)->checkProperArgument(method)) dynamic = true;
    return dynamic;
}

KLCTop* KLCTuple::argumentNumbered(int number) {
    for (int i = 0; i < length(); ++i) {
        KLCTop* e = elementAt(i);
        if (KLCTuple* nested = dynamic_cast<KLCTuple*>(e))
            if (KLCTop* found = nested->argumentNumbered(number)) return found;
        if (KLCVariable* v = e ? e->asVariable() : nullptr)
            if (KLCTop* found = v->argumentNumbered(number)) return found;
    }
    return nullptr;
}

// A null value is no tuple either, so f is also called with null for null elements.
void klc_each_flat_element(KLCTop* value, const std::function<void(KLCTop*)>& f) {
    KLCTuple* tuple = dynamic_cast<KLCTuple*>(value);
    if (!tuple) {
        f(value);
        return;
    }
    for (int i = 0; i < tuple->length(); ++i)
        klc_each_flat_element(tuple->elementAt(i), f);
}

void KLCTuple::declareReturnArguments(int first) {
    for (int i = 0; i < length(); ++i)
        elementAt(i)->declareReturnArguments(first);
}

static void address_list(KLCTop* e, ZSObject* first, ZSObject* separator) {
    if (KLCTuple* t = zs_cast<KLCTuple>(e))
        t->compileAddressListWithFirst(first, separator);
    else if (KLCVariable* v = e->asVariable())
        v->compileAddressListWithFirst(first, separator);
}

// A nested tuple receives the separator as its first text, so the list comes out flat: for (a, (b,
// c)), a gets first, while b and c get separator.
void KLCTuple::compileAddressListWithFirst(ZSObject* first, ZSObject* separator) {
    for (int i = 0; i < length(); ++i)
        address_list(elementAt(i), i ? separator : first, separator);
}

ZSObject* KLCTuple::outputDeclaration(ZSObject* stream) {
    return outputDeclaration(stream, ZSString::stringWithCString(","));
}

ZSObject* KLCTuple::outputDeclaration(ZSObject* stream, ZSObject* separator) {
    for (int i = 0; i < length(); ++i) {
        if (i) klc_write(stream, "%@\n\t", separator);
        elementAt(i)->outputDeclaration(stream);
    }
    return stream;
}

// The value decides how it is taken apart, so the work is handed to its own
// compileAssignmentToTuple with this tuple as the target.
void KLCTuple::compileAssignment(KLCTop* value) { value->compileAssignmentToTuple(this); }

void KLCTuple::compileAssignmentToTuple(KLCTop* target) {
    ZSVector* left = target->tupleElements();
    // The walk ends with the shorter side. A null target drops its value, and other values are
    // cast to the target's type where needed.
    for (int i = 0; left && i < left->length() && i < length(); ++i) {
        KLCTop* l = static_cast<KLCTop*>(left->_elementAtIndex(i));
        if (l) l->compileAssignment(cast_if_needed(elementAt(i), l->type()));
    }
}

// Stores an element back only when f answers a different object, with the barrier before the
// store. Null elements never reach f. The tuple itself stays the same object.
template <class F> void KLCTuple::mapElements(F f) {
    for (int i = 0; i < length(); ++i) {
        KLCTop* e = elementAt(i);
        if (!e) continue;
        KLCTop* r = f(e);
        if (r != e) {
            zs_barrier(elements_, r);
            elements_->_replaceElementAtIndex(i, r);
        }
    }
}

KLCTop* KLCTuple::precompile() {
    mapElements([](KLCTop* e) { return e->precompile(); });
    return KLCExpr::precompile();
}

KLCTop* KLCTuple::oldsEliminated() {
    mapElements([](KLCTop* e) { return e->oldsEliminated(); });
    return this;
}

KLCTop* KLCTuple::conditionCopyFor(KLCMethod* method) {
    mapElements([method](KLCTop* e) { return e->conditionCopyFor(method); });
    return this;
}

KLCTop* KLCTuple::resolveInContext(KLCMeta* meta) {
    mapElements([meta](KLCTop* e) { return e->resolveInContext(meta); });
    return this;
}

ZSCons* KLCTuple::resolveWithExpected(ZSCons* expected, KLCType* cast, KLCMeta* context,
                                      const int* path, int index) {
    // A tuple that has its type is not resolved again; the base class answers from that type.
    if (type_) return KLCExpr::resolveWithExpected(expected, cast, context, path, index);
    int n = length();
    bool dynamic = false;
    for (ZSCons* c = expected; c; c = static_cast<ZSCons*>(c->cdr.get()))
        if (c->car.get() == dynamic_type) dynamic = true;
    // The candidates taken at the tuple's own position, so that the
    // elements index them from there (a nested tuple maps its answer back
    // onto the enclosing candidates by its final type).
    ZSLocal<ZSCons> candidates;
    ZSCons* tail = nullptr;
    for (ZSCons* c = expected; c; c = static_cast<ZSCons*>(c->cdr.get())) {
        // Only candidates that have a tuple of n elements at this position are kept. When none is,
        // or dynamic is among the expected types, the elements are typed on their own.
        KLCType* at = static_cast<KLCType*>(c->car.get())->typeAt(index, path);
        if (at && at->elementCount() == n && !dynamic) zs_append_cell(candidates, tail, at);
    }
    ZSLocal<ZSVector> entries(ZSVector::vector());
    for (int i = 0; i < n; ++i)
        entries->addElement(nullptr);
    bool typed = true;
    // An element after the first that changes the candidates forces another pass, because earlier
    // elements were resolved against the old list. With two elements, if the second cuts two
    // candidates to one, the next pass shows the first element that one. The pass count is bounded
    // by n.
    for (int pass = 0, again = 1; again && pass <= n + 2; ++pass) {
        again = 0;
        typed = true;
        for (int i = 0; i < n; ++i) {
            KLCTop* e = elementAt(i);
            bool free = !candidates || dynamic;
            // A null element accepts any type and narrows nothing.
            if (!e) {
                entries->_replaceElementAtIndex(i, klc_list(any_type));
                continue;
            }
            int at[1] = {i};
            ZSLocal<ZSCons> answer(free
                                       ? e->resolveWithExpected(nullptr, cast, context, nullptr, -1)
                                       : e->resolveWithExpected(candidates, cast, context, at, 0));
            if (!answer) return nullptr;
            if (!e->type()) typed = false;
            if (free) {
                entries->_replaceElementAtIndex(i, e->type() ? klc_list(e->type()) : answer.get());
                continue;
            }
            if (i > 0 && !type_lists_equal(answer, candidates, this)) again = 1;
            candidates = answer.get();
            // Once dynamic is the only candidate, another pass types all elements freely, which
            // also fills the entries of those resolved before the switch.
            if (!candidates->cdr.get() && candidates->car.get() == dynamic_type) {
                dynamic = true;
                again = 1;
            }
        }
    }
    if (!typed) {
        error_at(this, "unable to type tuple");
        return nullptr;
    }
    // Each element has a type by now, so each entry's list starts with it and the heads form the
    // tuple type.
    if (!candidates || dynamic) {
        ZSLocal<ZSVector> types(ZSVector::vector());
        for (int i = 0; i < n; ++i)
            types->addElement(static_cast<ZSCons*>(entries->_elementAtIndex(i))->car.get());
        setType(KLCTypeTuple::typeTupleWithSequence(types));
    } else {
        KLCType* only = static_cast<KLCType*>(candidates->car.get());
        // Exactly one candidate may remain, and no part of it may be open.
        if (candidates->cdr.get() || !only->isFullyDefinedType()) {
            error_at(this, "ambiguous tuple: possible types are %@",
                     type_list_description(candidates));
            return nullptr;
        }
        setType(only);
    }
    return KLCExpr::resolveWithExpected(expected, cast, context, path, index);
}

// Gives each computed value a temporary of its own, in element order, so that later assignments
// cannot change it: (b, a) becomes (t1, t2) after t1 = b and t2 = a. The lowered tuple is a new
// one with the same type.
KLCTop* KLCTuple::elaborate() {
    ZSLocal<KLCTuple> lowered(tuple());
    for (int i = 0; i < length(); ++i) {
        KLCTop* e = elementAt(i);
        if (!e) {
            lowered->addElement(nullptr);
            continue;
        }
        KLCTop* v = e->elaborate();
        // Nested tuples have been lowered by their own elaborate, and constants and errors need no
        // storage.
        if (v->isTuple() || v->constantp() || v->isError()) {
            lowered->addElement(v);
            continue;
        }
        KLCType* t = v->type();
        // A value without a type or of type void cannot be stored in a variable; it becomes a
        // statement and keeps its position.
        if (!t || t == basic_types[KLC_VOID]) {
            add_statement(v);
            lowered->addElement(v);
            continue;
        }
        KLCTop* temporary = temporary_for_type(t, true);
        lowered->addElement(temporary);
        add_typed_assignment(temporary, v);
    }
    lowered->setType(type_);
    return lowered;
}

void KLCTuple::compile() {
    for (int i = 0; i < length(); ++i)
        if (KLCTop* e = elementAt(i)) e->compile();
}

void KLCTuple::description(ZSObject* stream) {
    KLCExpr::description(stream);
    formac(stream, " %#", elements_.get());
}

void KLCTuple::gcReference() {
    elements_.mark();
    results_.mark();
    Super::gcReference();
}
