#include "foundation/ZSVector.h"

#include <cstring>

ZS_DEFINE_CLASS(ZSVector);

ZSVector* ZSVector::vectorWithCapacity(int n) { return gcAlloc<ZSVector>()->initWithCapacity(n); }

ZSVector* ZSVector::initWithCapacity(int n) {
    if (n < 0) error("bad capacity %d", n);
    num = 0;
    cap = n;
    contents = n ? static_cast<ZSObject**>(xcalloc(n, sizeof(ZSObject*))) : nullptr;
    return this;
}

void ZSVector::grow(int min) {
    int n = cap ? cap * 2 : 8;
    if (n < min) n = min;
    contents = static_cast<ZSObject**>(xrealloc(contents, n * sizeof(ZSObject*)));
    memset(contents + cap, 0, (n - cap) * sizeof(ZSObject*));
    cap = n;
}

ZSObject* ZSVector::addElement(ZSObject* obj) {
    if (num == cap) grow(num + 1);
    zs_barrier(this, obj);
    contents[num++] = obj;
    return obj;
}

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

void ZSVector::gcReference() {
    for (int i = 0; i < num; i++)
        if (contents[i]) contents[i]->gcMark();
    ZSObject::gcReference();
}

void ZSVector::dealloc() { xfree(contents); }
