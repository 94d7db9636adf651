// Lists: construction, destructuring, the destructive operations, comparison,
// enumeration and printing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZSCons.h"
#include "foundation/ZSLEval.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSRange.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "foundation/ZSSymbol.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "foundation/startup.h"
#include "tests/foundation/heap_support.h"

namespace {

// An element that compares by its number.
class ListItem : public ZSObject {
    ZS_CLASS(ListItem, ZSObject)
public:
    int n = 0;
    static ListItem* make(int n) {
        ListItem* i = gcAlloc<ListItem>();
        i->n = n;
        return i;
    }
    // Anything that is not a ListItem, null included, compares as 1.
    int compare(ZSObject* other) override {
        ListItem* o = zs_cast<ListItem>(other);
        if (!o) return 1;
        // The comparison on the right converts to 1 or 0, so 1 against 2 gives -1, 2 against 2
        // gives 0 and 2 against 1 gives 1.
        return n < o->n ? -1 : n > o->n;
    }
};
ZS_DEFINE_CLASS(ListItem);

class List : public Heap {
protected:
    // A proper list of the objects.
    static ZSCons* list(std::vector<ZSObject*> items, ZSObject* tail = nullptr) {
        // Conses from the last item back, so the tail ends the list: items x and y with tail z
        // give (x y . z). Without items the answer is the tail itself, which must then be null or
        // a cell.
        ZSObject* l = tail;
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            l = ZSCons::cons(*it, l);
        return static_cast<ZSCons*>(l);
    }
    // The cars along the cdrs, and the tail that ends them.
    static std::vector<ZSObject*> cars(ZSObject* l, ZSObject** tail = nullptr) {
        std::vector<ZSObject*> out;
        // Stops at the first cdr that is not a cell, so null and a dotted tail both end the walk
        // and are handed back through tail. Given null or a bare object, it answers no cars and
        // that object as the tail.
        while (ZSCons* c = zs_cast<ZSCons>(l)) {
            out.push_back(c->car);
            l = c->cdr;
        }
        if (tail) *tail = l;
        return out;
    }
};

TEST_F(List, ConsAndDestructuring) {
    ListItem* a = ListItem::make(1);
    ListItem* b = ListItem::make(2);
    ZSCons* l = ZSCons::cons(a, b);
    EXPECT_EQ(l->car, a);
    EXPECT_EQ(l->cdr, b);
    EXPECT_TRUE(l->consp());

    // Both start out non-null, so the nulls expected below show that carCdr clears its outputs for
    // a null list and does not leave them alone.
    ZSObject* car = a;
    ZSObject* cdr = b;
    ZSCons::carCdr(nullptr, car, cdr);
    EXPECT_EQ(car, nullptr);
    EXPECT_EQ(cdr, nullptr);
    ZSCons::carCdr(l, car, cdr);
    EXPECT_EQ(car, a);
    EXPECT_EQ(cdr, b);

    // Both operations answer the changed cell itself and not the value stored.
    EXPECT_EQ(l->rplaca(b), l);
    EXPECT_EQ(l->rplacd(nullptr), l);
    EXPECT_EQ(l->car, b);
    EXPECT_EQ(l->cdr, nullptr);
    l->setCar(nullptr);
    l->setCdr(a);
    EXPECT_EQ(l->car, nullptr);
    EXPECT_EQ(l->cdr, a);

    ZSCons::initialize();
    EXPECT_EQ(zs_cons_class, &ZSCons::classInfo);
}

TEST_F(List, LengthsAndMemq) {
    ListItem* x = ListItem::make(1);
    ListItem* y = ListItem::make(2);
    ListItem* z = ListItem::make(3);
    ZSCons* l = list({x, nullptr, y});
    EXPECT_EQ(l->length(), 3);
    EXPECT_EQ(l->_lengthPlus(4), 7);
    // Has to run before the table is read on the next line. The check there is by identity:
    // objectLength must answer the shared integer object.
    zs_make_small_integers();
    EXPECT_EQ(l->objectLength(), zs_small_integers[3]);
    EXPECT_EQ(list({x, y}, z)->length(), 2); // a dotted tail is no cell
    ZSCons* second = static_cast<ZSCons*>(l->cdr.get());
    // memq answers the cell that holds the object, here the third one, and not the object. Null is
    // searched for like any other car and is found in the second cell.
    EXPECT_EQ(l->memq(y), second->cdr);
    EXPECT_EQ(l->memq(x), l);
    EXPECT_EQ(l->memq(nullptr), l->cdr);
    EXPECT_EQ(l->memq(ListItem::make(1)), nullptr); // identity, not equality

    // Cells whose car the collection does not hold, for each kind of collection.
    EXPECT_EQ(l->_lengthWithoutMembersOf(nullptr), 3);
    EXPECT_EQ(l->_lengthWithoutMembersOf(list({y, z})), 2);
    EXPECT_EQ(l->_lengthWithoutMembersOf(ZSVector::vectorWithElements({x, y})), 1);
    ZSSet* s = ZSSet::setWithElement(x);
    EXPECT_EQ(l->_lengthWithoutMembersOf(s), 2);
    // Runs in a process of its own, since the call ends the program: a range does not answer
    // memq:, and the error exits with code 1.
    EXPECT_EXIT(l->_lengthWithoutMembersOf(ZSRange::rangeWithStart(0, 1)),
                ::testing::ExitedWithCode(1), "does not recognize `memq:'");
}

TEST_F(List, DestructiveOperations) {
    ListItem* x = ListItem::make(0);
    ListItem* a = ListItem::make(1);
    ListItem* b = ListItem::make(2);
    ListItem* t = ListItem::make(9);
    using V = std::vector<ZSObject*>;
    struct Row {
        const char* what;
        V before;
        ZSObject* tail;
        long count; // -1: delq: without a count
        V after;
        ZSObject* afterTail;
    } rows[] = {
        {"(x a x) minus x", {x, a, x}, nullptr, -1, {a}, nullptr},
        {"(x a x) minus one x", {x, a, x}, nullptr, 1, {a, x}, nullptr},
        {"count 0 changes nothing", {x, a, x}, nullptr, 0, {x, a, x}, nullptr},
        {"count 2 of three", {x, x, a, x}, nullptr, 2, {a, x}, nullptr},
        {"every cell goes", {x, x}, nullptr, -1, {}, nullptr},
        {"absent", {a, b}, nullptr, -1, {a, b}, nullptr},
        {"dotted tail stays", {a, x, b}, t, -1, {a, b}, t},
        {"dotted, all cells go", {x}, t, -1, {}, t},
    };
    for (auto& r : rows) {
        ZSCons* l = list(r.before, r.tail);
        // A negative count selects the form without a count, so -1 is never converted to unsigned.
        ZSObject* head = r.count < 0 ? l->delq(x) : l->delq(x, unsigned(r.count));
        ZSObject* tail;
        // The list must be read from the answered head, as the first cells may be gone: (x x a x)
        // minus two x begins at a. When all cells go, the head is the tail itself, null or t, and
        // cars then finds no elements.
        EXPECT_EQ(cars(head, &tail), r.after) << r.what;
        EXPECT_EQ(tail, r.afterTail) << r.what;
        // When the first cell does not hold x, the very same cell must come back, which shows that
        // the list is changed in place and not copied.
        if (!r.before.empty() && r.before[0] != x) {
            EXPECT_EQ(head, l) << r.what; // the receiver stays the head
        }
    }

    ZSCons* l = list({a});
    ZSCons* m = list({b, x});
    EXPECT_EQ(l->nconc(m), l);
    EXPECT_EQ(cars(l), (V{a, b, x}));
    EXPECT_EQ(static_cast<ZSCons*>(l->cdr.get()), m); // not copied
    EXPECT_EQ(list({a}, t)->nconc(m)->cdr, m);        // a dotted tail is replaced
}

TEST_F(List, Compare) {
    auto* a = ListItem::make(1);
    // Another object with the same number as a, so the row that uses it can give 0 just by
    // comparing the elements and not by identity.
    auto* a2 = ListItem::make(1);
    auto* b = ListItem::make(2);
    // The results are not symmetric: (1) against (1 2) gives 0, while (1 2) against (1) gives 1. A
    // result of 0 therefore does not mean that the lists are equally long.
    struct Row {
        ZSObject* left;
        ZSObject* right;
        int expected;
    } rows[] = {
        {list({a}), list({a, b}), 0}, // the receiver's missing rest compares as 0
        {list({a, b}), list({a}), 1},
        {list({a, b}), list({a2, b}), 0},
        {list({a}), list({b}), -1},
        {list({b}), list({a}), 1},
        {list({a}), nullptr, 1},
        {list({a}), a, 1},
        {list({nullptr, b}), list({a, b}), 0}, // a null car on the receiver's side
        {list({a}, b), list({a}, b), 0},       // dotted tails compare themselves
        {list({a}, a), list({a}, b), -1},
    };
    for (size_t i = 0; i < std::size(rows); i++)
        EXPECT_EQ(rows[i].left->compare(rows[i].right), rows[i].expected) << "row " << i;
}

// The (nextObject, notEndP) pairs an enumerator yields, up to the end.
std::string walk(ZSEnumerator* e, int steps) {
    std::string out;
    // Runs a fixed number of steps, so a walk can go past the end and show what the enumerator
    // answers there.
    for (int i = 0; i < steps; i++) {
        ZSObject* o = e->nextObject();
        ListItem* item = zs_cast<ListItem>(o);
        out += item ? std::to_string(item->n) : std::string("-");
        // Asked after nextObject, so the letter tells whether more follows the element just
        // printed, and the last element already carries n.
        out += e->notEndP() ? "t " : "n ";
    }
    return out;
}

TEST_F(List, Enumerator) {
    auto* a = ListItem::make(1);
    auto* b = ListItem::make(2);
    ZSEnumerator* e = list({a, nullptr, b})->enumerator();
    EXPECT_TRUE(e->notEndP());
    // The null in the middle prints as -t and the call past the end as -n, so the flag is what
    // tells a null element from the end.
    EXPECT_EQ(walk(e, 4), "1t -t 2n -n ");
    // A null last car cannot be told from the end.
    EXPECT_EQ(walk(list({a, nullptr})->enumerator(), 2), "1t -n ");
    // A dotted tail is not an element.
    EXPECT_EQ(walk(list({a}, b)->enumerator(), 2), "1n -n ");
}

TEST_F(List, ListWithSequence) {
    auto* a = ListItem::make(1);
    // An empty sequence and a null one both give null, the empty list. A sequence with a single
    // null element, below, must give one cell whose car is null.
    EXPECT_EQ(ZSCons::listWithSequence(ZSVector::vector()), nullptr);
    EXPECT_EQ(ZSCons::listWithSequence(nullptr), nullptr);
    ZSCons* l = ZSCons::listWithSequence(ZSVector::vectorWithElements({nullptr}));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->length(), 1);
    EXPECT_EQ(l->car, nullptr);
    ZSCons* m = ZSCons::listWithSequence(ZSVector::vectorWithElements({a, nullptr, a}));
    EXPECT_EQ(cars(m), (std::vector<ZSObject*>{a, nullptr, a}));
    ZSCons* c = ZSCons::listWithSequence(m);
    // A list is accepted as a sequence too, and is copied into new cells that share the elements.
    EXPECT_NE(c, m);
    EXPECT_EQ(cars(c), cars(m));
}

