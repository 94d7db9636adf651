/*
 * Keeps object pointers in one growable heap buffer, and builds the enumerators and the stack on
 * top of it. Slots below num are the elements; slots from num up to cap are spare and kept null by
 * the allocating, growing and removing code. Appending and inserting call grow when num reaches
 * cap, and storing an object is preceded by zs_barrier, while shifting elements within the buffer
 * is not. Searches funnel into indexOf, which clips the range first. Enumerators hold the vector
 * and a call counter, not a copy, so they see changes made during a walk.
 */
#include "foundation/ZSVector.h"

#include <cstring>

#include "foundation/ZSCons.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSPerform.h"
#include "foundation/ZSRange.h"
#include "foundation/formac.h"

ZS_DEFINE_CLASS(ZSVector);
ZS_DEFINE_CLASS(ZSVectorEnumerator);
ZS_DEFINE_CLASS(ZSVectorReverseEnumerator);
ZS_DEFINE_CLASS(ZSStack);

ZSVector* ZSVector::vectorWithCapacity(int n) { return gcAlloc<ZSVector>()->initWithCapacity(n); }

ZSVector* ZSVector::vectorWith(int n, ZSObject* obj) {
    return gcAlloc<ZSVector>()->initWith(n, obj);
}

ZSVector* ZSVector::vectorWithElements(std::initializer_list<ZSObject*> elements) {
    return gcAlloc<ZSVector>()->vinitWith(int(elements.size()), elements.begin());
}

ZSVector* ZSVector::vectorWithEnumerator(ZSEnumerator* e) {
    ZSLocal<ZSVector> v(vector());
    v->addElementsFromEnumerator(e);
    return v;
}

ZSVector* ZSVector::vectorWithSequence(ZSObject* seq) {
    ZSLocal<ZSVector> v(vector());
    v->addElementsFromSequence(seq);
    return v;
}

ZSVector* ZSVector::vectorByPerforming(const char* selector, ZSObject* seq) {
    ZSLocal<ZSObject> s(seq);
    // A null seq leaves the enumerator null, so the loop is skipped and the answer is an empty
    // vector.
    ZSLocal<ZSEnumerator> e(seq ? seq->enumerator() : nullptr);
    ZSLocal<ZSVector> v(vector());
    ZSObject* obj;
    while (e && zs_next(e, obj))
        v->addElement(zs_perform(obj, selector, nullptr, 0));
    return v;
}

ZSVector* ZSVector::initWithCapacity(int n) {
    if (n < 0) error("bad capacity %d", n);
    num = 0;
    cap = n;
    // Zero capacity leaves contents null. The first addElement then finds num equal to cap and has
    // grow allocate the buffer.
    contents = n ? static_cast<ZSObject**>(xcalloc(n, sizeof(ZSObject*))) : nullptr;
    return this;
}

ZSVector* ZSVector::initWith(int n, ZSObject* obj) {
    initWithCapacity(n);
    for (int i = 0; i < n; i++) {
        zs_barrier(this, obj);
        contents[i] = obj;
    }
    // Set only after the slots are filled, because gcReference and the searches trust num to say
    // which slots hold elements.
    num = n;
    return this;
}

ZSVector* ZSVector::vinitWith(int n, ZSObject* const* elements) {
    initWithCapacity(n);
    for (int i = 0; i < n; i++) {
        zs_barrier(this, elements[i]);
        contents[i] = elements[i];
    }
    num = n;
    return this;
}

// Capacity 8 when there was none, else doubled, until min slots fit; the
// new slots are cleared.
void ZSVector::grow(int min) {
    int n = cap ? cap * 2 : 8;
    // A min beyond the doubled size is taken as it is, without further doubling. A full vector of
    // 8 asks for 9 and gets 16.
    if (n < min) n = min;
    contents = static_cast<ZSObject**>(xrealloc(contents, n * sizeof(ZSObject*)));
    // xrealloc leaves the added tail uninitialized, so it is cleared from the old cap, which must
    // not be updated before this line.
    memset(contents + cap, 0, (n - cap) * sizeof(ZSObject*));
    cap = n;
}

ZSNumber* ZSVector::objectLength() const { return zs_int_number(num); }

// A null index, like a message to null, reads as 0.
ZSObject* ZSVector::elementAtIndex(ZSNumber* index) const {
    return _elementAtIndex(index ? index->intValue() : 0);
}

ZSObject* ZSVector::addElement(ZSObject* obj) {
    if (num == cap) grow(num + 1);
    zs_barrier(this, obj);
    contents[num++] = obj;
    return obj;
}

int ZSVector::addElementsFromEnumerator(ZSEnumerator* en) {
    ZSLocal<ZSEnumerator> e(en);
    int n = 0;
    ZSObject* obj;
    while (e && zs_next(e, obj)) {
        addElement(obj);
        n++;
    }
    return n;
}

int ZSVector::addElementsFromSequence(ZSObject* seq) {
    return seq ? addElementsFromEnumerator(seq->enumerator()) : 0;
}

