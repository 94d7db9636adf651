/*
 * Builds, walks, edits, compares and prints lists made of cells linked through cdr. The walks that
 * count, search, map or delete step with next_cell, so a dotted tail ends them silently, while
 * compare and the printing code look at the tail itself. New lists grow either at the end, through
 * zs_append_cell and a tail pointer, or at the front, by consing onto what is already built.
 * Objects that must outlive an allocation or a call are held in ZSLocal meanwhile.
 */
#include "foundation/ZSCons.h"

#include "foundation/ZSLEval.h"
#include "foundation/ZSRange.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSSymbol.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"

ZS_DEFINE_CLASS(ZSCons);
ZS_DEFINE_CLASS(ZSConsEnumerator);

ZSClass* zs_cons_class = nullptr;

// The next cell of a list; a dotted tail is not one.
static inline ZSCons* next_cell(const ZSCons* l) { return zs_cast<ZSCons>(l->cdr.get()); }

void ZSCons::initialize() { zs_cons_class = &classInfo; }

ZSCons* ZSCons::cons(ZSObject* car, ZSObject* cdr) {
    return gcAlloc<ZSCons>()->initWithCar(car, cdr);
}

ZSCons* ZSCons::initWithCar(ZSObject* a, ZSObject* d) {
    car.set(this, a);
    cdr.set(this, d);
    return this;
}

ZSCons* ZSCons::listWithEnumerator(ZSEnumerator* en) {
    ZSLocal<ZSEnumerator> e(en);
    ZSLocal<ZSCons> head;
    ZSCons* tail = nullptr;
    ZSObject* obj;
    // A null enumerator gives the empty list, since e is tested before it is asked for anything.
    while (e && zs_next(e, obj))
        zs_append_cell(head, tail, obj);
    return head;
}

ZSCons* ZSCons::listWithSequence(ZSObject* seq) {
    return seq ? listWithEnumerator(seq->enumerator()) : nullptr;
}

// The cdrs must not form a cycle, or the loop never ends. A dotted tail is not counted: (a b . c)
// adds 2 to n.
int ZSCons::_lengthPlus(int n) const {
    for (const ZSCons* l = this; l; l = next_cell(l))
        n++;
    return n;
}

ZSNumber* ZSCons::objectLength() const { return zs_int_number(length()); }

// memq: of any collection that answers it.
static bool collection_memq(ZSObject* coll, ZSObject* obj) {
    if (ZSCons* l = zs_cast<ZSCons>(coll)) return l->memq(obj);
    if (ZSVector* v = zs_cast<ZSVector>(coll)) return v->memq(obj);
    if (ZSSet* s = zs_cast<ZSSet>(coll)) return s->memq(obj);
    coll->error("does not recognize `%s'", "memq:");
}

int ZSCons::_lengthWithoutMembersOf(ZSObject* coll) const {
    int n = 0;
    // Repeated elements count each time: (a b a) without the members of (b) gives 2.
    for (const ZSCons* l = this; l; l = next_cell(l))
        if (!coll || !collection_memq(coll, l->car)) n++;
    return n;
}

ZSCons* ZSCons::memq(ZSObject* obj) {
    for (ZSCons* l = this; l; l = next_cell(l))
        if (l->car == obj) return l;
    return nullptr;
}

ZSObject* zs_call_quoted(ZSObject* function, ZSObject* element) {
    // Built from the inside out: (x), then (quote x), then ((quote x)). Each stage is held in a
    // ZSLocal while the next cell is allocated.
    ZSLocal<ZSObject> quoted(ZSCons::cons(element, nullptr));
    quoted = ZSCons::cons(zsl_quote_symbol, quoted);
    ZSLocal<ZSObject> args(ZSCons::cons(quoted, nullptr));
    return zs_apply(function, args);
}

