// Dictionaries: chained hash tables keyed on the keys' own hash and equal.
// Buckets are visited by index upward and each chain in order; the load stays
// below two entries a bucket, with 1, 3, 7, 15, ... buckets.
#pragma once

#include "foundation/ZSEnumerator.h"
#include "foundation/ZSObject.h"

// The bucket of an object; null hashes as 0.
inline unsigned zs_bucket_of(ZSObject* obj, unsigned nbucket) {
    return (obj ? obj->hash() : 0u) % nbucket;
}

// The table operations that dictionaries and sets share. An entry type E
// has a `next` link; key(e) answers the object it is hashed by.
template <class E>
E* zs_table_entry_at(E** buckets, unsigned nbucket, unsigned& bucket, int& depth) {
    for (; bucket < nbucket; bucket++, depth = 0) {
        E* e = buckets[bucket];
        for (int i = 0; e && i < depth; i++)
            e = e->next;
        if (e) {
            if (e->next)
                depth++;
            else
                bucket++, depth = 0;
            return e;
        }
    }
    return nullptr;
}

// Rehashes every entry, in bucket order, to the head of its new chain.
template <class E, class K> void zs_table_grow(E**& buckets, unsigned& nbucket, K key) {
    unsigned n = 2 * nbucket + 1;
    E** nb = static_cast<E**>(xcalloc(n, sizeof(E*)));
    for (unsigned b = 0; b < nbucket; b++) {
        for (E* e = buckets[b]; e;) {
            E* next = e->next;
            unsigned i = zs_bucket_of(key(e), n);
            e->next = nb[i];
            nb[i] = e;
            e = next;
        }
    }
    xfree(buckets);
    buckets = nb;
    nbucket = n;
}

template <class E> void zs_table_free(E** buckets, unsigned nbucket) {
    for (unsigned b = 0; b < nbucket; b++) {
        for (E* e = buckets[b]; e;) {
            E* next = e->next;
            xfree(e);
            e = next;
        }
    }
    xfree(buckets);
}

struct ZSDictionaryEntry {
    ZSDictionaryEntry* next;
    ZSObject* key;
    ZSObject* value;
};

class ZSDictionaryKeyEnumerator;
class ZSDictionaryValueEnumerator;

class ZSDictionary : public ZSObject {
    ZS_CLASS(ZSDictionary, ZSObject)
public:
    unsigned nbucket = 0;
    unsigned nobject = 0;
    // nbucket chain heads; null until the first store.
    ZSDictionaryEntry** buckets = nullptr;

    static ZSDictionary* dictionary();
    // A new dictionary with the same entries in the same places: it
    // enumerates as the receiver does, and keys are not compared or hashed.
    ZSDictionary* copy();

    // Stores value under key (never null); answers the previous value of an
    // equal key, which keeps its first key object, else null.
    ZSObject* setObject(ZSObject* value, ZSObject* key);
    // setObject of a key known to be absent: the entry goes where setObject
    // would put it, without comparing keys on the way.
    void addNewKey(ZSObject* value, ZSObject* key);
    ZSObject* objectForKey(ZSObject* key);
    // The stored value, t (the receiver before start-up) for a stored null,
    // null when the key is absent.
    ZSObject* member(ZSObject* key);
    // Unlinks the entry of an equal key and answers its value.
    ZSObject* removeKey(ZSObject* key);
    int length() const { return int(nobject); }

    // Keys, with value for the current one.
    ZSEnumerator* enumerator() override;
    ZSDictionaryKeyEnumerator* keyEnumerator();
    ZSDictionaryValueEnumerator* valueEnumerator();

    // The entry at a position (or the first of the next non-empty bucket),
    // advancing the position; null when no entry is left.
    ZSDictionaryEntry* _elementAtIndex(unsigned& bucket, int& depth) {
        return zs_table_entry_at(buckets, nbucket, bucket, depth);
    }
    ZSObject* _keyAtIndex(unsigned& bucket, int& depth) {
        ZSDictionaryEntry* e = _elementAtIndex(bucket, depth);
        return e ? e->key : nullptr;
    }
    ZSObject* _valueAtIndex(unsigned& bucket, int& depth) {
        ZSDictionaryEntry* e = _elementAtIndex(bucket, depth);
        return e ? e->value : nullptr;
    }
    bool _bucketBeyondEnd(unsigned bucket) const { return bucket >= nbucket; }
    void reconfigure();

    void print(ZSObject* stream, bool quoted) override;
    void gcReference() override;
    void dealloc() override;

private:
    ZSDictionaryEntry** find(ZSObject* key);
};

// The position of an enumeration over a dictionary.
class ZSDictionaryEnumerator : public ZSEnumerator {
    ZS_CLASS(ZSDictionaryEnumerator, ZSEnumerator)
public:
    ZSRef<ZSDictionary> dict;
    unsigned bucket = 0;
    int depth = 0;

    ZSDictionaryEnumerator* initWithDictionary(ZSDictionary* d) {
        dict.set(this, d);
        return this;
    }
    // True until the position has moved past the last bucket.
    bool notEndP() override;
    void gcReference() override;

protected:
    ZSDictionaryEntry* nextEntry();
};

class ZSDictionaryKeyEnumerator : public ZSDictionaryEnumerator {
    ZS_CLASS(ZSDictionaryKeyEnumerator, ZSDictionaryEnumerator)
public:
    static ZSDictionaryKeyEnumerator* enumeratorWithDictionary(ZSDictionary* d);
    ZSObject* nextObject() override;
};

// A stored null value is told from the end by notEndP, except from the very
// last entry of the last bucket.
class ZSDictionaryValueEnumerator : public ZSDictionaryEnumerator {
    ZS_CLASS(ZSDictionaryValueEnumerator, ZSDictionaryEnumerator)
public:
    static ZSDictionaryValueEnumerator* enumeratorWithDictionary(ZSDictionary* d);
    ZSObject* nextObject() override;
};

// Answers keys and remembers the current one for key and value. The value is
// looked up again, so a key removed meanwhile answers null rather than
// anything of the entry it had.
class ZSDictionaryDictEnumerator : public ZSDictionaryEnumerator {
    ZS_CLASS(ZSDictionaryDictEnumerator, ZSDictionaryEnumerator)
public:
    ZSRef<ZSObject> current;
    bool remembered = false;

    static ZSDictionaryDictEnumerator* enumeratorWithDictionary(ZSDictionary* d);
    ZSObject* nextObject() override;
    // True while a key is remembered: false before the first nextObject.
    bool notEndP() override { return remembered; }
    ZSObject* key() const { return current; }
    ZSObject* value();
    void gcReference() override;
};