void ZSVector::_insertElement(ZSObject* obj, int index) {
    // An index equal to num is allowed and appends; the move below then covers zero bytes.
    if (index < 0 || index > num) error("bad index %d for vector with %d elements", index, num);
    if (num == cap) grow(num + 1);
    // The ranges overlap, hence memmove. With 5 elements and index 2, three pointers move up one
    // slot. This must follow grow, which supplies the free slot and may relocate contents.
    memmove(contents + index + 1, contents + index, (num - index) * sizeof(ZSObject*));
    zs_barrier(this, obj);
    contents[index] = obj;
    num++;
}

ZSObject* ZSVector::_replaceElementAtIndex(int index, ZSObject* obj) {
    if (index < 0 || index >= num) error("index %d beyond end %d", index, num);
    ZSObject* old = contents[index];
    zs_barrier(this, obj);
    contents[index] = obj;
    return old;
}

ZSObject* ZSVector::replaceElementAtIndex(ZSNumber* index, ZSObject* obj) {
    return _replaceElementAtIndex(index ? index->integerPIntValue() : 0, obj);
}

ZSObject* ZSVector::removeElementAtIndex(ZSNumber* index) {
    int i = index ? index->integerPIntValue() : 0;
    // Fetched before the removal overwrites the slot. A bad index reads as null here, but the next
    // call reports it as an error.
    ZSObject* obj = _elementAtIndex(i);
    removeElementsFromIndex(i, 1);
    return obj;
}

// The bound is tested against num - start because start + count could overflow an int. Removing 2
// from index 1 of 5 elements moves the last 2 down to slots 1 and 2, clears slots 3 and 4 and
// leaves num at 3. The capacity does not shrink.
void ZSVector::removeElementsFromIndex(int start, int count) {
    // A negative count would move memory backwards past the end.
    if (start < 0 || start > num || count < 0 || count > num - start)
        error("bad index %d (+ %d) for vector with %d elements", start, count, num);
    // An empty vector may have no buffer yet: nothing to move.
    if (count == 0) return;
    memmove(contents + start, contents + start + count, (num - start - count) * sizeof(ZSObject*));
    memset(contents + num - count, 0, count * sizeof(ZSObject*));
    num -= count;
}

// Searching for null removes the first null element, yet the answer is null just as when nothing
// matched; compare the length to tell the two apart.
ZSObject* ZSVector::removeElementIdenticalTo(ZSObject* obj) {
    for (int i = 0; i < num; i++) {
        if (contents[i] == obj) {
            memmove(contents + i, contents + i + 1, (num - i - 1) * sizeof(ZSObject*));
            contents[--num] = nullptr;
            return obj;
        }
    }
    return nullptr;
}

int ZSVector::indexOf(ZSObject* obj, int start, int length, bool identical) const {
    // Afterwards start and length lie within the vector. A length of -1 means up to the end; start
    // -2 with length 5 over 10 elements becomes start 0, length 3.
    clip_range(0, num, &start, &length);
    for (int i = start; i < start + length; i++) {
        ZSObject* e = contents[i];
        // A null obj cannot receive compare, so it is matched by identity even in an equality
        // search.
        if (identical || !obj ? e == obj : obj->compare(e) == 0) return i;
    }
    return -1;
}

// A null range, like a message to null, answers start 0 and length 0.
int ZSVector::_indexOfElement(ZSObject* obj, ZSRange* r) const {
    return r ? indexOf(obj, r->_start(), r->length(), false) : -1;
}
int ZSVector::_indexOfElement(ZSObject* obj) const { return indexOf(obj, 0, -1, false); }
int ZSVector::_indexOfElementIdenticalTo(ZSObject* obj, ZSRange* r) const {
    return r ? indexOf(obj, r->_start(), r->length(), true) : -1;
}
int ZSVector::_indexOfElementIdenticalTo(ZSObject* obj) const { return indexOf(obj, 0, -1, true); }

static ZSNumber* index_number(int i) { return i < 0 ? nullptr : zs_int_number(i); }

ZSNumber* ZSVector::indexOfElement(ZSObject* obj) const {
    return index_number(_indexOfElement(obj));
}
ZSNumber* ZSVector::indexOfElement(ZSObject* obj, ZSRange* r) const {
    return index_number(_indexOfElement(obj, r));
}
ZSNumber* ZSVector::indexOfElementIdenticalTo(ZSObject* obj) const {
    return index_number(_indexOfElementIdenticalTo(obj));
}
ZSNumber* ZSVector::indexOfElementIdenticalTo(ZSObject* obj, ZSRange* r) const {
    return index_number(_indexOfElementIdenticalTo(obj, r));
}

ZSObject* ZSVector::memq(ZSObject* obj) const {
    int i = indexOf(obj, 0, -1, true);
    return i < 0 ? nullptr : contents[i];
}

