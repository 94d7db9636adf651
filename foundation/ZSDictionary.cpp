/*
 * Keeps pairs of keys and values in chained buckets and walks them for copying, enumerating,
 * printing and marking. Lookups go through find, which answers the link to an entry, so removal
 * can unlink it without searching for its predecessor. Stores append at the end of a chain, after
 * growing the table if it is full enough. Entries are plain xmalloc memory, so objects put into
 * them are announced with zs_barrier and marked by gcReference. The enumerators share one scheme,
 * a dictionary plus a position that _elementAtIndex advances.
 */
#include "foundation/ZSDictionary.h"

#include "foundation/formac.h"

ZS_DEFINE_CLASS(ZSDictionary);
ZS_DEFINE_ABSTRACT_CLASS(ZSDictionaryEnumerator);
ZS_DEFINE_CLASS(ZSDictionaryKeyEnumerator);
ZS_DEFINE_CLASS(ZSDictionaryValueEnumerator);
ZS_DEFINE_CLASS(ZSDictionaryDictEnumerator);

static ZSObject* entry_key(ZSDictionaryEntry* e) { return e->key; }

ZSDictionary* ZSDictionary::dictionary() { return gcAlloc<ZSDictionary>(); }

ZSDictionary* ZSDictionary::copy() {
    ZSDictionary* d = dictionary();
    if (!buckets) return d;
    // The heads must start out null, since the loop below does not write those of empty buckets.
    d->buckets = static_cast<ZSDictionaryEntry**>(xcalloc(nbucket, sizeof(ZSDictionaryEntry*)));
    d->nbucket = nbucket;
    for (unsigned b = 0; b < nbucket; b++) {
        // tail is the link to fill next, first the bucket head and then the next field of the
        // latest copy, which keeps each chain in order.
        ZSDictionaryEntry** tail = &d->buckets[b];
        for (ZSDictionaryEntry* e = buckets[b]; e; e = e->next) {
            auto* c = static_cast<ZSDictionaryEntry*>(xmalloc(sizeof(ZSDictionaryEntry)));
            zs_barrier(d, e->key);
            zs_barrier(d, e->value);
            *c = {nullptr, e->key, e->value};
            *tail = c;
            tail = &c->next;
        }
    }
    d->nobject = nobject;
    return d;
}

// The link that holds the entry of a key equal to the given one (equal: is
// sent to the given key), or null.
ZSDictionaryEntry** ZSDictionary::find(ZSObject* key) {
    // A table without buckets has nbucket 0, so this test also keeps the modulo in zs_bucket_of
    // from dividing by zero.
    if (!buckets || !key) return nullptr;
    for (ZSDictionaryEntry** p = &buckets[zs_bucket_of(key, nbucket)]; *p; p = &(*p)->next)
        if (key->equal((*p)->key)) return p;
    return nullptr;
}

ZSObject* ZSDictionary::setObject(ZSObject* value, ZSObject* key) {
    if (!key) error("(-setObject:forKey:): NIL key for object %#", value);
    // For a new dictionary 0 >= 0 holds, so the first store makes one bucket. The second entry
    // still fits, the third grows the table to 3 buckets and the seventh to 7. This must come
    // before the bucket is chosen, because growing changes nbucket.
    if (nobject >= 2 * nbucket) reconfigure();
    ZSDictionaryEntry** p = &buckets[zs_bucket_of(key, nbucket)];
    for (; *p; p = &(*p)->next) {
        if (key->equal((*p)->key)) {
            ZSObject* old = (*p)->value;
            zs_barrier(this, value);
            (*p)->value = value;
            return old;
        }
    }
    // p has stopped at the null link that ends the chain, so the new entry goes last.
    auto* e = static_cast<ZSDictionaryEntry*>(xmalloc(sizeof(ZSDictionaryEntry)));
    zs_barrier(this, key);
    zs_barrier(this, value);
    *e = {nullptr, key, value};
    *p = e;
    nobject++;
    return nullptr;
}

// The caller must be sure the key is absent: a key already present would get a second entry, and
// both would count in nobject.
void ZSDictionary::addNewKey(ZSObject* value, ZSObject* key) {
    if (!key) error("(-setObject:forKey:): NIL key for object %#", value);
    if (nobject >= 2 * nbucket) reconfigure();
    ZSDictionaryEntry** p = &buckets[zs_bucket_of(key, nbucket)];
    while (*p)
        p = &(*p)->next;
    auto* e = static_cast<ZSDictionaryEntry*>(xmalloc(sizeof(ZSDictionaryEntry)));
    zs_barrier(this, key);
    zs_barrier(this, value);
    *e = {nullptr, key, value};
    *p = e;
    nobject++;
}

ZSObject* ZSDictionary::objectForKey(ZSObject* key) {
    ZSDictionaryEntry** p = find(key);
    // A stored null and an absent key look the same here; member tells them apart.
    return p ? (*p)->value : nullptr;
}

