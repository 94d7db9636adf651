// Sets of distinct elements: the dictionary's table without values.
#pragma once

#include "foundation/ZSDictionary.h"

class ZSNumber;

struct ZSSetEntry {
    ZSSetEntry* next;
    ZSObject* element;
};

class ZSSet : public ZSObject {
    ZS_CLASS(ZSSet, ZSObject)
public:
    unsigned nbucket = 0;
    unsigned nobject = 0;
    ZSSetEntry** buckets = nullptr;

    static ZSSet* set();
    static ZSSet* setWithElement(ZSObject* obj);
    static ZSSet* setWithEnumerator(ZSEnumerator* e);
    static ZSSet* setWithSequence(ZSObject* seq);

    // Adds obj; an equal element already present is replaced by obj and
    // answered, a new element answers null.
    ZSObject* addElement(ZSObject* obj);
    // The stored element equal to obj, else null.
    ZSObject* member(ZSObject* obj);
    // obj when that very object is stored, else null.
    ZSObject* memq(ZSObject* obj);
    // Unlink the entry of an equal (identical) element and answer the
    // stored element; null when absent.
    ZSObject* removeElement(ZSObject* obj);
    ZSObject* removeElementIdenticalTo(ZSObject* obj);
    // t (the receiver before start-up) when other is a set of this class or
    // a subclass with the same members, else null.
    ZSObject* equal(ZSObject* other) override;
    int length() const { return int(nobject); }
    ZSNumber* objectLength() const;

    ZSSet* unionWithEnumerator(ZSEnumerator* e);
    ZSSet* unionWithSequence(ZSObject* seq);
    ZSSet* setByUnionWithEnumerator(ZSEnumerator* e);
    ZSSet* setByUnionWithSequence(ZSObject* seq);
    // The yielded objects that are members of the receiver.
    ZSSet* setByIntersectionWithEnumerator(ZSEnumerator* e);
    ZSSet* setByIntersectionWithSequence(ZSObject* seq);

    ZSEnumerator* enumerator() override;
    ZSSetEntry* _elementAtIndex(unsigned& bucket, int& depth) {
        return zs_table_entry_at(buckets, nbucket, bucket, depth);
    }
    void reconfigure();

    void print(ZSObject* stream, bool quoted) override;
    void gcReference() override;
    void dealloc() override;

private:
    ZSSetEntry** find(ZSObject* obj, bool identical);
};

class ZSSetEnumerator : public ZSEnumerator {
    ZS_CLASS(ZSSetEnumerator, ZSEnumerator)
public:
    ZSRef<ZSSet> set;
    unsigned bucket = 0;
    int depth = 0;
    // The entry last returned.
    ZSSetEntry* e = nullptr;

    static ZSSetEnumerator* enumeratorWithSet(ZSSet* s);
    ZSSetEnumerator* initWithSet(ZSSet* s) {
        set.set(this, s);
        return this;
    }
    ZSObject* nextObject() override;
    // True while an entry is remembered: false before the first nextObject.
    bool notEndP() override { return e; }
    void gcReference() override;
};
