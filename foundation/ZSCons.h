// The list cell, and its enumerator.
#pragma once

#include "foundation/ZSEnumerator.h"
#include "foundation/ZSObject.h"

class ZSNumber;

class ZSCons : public ZSObject {
    ZS_CLASS(ZSCons, ZSObject)
public:
    // car: any object or null; cdr: the next cell, null at the end of a
    // proper list, or any other object as a dotted tail.
    ZSRef<ZSObject> car;
    ZSRef<ZSObject> cdr;

    // Stores the class in zs_cons_class.
    static void initialize();
    static ZSCons* cons(ZSObject* car, ZSObject* cdr);
    ZSCons* initWithCar(ZSObject* car, ZSObject* cdr);
    // Everything the enumerator yields, in order; null for no elements.
    static ZSCons* listWithEnumerator(ZSEnumerator* e);
    static ZSCons* listWithSequence(ZSObject* seq);

    // The destructuring step: car and cdr of the list, both null for null.
    static void carCdr(ZSCons* list, ZSObject*& car, ZSObject*& cdr) {
        if (list) {
            car = list->car;
            cdr = list->cdr;
        } else {
            car = nullptr;
            cdr = nullptr;
        }
    }

    void setCar(ZSObject* obj) { car.set(this, obj); }
    void setCdr(ZSObject* obj) { cdr.set(this, obj); }
    ZSCons* rplaca(ZSObject* obj) {
        car.set(this, obj);
        return this;
    }
    ZSCons* rplacd(ZSObject* obj) {
        cdr.set(this, obj);
        return this;
    }

    bool consp() const override { return true; }
    // A list evaluates as a call of its head; both are defined by the
    // evaluator (ZSLEval.cpp).
    ZSObject* eval() override;
    ZSObject* evalWithArguments(ZSObject* args) override;
    // Number of cells along the cdrs, plus n.
    int length() const { return _lengthPlus(0); }
    int _lengthPlus(int n) const;
    ZSNumber* objectLength() const;
    // Cells whose car memq: of the collection (a list, vector or set) does
    // not find; every cell for a null collection.
    int _lengthWithoutMembersOf(ZSObject* collection) const;
    // The first cell whose car is identical to obj, else null.
    ZSCons* memq(ZSObject* obj);
    // Destructively removes the cells whose car is identical to obj (at most
    // the first n of them); answers the new head.
    ZSObject* delq(ZSObject* obj);
    ZSObject* delq(ZSObject* obj, unsigned n);
    // Destructive append; answers the receiver.
    ZSCons* nconc(ZSObject* list);
    // A new list of the function's results for ((quote element)) of each
    // element; the rest of the list is mapped before each element, so the
    // last element is mapped first.
    ZSCons* mapcar(ZSObject* function);

    int compare(ZSObject* other) override;
    ZSEnumerator* enumerator() override;
    void print(ZSObject* stream, bool quoted) override;
    void printListElement(ZSObject* stream, bool quoted) override;
    void gcReference() override;

private:
    // Prints the cars from this cell on, then the tail and ")".
    void printElements(ZSObject* stream, bool quoted);
};

extern ZSClass* zs_cons_class;

// Adds a new last cell holding obj to the list being built from head to tail
// (both null while it is empty). The caller keeps head and obj protected;
// the cells hang from head.
template <class Head, class Tail> void zs_append_cell(Head& head, Tail& tail, ZSObject* obj) {
    ZSCons* cell = ZSCons::cons(obj, nullptr);
    if (tail)
        tail->setCdr(cell);
    else
        head = cell;
    tail = cell;
}

// Applies a function (null: the symbol nil) to the one-element argument list
// ((quote element)).
ZSObject* zs_call_quoted(ZSObject* function, ZSObject* element);

class ZSConsEnumerator : public ZSEnumerator {
    ZS_CLASS(ZSConsEnumerator, ZSEnumerator)
public:
    // The cell whose car comes next; null at the end.
    ZSRef<ZSCons> cell;

    ZSConsEnumerator* initWithCons(ZSCons* list) {
        cell.set(this, list);
        return this;
    }
    ZSObject* nextObject() override;
    bool notEndP() override { return cell; }
    void gcReference() override;
};
