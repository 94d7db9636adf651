// Helpers of the collection tests: the object system started before each
// test, a key with a chosen hash, and the test for a freed slot.
#pragma once

#include <gtest/gtest.h>

#include "foundation/ZSObject.h"

// A key with a chosen hash that is equal to keys of the same id.
class HashedKey : public ZSObject {
    ZS_CLASS(HashedKey, ZSObject)
public:
    int id = 0;
    unsigned h = 0;
    static HashedKey* make(int id, unsigned h) {
        HashedKey* k = gcAlloc<HashedKey>();
        k->id = id;
        k->h = h;
        return k;
    }
    static HashedKey* make(int id) { return make(id, unsigned(id)); }
    unsigned hash() override { return h; }
    int compare(ZSObject* other) override {
        HashedKey* o = zs_cast<HashedKey>(other);
        return o && o->id == id ? 0 : 1;
    }
};

// Whether the collector has freed the object's slot.
inline bool is_freed(ZSObject* o) { return o->zsClass() == &ZSNonObject::classInfo; }

// The object system started before each test.
class Heap : public ::testing::Test {
protected:
    void SetUp() override {
        ZSObject::initialize();
        ZSObject::init();
    }
};