// A function that records the element of each call and answers a new item
// with 100 added.
class ListRecorder : public ZSObject {
    ZS_CLASS(ListRecorder, ZSObject)
public:
    // Static, so the test can read it without the object. It is shared by all uses and must be
    // cleared before each mapping.
    static std::vector<int> calls;
    ZSObject* evalWithArguments(ZSObject* args) override {
        // ((quote element))
        ZSCons* a = zs_cast<ZSCons>(args);
        EXPECT_TRUE(a && !a->cdr);
        ZSCons* q = zs_cast<ZSCons>(a->car);
        // Each element arrives wrapped in quote, so item 1 comes as ((quote 1)), and evaluating
        // the argument gives the element itself. The check wants exactly two cells in the quoted
        // form.
        EXPECT_TRUE(q && q->car.get() == static_cast<ZSObject*>(zsl_quote_symbol) && q->cdr &&
                    !static_cast<ZSCons*>(q->cdr.get())->cdr);
        ListItem* e = zs_cast<ListItem>(static_cast<ZSCons*>(q->cdr.get())->car);
        // A null element is recorded as -1, and its answer is null as well.
        calls.push_back(e ? e->n : -1);
        return e ? ListItem::make(e->n + 100) : nullptr;
    }
};
std::vector<int> ListRecorder::calls;
ZS_DEFINE_CLASS(ListRecorder);