ZSCons* ZSVector::mapcar(ZSObject* function) {
    ZSLocal<ZSObject> fn(function);
    ZSLocal<ZSCons> head;
    ZSCons* tail = nullptr;
    // num and contents are read again on every pass, so the function may lengthen or shorten this
    // vector while the list is built.
    for (int i = 0; i < num; i++) {
        ZSLocal<ZSObject> value(zs_call_quoted(fn, contents[i]));
        zs_append_cell(head, tail, value);
    }
    return head;
}

int ZSVector::compare(ZSObject* other) {
    // Null is the empty vector; any other object is unequal.
    ZSVector* v = zs_cast<ZSVector>(other);
    if (other && !v) return 1;
    int n = v ? v->num : 0;
    if (n != num) return num < n ? 1 : -1;
    // When other is null the lengths matched only because num is 0, so the loop does not run and v
    // is not dereferenced.
    for (int i = 0; i < num; i++) {
        ZSObject* a = contents[i];
        ZSObject* b = v->contents[i];
        if (a) {
            if (int c = a->compare(b)) return c;
        } else if (b) {
            return -1;
        }
    }
    return 0;
}

// Order does not affect the result, and two elements with the same hash cancel out. The value
// changes when one of the hashed elements is replaced, so a vector used as a key should not be
// modified.
unsigned ZSVector::hash() {
    unsigned h = 0;
    for (int i = 0; i < num && i < 16; i++)
        if (contents[i]) h ^= contents[i]->hash();
    return h;
}

ZSEnumerator* ZSVector::enumerator() { return ZSVectorEnumerator::enumeratorWithVector(this); }

ZSEnumerator* ZSVector::reverseEnumerator() {
    return ZSVectorReverseEnumerator::enumeratorWithVector(this);
}

void ZSVector::print(ZSObject* stream, bool quoted) {
    formac(stream, "(%s", zsClass()->name);
    for (int i = 0; i < num; i++) {
        formac(stream, " ");
        print_object(contents[i], stream, quoted);
    }
    formac(stream, ")");
}

void ZSVector::gcReference() {
    for (int i = 0; i < num; i++)
        if (contents[i]) contents[i]->gcMark();
    Super::gcReference();
}

void ZSVector::dealloc() { xfree(contents); }

// ---------------------------------------------------------------------------

ZSVectorEnumerator* ZSVectorEnumerator::enumeratorWithVector(ZSVector* v) {
    return gcAlloc<ZSVectorEnumerator>()->initWithVector(v);
}

ZSVectorEnumerator* ZSVectorEnumerator::initWithVector(ZSVector* v) {
    vector.set(this, v);
    next = 0;
    return this;
}

// With 3 elements, calls one to three answer slots 0 to 2, the fourth moves next to 4 and answers
// null, and later calls leave it there. Since an element may itself be null, notEndP tells a
// stored null from the end.
ZSObject* ZSVectorEnumerator::nextObject() {
    int n = vectorLength();
    if (next > n) return nullptr;
    next++;
    return next > n ? nullptr : vector->contents[next - 1];
}

void ZSVectorEnumerator::gcReference() {
    vector.mark();
    Super::gcReference();
}

ZSVectorReverseEnumerator* ZSVectorReverseEnumerator::enumeratorWithVector(ZSVector* v) {
    return static_cast<ZSVectorReverseEnumerator*>(
        gcAlloc<ZSVectorReverseEnumerator>()->initWithVector(v));
}

ZSObject* ZSVectorReverseEnumerator::nextObject() {
    int n = vectorLength();
    if (next > n) return nullptr;
    next++;
    // With 3 elements the first call reads slot 2 and the third reads slot 0. The length is taken
    // afresh, so an append after the first call makes the second read slot 2 again.
    return next > n ? nullptr : vector->contents[n - next];
}

// ---------------------------------------------------------------------------

ZSStack* ZSStack::stackWithCapacity(int n) {
    return static_cast<ZSStack*>(gcAlloc<ZSStack>()->initWithCapacity(n));
}

ZSStack* ZSStack::stackWithElements(std::initializer_list<ZSObject*> elements) {
    return static_cast<ZSStack*>(
        gcAlloc<ZSStack>()->vinitWith(int(elements.size()), elements.begin()));
}

// An empty stack is an error rather than a null answer, so a null result is a null that was
// pushed.
ZSObject* ZSStack::pop() {
    if (num == 0) error("pop from an empty stack");
    ZSObject* obj = contents[--num];
    contents[num] = nullptr;
    return obj;
}

ZSObject* ZSStack::top() {
    if (num == 0) error("top of empty stack");
    return contents[num - 1];
}

// The ZSVector:: qualification is required: unqualified, these two overrides would call each other
// without end. Code that copies through enumerator(), such as vectorWithSequence, gets a stack's
// elements top first, while print, mapcar and the index methods still run from the bottom.
ZSEnumerator* ZSStack::enumerator() { return ZSVector::reverseEnumerator(); }
ZSEnumerator* ZSStack::reverseEnumerator() { return ZSVector::enumerator(); }
