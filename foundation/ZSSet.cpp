/*
 * Keeps objects in a chained hash table and compares them with equal or by identity. Lookups and
 * removals go through find, which answers the link that points at an entry, so that unlink_entry
 * can splice it out without a second walk. Unions and intersections draw objects from an
 * enumerator and pass them to addElement, the one place where entries are made. Walks over a whole
 * set, including those of ZSSetEnumerator, advance a bucket and depth pair through
 * _elementAtIndex.
 */
#include "foundation/ZSSet.h"

#include "foundation/ZSRange.h"
#include "foundation/formac.h"

ZS_DEFINE_CLASS(ZSSet);
ZS_DEFINE_CLASS(ZSSetEnumerator);

// Handed to zs_table_grow, so that the shared table code can get at the object inside a
// ZSSetEntry.
static ZSObject* entry_element(ZSSetEntry* e) { return e->element; }

ZSSet* ZSSet::set() { return gcAlloc<ZSSet>(); }

ZSSet* ZSSet::setWithElement(ZSObject* obj) {
    ZSSet* s = set();
    s->addElement(obj);
    return s;
}

ZSSet* ZSSet::setWithEnumerator(ZSEnumerator* e) {
    ZSLocal<ZSSet> s(set());
    s->unionWithEnumerator(e);
    return s;
}

ZSSet* ZSSet::setWithSequence(ZSObject* seq) {
    ZSLocal<ZSSet> s(set());
    s->unionWithSequence(seq);
    return s;
}

// The link that holds the entry of an element equal (or identical) to obj.
// Null, like a message to null, hashes as 0 and equals nothing.
ZSSetEntry** ZSSet::find(ZSObject* obj, bool identical) {
    // A set has no buckets until its first addElement.
    if (!buckets) return nullptr;
    // Even an identity search looks only in obj's own bucket, so an element must keep its hash
    // while it is stored.
    for (ZSSetEntry** p = &buckets[zs_bucket_of(obj, nbucket)]; *p; p = &(*p)->next)
        if (identical ? (*p)->element == obj : obj && obj->equal((*p)->element)) return p;
    return nullptr;
}

ZSObject* ZSSet::addElement(ZSObject* obj) {
    // Growth comes before the bucket is chosen, because it changes nbucket. An empty set has 0 >=
    // 0 and so gets its first buckets here; with 8 buckets, the add that finds 16 elements grows
    // the table.
    if (nobject >= 2 * nbucket) reconfigure();
    ZSSetEntry** p = &buckets[zs_bucket_of(obj, nbucket)];
    for (; *p; p = &(*p)->next) {
        if (obj && obj->equal((*p)->element)) {
            ZSObject* old = (*p)->element;
            zs_barrier(this, obj);
            (*p)->element = obj;
            return old;
        }
    }
    auto* e = static_cast<ZSSetEntry*>(xmalloc(sizeof(ZSSetEntry)));
    // The entry holds a plain pointer, so the barrier is called by hand before the store. The walk
    // has left p at the null link that ends the chain, where the new entry is attached.
    zs_barrier(this, obj);
    *e = {nullptr, obj};
    *p = e;
    nobject++;
    return nullptr;
}

ZSObject* ZSSet::member(ZSObject* obj) {
    ZSSetEntry** p = find(obj, false);
    return p ? (*p)->element : nullptr;
}

ZSObject* ZSSet::memq(ZSObject* obj) { return find(obj, true) ? obj : nullptr; }

static ZSObject* unlink_entry(ZSSetEntry** p, unsigned& nobject) {
    if (!p) return nullptr;
    ZSSetEntry* e = *p;
    // The element is read before its entry is freed; the object itself is not freed.
    ZSObject* obj = e->element;
    *p = e->next;
    xfree(e);
    nobject--;
    return obj;
}

ZSObject* ZSSet::removeElement(ZSObject* obj) { return unlink_entry(find(obj, false), nobject); }

ZSObject* ZSSet::removeElementIdenticalTo(ZSObject* obj) {
    return unlink_entry(find(obj, true), nobject);
}