TEST_F(List, MapcarMapsTheLastElementFirst) {
    // Needed in addition to the fixture's set-up, because the recorder compares with the quote
    // symbol, which the next line requires to exist.
    zs_init();
    ASSERT_NE(zsl_quote_symbol, nullptr);
    ZSLocal<ListRecorder> f(ZSObject::gcAlloc<ListRecorder>());
    ListRecorder::calls.clear();
    ZSCons* r = list({ListItem::make(1), nullptr, ListItem::make(3)})->mapcar(f);
    // The calls run from the last element to the first, yet the results keep the order of the
    // list: 101, null, 103. A function with side effects would notice the difference from a
    // vector, which is mapped forwards.
    EXPECT_EQ(ListRecorder::calls, (std::vector<int>{3, -1, 1}));
    std::vector<int> results;
    for (ZSObject* o : cars(r))
        results.push_back(o ? static_cast<ListItem*>(o)->n : -1);
    EXPECT_EQ(results, (std::vector<int>{101, -1, 103}));

    // A vector maps from first to last.
    ListRecorder::calls.clear();
    ZSVector* v = ZSVector::vectorWithElements({ListItem::make(1), ListItem::make(2)});
    r = v->mapcar(f);
    EXPECT_EQ(ListRecorder::calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(static_cast<ListItem*>(r->car.get())->n, 101);
    EXPECT_EQ(r->length(), 2);
    EXPECT_EQ(ZSVector::vector()->mapcar(f), nullptr);
}

TEST_F(List, VectorByPerforming) {
    zs_init();
    ZSVector* seq = ZSVector::vectorWithElements(
        {list({ListItem::make(1), ListItem::make(2)}), nullptr, ZSVector::vector()});
    // Sends the named message to each element: the list answers 2, the empty vector 0, and a null
    // element stays null in the result.
    ZSVector* r = ZSVector::vectorByPerforming("objectLength", seq);
    ASSERT_EQ(r->length(), 3);
    EXPECT_EQ(static_cast<ZSNumber*>(r->_elementAtIndex(0))->intValue(), 2);
    EXPECT_EQ(r->_elementAtIndex(1), nullptr);
    EXPECT_EQ(static_cast<ZSNumber*>(r->_elementAtIndex(2))->intValue(), 0);
    // A null sequence gives an empty vector and not null, so its length can be asked directly.
    EXPECT_EQ(ZSVector::vectorByPerforming("objectLength", nullptr)->length(), 0);
}

std::string printed(ZSObject* o, bool quoted) {
    // The quoted form puts strings in quotation marks, while the plain one prints their characters
    // as they are.
    return zs_string_cstring(formac(nullptr, quoted ? "%#" : "%@", o));
}

TEST_F(List, Printing) {
    ZSObject* a = "a"_zs;
    ZSObject* b = "b"_zs;
    ZSObject* c = "c"_zs;
    // The tail decides the notation: a string as tail is printed after a dot, while a list as tail
    // simply continues the elements, so (a) with the tail (b) prints as (a b).
    struct Row {
        ZSObject* list;
        const char* plain;
        const char* quoted;
    } rows[] = {
        {list({a, b, c}), "(a b c)", "(\"a\" \"b\" \"c\")"},
        {list({a, b}, c), "(a b . c)", "(\"a\" \"b\" . \"c\")"},
        {list({nullptr}), "(nil)", "(nil)"},
        {list({a, nullptr, b}), "(a nil b)", "(\"a\" nil \"b\")"},
        {list({list({a, b}), c}), "((a b) c)", "((\"a\" \"b\") \"c\")"},
        {list({list({a}, b)}, c), "((a . b) . c)", "((\"a\" . \"b\") . \"c\")"},
        {list({a}, list({b})), "(a b)", "(\"a\" \"b\")"},
    };
    for (auto& r : rows) {
        EXPECT_EQ(printed(r.list, false), r.plain);
        EXPECT_EQ(printed(r.list, true), r.quoted);
    }
}

} // namespace
