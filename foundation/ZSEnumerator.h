// The enumerator interface shared by every sequence: nextObject answers the
// next element and null at the end; notEndP tells a stored null from the end.
#pragma once

#include "foundation/ZSObject.h"

class ZSEnumerator : public ZSObject {
    ZS_CLASS(ZSEnumerator, ZSObject)
public:
    virtual ZSObject* nextObject() = 0;
    virtual bool notEndP() = 0;
};

// The enumeration idiom: takes the next element into obj and answers false
// at the end (a null answer that notEndP does not confirm as stored).
inline bool zs_next(ZSEnumerator* e, ZSObject*& obj) {
    obj = e->nextObject();
    return obj || e->notEndP();
}