ZSObject* ZSSet::equal(ZSObject* other) {
    // The test is one-sided: a plain set can equal an instance of a subclass, while the subclass
    // instance answers null for the plain set.
    if (!other || !other->zsClass()->isSubclassOf(zsClass())) return nullptr;
    ZSSet* s = static_cast<ZSSet*>(other);
    // With equal counts and distinct elements, checking one direction is enough: {1, 2} against
    // {2, 3} fails at 3.
    if (s->nobject != nobject) return nullptr;
    unsigned bucket = 0;
    int depth = 0;
    while (ZSSetEntry* e = s->_elementAtIndex(bucket, depth))
        if (!member(e->element)) return nullptr;
    // t; the receiver stands for it before start-up.
    return zs_t ? zs_t : this;
}

ZSNumber* ZSSet::objectLength() const { return zs_int_number(length()); }

ZSSet* ZSSet::unionWithEnumerator(ZSEnumerator* en) {
    ZSLocal<ZSEnumerator> e(en);
    ZSObject* obj;
    while (e && zs_next(e, obj))
        addElement(obj);
    return this;
}

ZSSet* ZSSet::unionWithSequence(ZSObject* seq) {
    return seq ? unionWithEnumerator(seq->enumerator()) : this;
}

ZSSet* ZSSet::setByUnionWithEnumerator(ZSEnumerator* en) {
    ZSLocal<ZSEnumerator> e(en);
    // The union goes into a copy, so the receiver stays as it was.
    ZSLocal<ZSSet> s(setWithSequence(this));
    return s->unionWithEnumerator(e);
}

ZSSet* ZSSet::setByUnionWithSequence(ZSObject* seq) {
    ZSLocal<ZSSet> s(setWithSequence(this));
    return s->unionWithSequence(seq);
}

ZSSet* ZSSet::setByIntersectionWithEnumerator(ZSEnumerator* en) {
    ZSLocal<ZSEnumerator> e(en);
    ZSLocal<ZSSet> s(set());
    ZSObject* obj;
    while (e && zs_next(e, obj))
        if (member(obj)) s->addElement(obj);
    return s;
}

ZSSet* ZSSet::setByIntersectionWithSequence(ZSObject* seq) {
    // A null sequence gives an empty set, whereas a union with null gives a copy of the receiver.
    return setByIntersectionWithEnumerator(seq ? seq->enumerator() : nullptr);
}

void ZSSet::reconfigure() { zs_table_grow(buckets, nbucket, entry_element); }

ZSEnumerator* ZSSet::enumerator() { return ZSSetEnumerator::enumeratorWithSet(this); }

void ZSSet::print(ZSObject* stream, bool quoted) {
    formac(stream, "(ZSSet");
    unsigned bucket = 0;
    int depth = 0;
    while (ZSSetEntry* e = _elementAtIndex(bucket, depth))
        formac(stream, quoted ? " %#" : " %@", e->element);
    formac(stream, ")");
}

void ZSSet::gcReference() {
    // With no buckets the loop does not run, so the null table is not read.
    for (unsigned b = 0; b < nbucket; b++)
        for (ZSSetEntry* e = buckets[b]; e; e = e->next)
            if (e->element) e->element->gcMark();
    Super::gcReference();
}

// Frees the table but not the elements, which belong to the collector.
void ZSSet::dealloc() { zs_table_free(buckets, nbucket); }

// ---------------------------------------------------------------------------

ZSSetEnumerator* ZSSetEnumerator::enumeratorWithSet(ZSSet* s) {
    return gcAlloc<ZSSetEnumerator>()->initWithSet(s);
}

ZSObject* ZSSetEnumerator::nextObject() {
    // A stored null and the end both answer null; e tells them apart, through notEndP.
    e = set ? set->_elementAtIndex(bucket, depth) : nullptr;
    return e ? e->element : nullptr;
}

void ZSSetEnumerator::gcReference() {
    set.mark();
    Super::gcReference();
}