ZSObject* ZSDictionary::member(ZSObject* key) {
    ZSDictionaryEntry** p = find(key);
    if (!p) return nullptr;
    // t; the receiver stands for it before start-up.
    return (*p)->value ? (*p)->value : zs_t ? zs_t : this;
}

ZSObject* ZSDictionary::removeKey(ZSObject* key) {
    ZSDictionaryEntry** p = find(key);
    if (!p) return nullptr;
    ZSDictionaryEntry* e = *p;
    // The value is taken out before the entry is freed. The bucket array keeps its size however
    // many keys are removed.
    ZSObject* value = e->value;
    *p = e->next;
    xfree(e);
    nobject--;
    return value;
}

// Entries that land in the same new chain come out in reverse, so growing can change the order of
// enumeration.
void ZSDictionary::reconfigure() { zs_table_grow(buckets, nbucket, entry_key); }

ZSEnumerator* ZSDictionary::enumerator() {
    return ZSDictionaryDictEnumerator::enumeratorWithDictionary(this);
}

ZSDictionaryKeyEnumerator* ZSDictionary::keyEnumerator() {
    return ZSDictionaryKeyEnumerator::enumeratorWithDictionary(this);
}

ZSDictionaryValueEnumerator* ZSDictionary::valueEnumerator() {
    return ZSDictionaryValueEnumerator::enumeratorWithDictionary(this);
}

void ZSDictionary::print(ZSObject* stream, bool quoted) {
    formac(stream, "(ZSDictionary");
    unsigned bucket = 0;
    int depth = 0;
    // The call itself advances bucket and depth, so the condition is also the step of the loop.
    while (ZSDictionaryEntry* e = _elementAtIndex(bucket, depth))
        formac(stream, quoted ? " (%# . %#)" : " (%@ . %@)", e->key, e->value);
    formac(stream, buckets ? ")\n" : ")");
}

void ZSDictionary::gcReference() {
    for (unsigned b = 0; b < nbucket; b++) {
        for (ZSDictionaryEntry* e = buckets[b]; e; e = e->next) {
            // Keys need no null test because both ways of storing refuse a null key; values may be
            // null.
            e->key->gcMark();
            if (e->value) e->value->gcMark();
        }
    }
    Super::gcReference();
}

// Frees the entries and the array only; the keys and values are left to the collector.
void ZSDictionary::dealloc() { zs_table_free(buckets, nbucket); }

// ---------------------------------------------------------------------------

ZSDictionaryEntry* ZSDictionaryEnumerator::nextEntry() {
    // The position is a bucket number and a depth, not a pointer, so it cannot point to a freed
    // entry. It does shift with the chain: if A is removed from A, B, C after being answered,
    // depth 1 now means C and B is passed over.
    return dict ? dict->_elementAtIndex(bucket, depth) : nullptr;
}

// True does not promise another entry: with empty buckets after the last entry it holds until
// nextEntry has run past them.
bool ZSDictionaryEnumerator::notEndP() { return dict && !dict->_bucketBeyondEnd(bucket); }

void ZSDictionaryEnumerator::gcReference() {
    dict.mark();
    Super::gcReference();
}

ZSDictionaryKeyEnumerator* ZSDictionaryKeyEnumerator::enumeratorWithDictionary(ZSDictionary* d) {
    return static_cast<ZSDictionaryKeyEnumerator*>(
        gcAlloc<ZSDictionaryKeyEnumerator>()->initWithDictionary(d));
}

ZSObject* ZSDictionaryKeyEnumerator::nextObject() {
    ZSDictionaryEntry* e = nextEntry();
    return e ? e->key : nullptr;
}

ZSDictionaryValueEnumerator*
ZSDictionaryValueEnumerator::enumeratorWithDictionary(ZSDictionary* d) {
    return static_cast<ZSDictionaryValueEnumerator*>(
        gcAlloc<ZSDictionaryValueEnumerator>()->initWithDictionary(d));
}

ZSObject* ZSDictionaryValueEnumerator::nextObject() {
    ZSDictionaryEntry* e = nextEntry();
    return e ? e->value : nullptr;
}

ZSDictionaryDictEnumerator* ZSDictionaryDictEnumerator::enumeratorWithDictionary(ZSDictionary* d) {
    return static_cast<ZSDictionaryDictEnumerator*>(
        gcAlloc<ZSDictionaryDictEnumerator>()->initWithDictionary(d));
}

ZSObject* ZSDictionaryDictEnumerator::nextObject() {
    ZSDictionaryEntry* e = nextEntry();
    remembered = e;
    // Holding the key itself, and not the entry, lets value look it up after the entry is gone.
    current.set(this, e ? e->key : nullptr);
    return current;
}

ZSObject* ZSDictionaryDictEnumerator::value() {
    // dict needs no test: remembered is true only after nextEntry found an entry through it.
    return remembered ? dict->objectForKey(current) : nullptr;
}

void ZSDictionaryDictEnumerator::gcReference() {
    current.mark();
    Super::gcReference();
}
