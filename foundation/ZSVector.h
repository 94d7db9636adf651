// The growable object array, its enumerators, and the stack.
#pragma once

#include <initializer_list>

#include "foundation/ZSEnumerator.h"
#include "foundation/ZSObject.h"

class ZSCons;
class ZSNumber;
class ZSRange;

class ZSVector : public ZSObject {
    ZS_CLASS(ZSVector, ZSObject)
public:
    int num = 0;
    int cap = 0;
    // cap slots; those from num on are not part of the vector.
    ZSObject** contents = nullptr;

    static ZSVector* vector() { return vectorWithCapacity(0); }
    static ZSVector* vectorWithCapacity(int n);
    // n slots holding obj.
    static ZSVector* vectorWith(int n, ZSObject* obj);
    static ZSVector* vectorWithElements(std::initializer_list<ZSObject*> elements);
    static ZSVector* vectorWithEnumerator(ZSEnumerator* e);
    static ZSVector* vectorWithSequence(ZSObject* seq);
    // A new vector of the results of the operation named by the selector
    // (no arguments) sent to each element.
    static ZSVector* vectorByPerforming(const char* selector, ZSObject* seq);
    ZSVector* initWithCapacity(int n);
    ZSVector* initWith(int n, ZSObject* obj);
    ZSVector* vinitWith(int n, ZSObject* const* elements);

    int length() const { return num; }
    ZSNumber* objectLength() const;
    // The element at an index; null outside 0..num-1, never an error.
    ZSObject* _elementAtIndex(int i) const { return i >= 0 && i < num ? contents[i] : nullptr; }
    // _elementAtIndex of the number's intValue.
    ZSObject* elementAtIndex(ZSNumber* index) const;
    ZSObject* addElement(ZSObject* obj);
    // Append everything yielded; answer the count appended.
    int addElementsFromEnumerator(ZSEnumerator* e);
    int addElementsFromSequence(ZSObject* seq);
    // Inserts before the index (0..num), moving the rest up.
    void _insertElement(ZSObject* obj, int index);
    // Stores at an index below num and answers the old element.
    ZSObject* _replaceElementAtIndex(int index, ZSObject* obj);
    ZSObject* replaceElementAtIndex(ZSNumber* index, ZSObject* obj);
    // Removes count elements from start, moving the rest down.
    void removeElementsFromIndex(int start, int count);
    void _removeElementAtIndex(int index) { removeElementsFromIndex(index, 1); }
    // Removes one element and answers it.
    ZSObject* removeElementAtIndex(ZSNumber* index);
    // Removes the first element identical to obj; answers it, or null.
    ZSObject* removeElementIdenticalTo(ZSObject* obj);

    // First index in the range (clipped to the vector) whose element obj
    // compares equal to, or where both are null; -1 when none. Without a
    // range the whole vector is searched.
    int _indexOfElement(ZSObject* obj, ZSRange* range) const;
    int _indexOfElement(ZSObject* obj) const;
    int _indexOfElementIdenticalTo(ZSObject* obj, ZSRange* range) const;
    int _indexOfElementIdenticalTo(ZSObject* obj) const;
    // The same indexes as number objects, null for none.
    ZSNumber* indexOfElement(ZSObject* obj) const;
    ZSNumber* indexOfElement(ZSObject* obj, ZSRange* range) const;
    ZSNumber* indexOfElementIdenticalTo(ZSObject* obj) const;
    ZSNumber* indexOfElementIdenticalTo(ZSObject* obj, ZSRange* range) const;
    // The element identical to obj, else null.
    ZSObject* memq(ZSObject* obj) const;
    // A new list of the function's results for ((quote element)) of each
    // element, in index order.
    ZSCons* mapcar(ZSObject* function);

    // A shorter vector is greater; at equal length the first unequal
    // element decides.
    int compare(ZSObject* other) override;
    // XOR of the hashes of the first 16 elements.
    unsigned hash() override;
    ZSEnumerator* enumerator() override;
    virtual ZSEnumerator* reverseEnumerator();
    void print(ZSObject* stream, bool quoted) override;

    void gcReference() override;
    void dealloc() override;

protected:
    void grow(int min);

private:
    int indexOf(ZSObject* obj, int start, int length, bool identical) const;
};

class ZSVectorEnumerator : public ZSEnumerator {
    ZS_CLASS(ZSVectorEnumerator, ZSEnumerator)
public:
    ZSRef<ZSVector> vector;
    // The number of nextObject calls so far (it stops growing past the end).
    int next = 0;

    static ZSVectorEnumerator* enumeratorWithVector(ZSVector* v);
    ZSVectorEnumerator* initWithVector(ZSVector* v);
    ZSObject* nextObject() override;
    // True until nextObject has been called once more than there are elements.
    bool notEndP() override { return next <= vectorLength(); }
    void gcReference() override;

protected:
    int vectorLength() const { return vector ? vector->num : 0; }
};

// From the last element to the first.
class ZSVectorReverseEnumerator : public ZSVectorEnumerator {
    ZS_CLASS(ZSVectorReverseEnumerator, ZSVectorEnumerator)
public:
    static ZSVectorReverseEnumerator* enumeratorWithVector(ZSVector* v);
    ZSObject* nextObject() override;
};

// A vector used from its top.
class ZSStack : public ZSVector {
    ZS_CLASS(ZSStack, ZSVector)
public:
    static ZSStack* stack() { return stackWithCapacity(0); }
    static ZSStack* stackWithCapacity(int n);
    static ZSStack* stackWithElements(std::initializer_list<ZSObject*> elements);

    ZSObject* push(ZSObject* obj) { return addElement(obj); }
    // Removes and answers the top element.
    ZSObject* pop();
    // The top element, left in place.
    ZSObject* top();
    bool emptyp() const override { return num == 0; }
    bool stackp() const override { return true; }
    // Top first; the reverse enumerator goes bottom first.
    ZSEnumerator* enumerator() override;
    ZSEnumerator* reverseEnumerator() override;
};
