// The growable object array.
#pragma once

#include "foundation/ZSObject.h"

class ZSVector : public ZSObject {
    ZS_CLASS(ZSVector, ZSObject)
public:
    int num = 0;
    int cap = 0;
    ZSObject** contents = nullptr;

    static ZSVector* vector() { return vectorWithCapacity(0); }
    static ZSVector* vectorWithCapacity(int n);
    ZSVector* initWithCapacity(int n);

    int length() const { return num; }
    // The element at an index; null outside 0..num-1.
    ZSObject* _elementAtIndex(int i) const { return i >= 0 && i < num ? contents[i] : nullptr; }
    ZSObject* addElement(ZSObject* obj);
    // Removes the first element identical to obj; answers it, or null.
    ZSObject* removeElementIdenticalTo(ZSObject* obj);

    void gcReference() override;
    void dealloc() override;

protected:
    void grow(int min);
};