ZSCons* ZSCons::mapcar(ZSObject* function) {
    ZSLocal<ZSObject> fn(function);
    // The cars first, so the last can be mapped first without recursion.
    ZSLocal<ZSVector> cars(ZSVector::vector());
    // The copy also fixes what is mapped: a function that relinks the list does not change the
    // elements it will be given.
    for (ZSCons* l = this; l; l = next_cell(l))
        cars->addElement(l->car);
    ZSLocal<ZSCons> rest;
    for (int i = cars->length() - 1; i >= 0; i--) {
        // The result is held here because cons allocates before any cell refers to it.
        ZSLocal<ZSObject> value(zs_call_quoted(fn, cars->_elementAtIndex(i)));
        rest = cons(value, rest);
    }
    return rest;
}

ZSObject* ZSCons::delq(ZSObject* obj) { return delq(obj, ~0u); }

ZSObject* ZSCons::delq(ZSObject* obj, unsigned n) {
    // Not a cell pointer, since the answer may be null or a dotted tail: deleting a from (a . b)
    // answers b.
    ZSObject* head = this;
    ZSCons* kept = nullptr; // the last cell kept so far
    ZSCons* l = this;
    while (l && n) {
        ZSCons* next = next_cell(l);
        if (l->car == obj) {
            n--;
            // kept stays put while cells are dropped, so a run of matches is bypassed link by
            // link: deleting x from (a x x b) points a at the second x, then at b.
            if (kept)
                kept->setCdr(l->cdr);
            else
                head = l->cdr;
        } else {
            kept = l;
        }
        l = next;
    }
    return head;
}

ZSCons* ZSCons::nconc(ZSObject* list) {
    ZSCons* l = this;
    while (ZSCons* next = next_cell(l))
        l = next;
    // A dotted tail of the last cell is overwritten here. Passing the receiver itself would close
    // a cycle.
    l->setCdr(list);
    return this;
}

int ZSCons::compare(ZSObject* other) {
    ZSCons* l = this;
    for (;;) {
        ZSCons* o = zs_cast<ZSCons>(other);
        if (!o) return 1;
        if (l->car) {
            if (int c = l->car->compare(o->car)) return c;
        }
        ZSObject* rest = l->cdr;
        if (!rest) return 0;
        ZSCons* next = zs_cast<ZSCons>(rest);
        // A dotted tail decides by its own compare: (1 . 2) against (1 . 3) answers what 2 answers
        // to 3.
        if (!next) return rest->compare(o->cdr);
        l = next;
        other = o->cdr;
    }
}

ZSEnumerator* ZSCons::enumerator() { return gcAlloc<ZSConsEnumerator>()->initWithCons(this); }

void ZSCons::printElements(ZSObject* stream, bool quoted) {
    ZSCons* l = this;
    for (;;) {
        print_object(l->car, stream, quoted);
        ZSObject* rest = l->cdr;
        if (!rest) {
            formac(stream, ")");
            return;
        }
        ZSCons* next = zs_cast<ZSCons>(rest);
        if (!next) {
            // Any other tail prints " . ", itself and ")".
            print_list_element(rest, stream, quoted);
            return;
        }
        formac(stream, " ");
        l = next;
    }
}

void ZSCons::print(ZSObject* stream, bool quoted) {
    formac(stream, "(");
    printElements(stream, quoted);
}

// Continues a list whose opening bracket is already out: (b c) prints as " b c)".
void ZSCons::printListElement(ZSObject* stream, bool quoted) {
    formac(stream, " ");
    printElements(stream, quoted);
}

void ZSCons::gcReference() {
    car.mark();
    cdr.mark();
    Super::gcReference();
}

ZSObject* ZSConsEnumerator::nextObject() {
    ZSCons* l = cell;
    if (!l) return nullptr;
    // Moves on before answering. A null car answers null just as the end does, so notEndP has to
    // be asked before the call to tell them apart.
    cell.set(this, next_cell(l));
    return l->car;
}

void ZSConsEnumerator::gcReference() {
    cell.mark();
    Super::gcReference();
}
