// Vectors, their enumerators, stacks and ranges; and the write barrier on
// every store into a collection.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSRange.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "foundation/ZSTrie.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "tests/foundation/heap_support.h"

namespace {

// Checks vectors, stacks, their enumerators and ranges, using small numbered objects whose order
// and hash are known exactly. The tests turn a vector or an enumerator's walk into a short string
// and compare that, or look at the buffer fields where unused slots matter. Errors that end the
// process are caught in child processes. The last part drives the collector step by step until a
// container is black, stores a white object into it, and sees whether the object outlives the
// cycle. That part depends on a strict order: root, collect, unroot, mark partly, store, finish.
class VecItem : public ZSObject {
    ZS_CLASS(VecItem, ZSObject)
public:
    int n = 0;
    static VecItem* make(int n) {
        VecItem* i = gcAlloc<VecItem>();
        i->n = n;
        return i;
    }
    // Null and objects of other classes make the receiver greater, since the cast gives null for
    // both. Otherwise the result is -1, 0 or 1; the last comparison supplies the 0 or 1.
    int compare(ZSObject* other) override {
        VecItem* o = zs_cast<VecItem>(other);
        if (!o) return 1;
        return n < o->n ? -1 : n > o->n;
    }
    // Sets a single bit, so an XOR of several hashes can be read off: 0 gives 1, 3 gives 8, and
    // equal numbers cancel. Numbers 32 apart share a hash, and n must not be negative, as the
    // shift count would be too.
    unsigned hash() override { return 1u << (n % 32); }
};
ZS_DEFINE_CLASS(VecItem);

class Vector : public Heap {
protected:
    // The numbers of the elements, "-" for null.
    static std::string show(ZSVector* v) {
        std::string out;
        for (int i = 0; i < v->length(); i++) {
            // An element of another class also casts to null and shows as "-".
            VecItem* e = zs_cast<VecItem>(v->_elementAtIndex(i));
            out += (i ? " " : "") + (e ? std::to_string(e->n) : std::string("-"));
        }
        return out;
    }
    // A vector of the items 0..n-1.
    static ZSVector* items(int n) {
        ZSVector* v = ZSVector::vector();
        for (int i = 0; i < n; i++)
            v->addElement(VecItem::make(i));
        return v;
    }
};

TEST_F(Vector, Construction) {
    VecItem* a = VecItem::make(1);
    EXPECT_EQ(show(ZSVector::vectorWith(3, a)), "1 1 1");
    EXPECT_EQ(show(ZSVector::vectorWithElements({a, nullptr, VecItem::make(2)})), "1 - 2");
    ZSVector* v = ZSVector::vectorWithCapacity(4);
    EXPECT_EQ(v->length(), 0);
    EXPECT_EQ(v->cap, 4);
    // The buffer is allocated with the first element, not with the vector.
    EXPECT_EQ(ZSVector::vector()->contents, nullptr);
    ZSVector* src = items(3);
    src->addElement(nullptr);
    EXPECT_EQ(show(ZSVector::vectorWithSequence(src)), "0 1 2 -");
    EXPECT_EQ(show(ZSVector::vectorWithEnumerator(src->reverseEnumerator())), "- 2 1 0");
    EXPECT_EQ(ZSVector::vectorWithSequence(nullptr)->length(), 0);
    // Answers how many elements were added, the null included. These four just fill the capacity
    // of 4, so the next call has to grow the buffer.
    EXPECT_EQ(v->addElementsFromSequence(src), 4);
    EXPECT_EQ(v->addElementsFromEnumerator(src->enumerator()), 4);
    EXPECT_EQ(show(v), "0 1 2 - 0 1 2 -");
}

TEST_F(Vector, GrowthDoublesFromEight) {
    ZSVector* v = ZSVector::vector();
    std::vector<int> caps;
    // 33 additions cross the limits at 8, 16 and 32, which leads to a capacity of 64.
    for (int i = 1; i <= 33; i++) {
        v->addElement(nullptr);
        // Notes a capacity only when it changes, so caps lists the growth steps.
        if (caps.empty() || caps.back() != v->cap) caps.push_back(v->cap);
        // New slots are clear and not part of the vector.
        for (int j = v->num; j < v->cap; j++)
            ASSERT_EQ(v->contents[j], nullptr);
    }
    EXPECT_EQ(caps, (std::vector<int>{8, 16, 32, 64}));
    // The elements are 0 to 32. Index 33 lies inside the buffer of 64 but past the end, and
    // reading there answers null rather than failing.
    EXPECT_EQ(v->_elementAtIndex(33), nullptr);
    EXPECT_EQ(v->_elementAtIndex(-1), nullptr);
}

TEST_F(Vector, InsertReplaceRemove) {
    ZSVector* v = items(5);
    VecItem* x = VecItem::make(9);
    v->_insertElement(x, 0);
    // The vector has six elements by now, so index 6 is its length and the insertion appends.
    v->_insertElement(x, 6);
    v->_insertElement(nullptr, 3);
    EXPECT_EQ(show(v), "9 0 1 - 2 3 4 9");
    EXPECT_EQ(v->_replaceElementAtIndex(7, nullptr), x);
    EXPECT_EQ(show(v), "9 0 1 - 2 3 4 -");
    v->_removeElementAtIndex(0);
    // Index 2 holds the null after the first removal, so exactly that one goes: "0 1 - 2 3 4 -"
    // becomes "0 1 2 3 4 -".
    v->removeElementsFromIndex(2, 1);
    // Starting at the length is allowed as long as nothing is to be removed.
    v->removeElementsFromIndex(6, 0);
    EXPECT_EQ(show(v), "0 1 2 3 4 -");
    // The answer is the removed element, here null, which looks the same as not found. Only the
    // shorter vector below shows that the trailing null went.
    EXPECT_EQ(v->removeElementIdenticalTo(nullptr), nullptr);
    EXPECT_EQ(v->removeElementIdenticalTo(x), nullptr);
    EXPECT_EQ(show(v), "0 1 2 3 4");
    // A vacated slot is cleared, which keeps the rule that slots from num up to cap are null.
    EXPECT_EQ(v->contents[5], nullptr);

    ZSVector* w = items(5);
    // Takes out 1 and 2, moves 3 and 4 down to slots 1 and 2, and must clear the two slots they
    // leave.
    w->removeElementsFromIndex(1, 2);
    EXPECT_EQ(show(w), "0 3 4");
    EXPECT_EQ(w->contents[3], nullptr);
    EXPECT_EQ(w->contents[4], nullptr);

    // An empty vector without a buffer removes nothing (no null memmove).
    ZSVector* e = ZSVector::vector();
    e->removeElementsFromIndex(0, 0);
    EXPECT_EQ(e->length(), 0);
}

// Insertion accepts 0 up to the length, so 6 is the first bad index for five elements, while
// replacing and removing stop at 4. Removal errors name the count as well. The messages are
// regular expressions, hence the escaped plus signs and parentheses.
TEST_F(Vector, IndexErrors) {
    struct Row {
        std::function<void(ZSVector*)> op;
        const char* message;
    } rows[] = {
        {[](ZSVector* v) { v->_insertElement(nullptr, 6); },
         "bad index 6 for vector with 5 elements"},
        {[](ZSVector* v) { v->_insertElement(nullptr, -1); },
         "bad index -1 for vector with 5 elements"},
        {[](ZSVector* v) { v->removeElementsFromIndex(4, 2); },
         "bad index 4 \\(\\+ 2\\) for vector with 5 elements"},
        {[](ZSVector* v) { v->removeElementsFromIndex(-1, 1); },
         "bad index -1 \\(\\+ 1\\) for vector with 5 elements"},
        {[](ZSVector* v) { v->removeElementsFromIndex(6, 0); },
         "bad index 6 \\(\\+ 0\\) for vector with 5 elements"},
        {[](ZSVector* v) { v->removeElementsFromIndex(2, -1); },
         "bad index 2 \\(\\+ -1\\) for vector with 5 elements"},
        {[](ZSVector* v) { v->_removeElementAtIndex(5); },
         "bad index 5 \\(\\+ 1\\) for vector with 5 elements"},
        {[](ZSVector* v) { v->_replaceElementAtIndex(5, nullptr); }, "index 5 beyond end 5"},
        {[](ZSVector* v) { v->_replaceElementAtIndex(-1, nullptr); }, "index -1 beyond end 5"},
        {[](ZSVector*) { ZSStack::stack()->pop(); }, "pop from an empty stack"},
        {[](ZSVector*) { ZSStack::stack()->top(); }, "top of empty stack"},
    };
    // Every row gets a new vector of five and runs in a child process that must exit with code 1.
    for (auto& r : rows)
        EXPECT_EXIT(r.op(items(5)), ::testing::ExitedWithCode(1), r.message);
}

TEST_F(Vector, Searches) {
    ZSVector* v = items(5);
    VecItem* two = static_cast<VecItem*>(v->_elementAtIndex(2));
    v->addElement(nullptr);
    // The vector is now 0 1 2 3 4 null 2, with the same object at 2 and at 6, so a search that
    // starts late can still find it.
    v->addElement(two);
    // Equal to two by compare but another object, which separates the searches by equality from
    // those by identity.
    VecItem* equalTwo = VecItem::make(2);
    EXPECT_EQ(v->_indexOfElement(equalTwo), 2);
    EXPECT_EQ(v->_indexOfElement(nullptr), 5); // null finds only null
    EXPECT_EQ(v->_indexOfElement(VecItem::make(7)), -1);
    EXPECT_EQ(v->_indexOfElementIdenticalTo(equalTwo), -1);
    EXPECT_EQ(v->_indexOfElementIdenticalTo(two), 2);
    EXPECT_EQ(v->memq(two), two);
    EXPECT_EQ(v->memq(equalTwo), nullptr);

    // Ranges are clipped to the vector.
    struct Row {
        // A length of -1 runs to the end of the vector. A negative start still uses up length: -2
        // with 5 covers up to index 2 and finds it, while -5 with 2 ends before index 0 and finds
        // nothing.
        int start, length, equal, identical;
    } rows[] = {
        {3, -1, 6, 6},   {3, 2, -1, -1},  {0, 100, 2, 2}, {-2, 5, 2, 2},
        {-5, 2, -1, -1}, {7, -1, -1, -1}, {2, 0, -1, -1}, {6, 1, 6, 6},
    };
    for (auto& r : rows) {
        ZSRange* range = ZSRange::rangeWithStart(r.start, r.length);
        EXPECT_EQ(v->_indexOfElement(equalTwo, range), r.equal) << r.start << "," << r.length;
        EXPECT_EQ(v->_indexOfElementIdenticalTo(two, range), r.identical)
            << r.start << "," << r.length;
    }
}

TEST_F(Vector, CompareAndHash) {
    auto v = [](std::vector<int> ns) {
        ZSVector* r = ZSVector::vector();
        // A negative number stands for a null element.
        for (int n : ns)
            r->addElement(n < 0 ? nullptr : VecItem::make(n));
        return r;
    };
    // Null as the argument equals an empty vector and sorts after a filled one; an object that is
    // no vector makes the receiver greater.
    struct Row {
        ZSVector* left;
        ZSObject* right;
        int expected;
    } rows[] = {
        {v({1, 2}), v({1, 2, 3}), 1}, // the shorter receiver is greater
        {v({1, 2, 3}), v({1, 2}), -1}, {v({1, 2}), v({1, 2}), 0},   {v({1, 2}), v({1, 3}), -1},
        {v({1, 3}), v({1, 2}), 1},     {v({-1, 2}), v({1, 2}), -1}, // null facing an element
        {v({1, 2}), v({1, -1}), 1},                                 // an element facing null
        {v({-1}), v({-1}), 0},         {v({}), nullptr, 0},         {v({1}), nullptr, -1},
        {v({1}), VecItem::make(1), 1},
    };
    for (size_t i = 0; i < std::size(rows); i++)
        EXPECT_EQ(rows[i].left->compare(rows[i].right), rows[i].expected) << "row " << i;
    EXPECT_TRUE(v({1, 2})->equal(v({1, 2})));

    // XOR of the first 16 elements' hashes; null counts 0.
    EXPECT_EQ(v({})->hash(), 0u);
    // The two 3s cancel and the null adds nothing, which leaves 1 ^ 32 = 33.
    EXPECT_EQ(v({0, 3, -1, 3, 5})->hash(), (1u << 0) ^ (1u << 5));
    // Sixteen equal hashes cancel to 0. If the 17th element counted, its hash of 4 would remain.
    std::vector<int> many(16, 1);
    many.push_back(2);
    EXPECT_EQ(v(many)->hash(), 0u); // the 17th is not looked at
}

// The (nextObject, notEndP) pairs an enumerator yields.
std::string walk(ZSEnumerator* e, int steps) {
    std::string out;
    // Callers pass one step more than there are elements, so that the walk also shows the state
    // past the end.
    for (int i = 0; i < steps; i++) {
        VecItem* item = zs_cast<VecItem>(e->nextObject());
        out += item ? std::to_string(item->n) : std::string("-");
        // Asked after nextObject, because notEndP tells whether that last call gave an element. A
        // stored null and the end both print "-", and only the letter separates them.
        out += e->notEndP() ? "t " : "n ";
    }
    return out;
}

TEST_F(Vector, Enumerators) {
    ZSVector* empty = ZSVector::vector();
    ZSEnumerator* e = empty->enumerator();
    EXPECT_TRUE(e->notEndP()); // before the first nextObject, even when empty
    EXPECT_EQ(walk(e, 2), "-n -n ");

    ZSVector* v = ZSVector::vectorWithElements({VecItem::make(1), nullptr});
    EXPECT_EQ(walk(v->enumerator(), 3), "1t -t -n "); // a stored null is told from the end
    EXPECT_EQ(walk(v->reverseEnumerator(), 3), "-t 1t -n ");

    ZSStack* s = ZSStack::stackWithElements({VecItem::make(1), VecItem::make(2)});
    // The stack's top is its last element, so its plain enumerator runs backwards over the buffer
    // and the reverse one forwards.
    EXPECT_EQ(walk(s->enumerator(), 3), "2t 1t -n "); // top first
    EXPECT_EQ(walk(s->reverseEnumerator(), 3), "1t 2t -n ");
}

TEST_F(Vector, Stack) {
    ZSStack* s = ZSStack::stack();
    EXPECT_TRUE(s->stackp());
    EXPECT_TRUE(s->emptyp());
    EXPECT_FALSE(ZSVector::vector()->stackp());
    VecItem* a = VecItem::make(1);
    VecItem* b = VecItem::make(2);
    EXPECT_EQ(s->push(a), a);
    EXPECT_EQ(s->push(b), b);
    EXPECT_FALSE(s->emptyp());
    EXPECT_EQ(s->top(), b);
    EXPECT_EQ(s->pop(), b);
    EXPECT_EQ(s->pop(), a);
    EXPECT_TRUE(s->emptyp());
    EXPECT_EQ(ZSStack::stackWithCapacity(3)->cap, 3);
    // The inherited way of construction must still yield a stack, not a plain vector.
    EXPECT_EQ(ZSStack::stackWithElements({a})->zsClass(), &ZSStack::classInfo);
}

TEST_F(Vector, NumberIndexesAndLengths) {
    // Must come before the comparisons with zs_small_integers, which go by identity and need the
    // table filled.
    zs_make_small_integers();
    auto num = [](int n) { return ZSNumber::numberWithInt(n); };
    ZSVector* v = items(12);
    EXPECT_EQ(v->objectLength()->intValue(), 12);
    EXPECT_EQ(items(5)->objectLength(), zs_small_integers[5]); // the shared small integer
    EXPECT_EQ(v->elementAtIndex(num(3)), v->_elementAtIndex(3));
    // Reading outside the vector answers null, unlike replacing or removing there, which end the
    // process below.
    EXPECT_EQ(v->elementAtIndex(num(12)), nullptr);
    EXPECT_EQ(v->elementAtIndex(num(-1)), nullptr);
    VecItem* x = VecItem::make(99);
    ZSObject* old = v->_elementAtIndex(11);
    EXPECT_EQ(v->replaceElementAtIndex(num(11), x), old);
    // Takes out the x just stored, which leaves 11 elements and makes index 11 the first bad one
    // for the checks at the end.
    EXPECT_EQ(v->removeElementAtIndex(num(11)), x);
    EXPECT_EQ(v->length(), 11);
    EXPECT_EQ(v->indexOfElement(VecItem::make(10))->intValue(), 10);
    EXPECT_EQ(v->indexOfElement(VecItem::make(4)), zs_small_integers[4]);
    // With number objects, not found is null instead of -1.
    EXPECT_EQ(v->indexOfElement(x), nullptr);
    // The equal element sits at 4, just before the range starts.
    EXPECT_EQ(v->indexOfElement(VecItem::make(4), ZSRange::rangeWithStart(5, -1)), nullptr);
    EXPECT_EQ(v->indexOfElementIdenticalTo(v->_elementAtIndex(7))->intValue(), 7);
    EXPECT_EQ(v->indexOfElementIdenticalTo(VecItem::make(7)), nullptr);
    EXPECT_EQ(v->indexOfElementIdenticalTo(v->_elementAtIndex(7), ZSRange::rangeWithStart(7, 1))
                  ->intValue(),
              7);
    EXPECT_EXIT(v->replaceElementAtIndex(num(11), x), ::testing::ExitedWithCode(1),
                "index 11 beyond end 11");
    EXPECT_EXIT(v->removeElementAtIndex(num(11)), ::testing::ExitedWithCode(1),
                "bad index 11 \\(\\+ 1\\) for vector with 11 elements");
    // A double is refused even when its value is whole.
    EXPECT_EXIT(v->removeElementAtIndex(ZSNumber::numberWithDouble(1.0)),
                ::testing::ExitedWithCode(1), "not an int number");
}

TEST_F(Vector, Range) {
    ZSRange* r = ZSRange::rangeWithStart(2, -1);
    // A range stores its start and length and derives the end. Length -1 means open, and then the
    // end is -1 too, whatever the start.
    EXPECT_EQ(r->_start(), 2);
    EXPECT_EQ(r->length(), -1);
    EXPECT_EQ(r->_end(), -1);
    // Changes the length and not the start: 7 - 2 = 5.
    r->_setEnd(7);
    EXPECT_EQ(r->length(), 5);
    EXPECT_EQ(r->_end(), 7);
    // Keeps the length of 5, so the end moves along to 3 + 5 = 8.
    r->_setStart(3);
    EXPECT_EQ(r->_end(), 8);
    r->_setLength(1);
    EXPECT_EQ(r->_end(), 4);
    // Opens the range again; -1 is not subtracted from like an ordinary end.
    r->_setEnd(-1);
    EXPECT_EQ(r->length(), -1);
    ZSRange* e = ZSRange::rangeWithStartEnd(3, 5);
    EXPECT_EQ(e->_start(), 3);
    EXPECT_EQ(e->length(), 2);

    // Number objects: start and length from the small integers, end new.
    zs_make_small_integers();
    EXPECT_EQ(e->start(), zs_small_integers[3]);
    EXPECT_EQ(e->objectLength(), zs_small_integers[2]);
    EXPECT_EQ(e->end()->intValue(), 5);
    // Each call makes a new number, even for small values, so ends have to be compared by
    // intValue.
    EXPECT_NE(e->end(), e->end());
    EXPECT_NE(e->end(), zs_small_integers[5]);
    e->setStart(ZSNumber::numberWithInt(40));
    EXPECT_EQ(e->start()->intValue(), 40);
    e->setLength(ZSNumber::numberWithInt(-1));
    // The table can be indexed below zero, so -1 is a shared number as well.
    EXPECT_EQ(e->objectLength(), zs_small_integers[-1]);
    EXPECT_EQ(e->end()->intValue(), -1);
    // Start is still 40, which makes the length 50 - 40 = 10.
    e->setEnd(ZSNumber::numberWithInt(50));
    EXPECT_EQ(e->length(), 10);
}

std::string printed(ZSObject* o, bool quoted) {
    // With null as the destination formac answers the text as a new string. "%#" puts strings in
    // quotes and "%@" does not.
    return zs_string_cstring(formac(nullptr, quoted ? "%#" : "%@", o));
}

TEST_F(Vector, Printing) {
    ZSObject* a = "a"_zs;
    EXPECT_EQ(printed(ZSVector::vector(), false), "(ZSVector)");
    EXPECT_EQ(printed(ZSVector::vectorWithElements({a, nullptr, "b c"_zs}), false),
              "(ZSVector a nil b c)");
    EXPECT_EQ(printed(ZSVector::vectorWithElements({a, nullptr}), true), "(ZSVector \"a\" nil)");
    ZSVector* spare = ZSVector::vectorWithCapacity(4); // slots beyond num are not printed
    spare->addElement(a);
    EXPECT_EQ(printed(spare, false), "(ZSVector a)");
    EXPECT_EQ(printed(ZSStack::stackWithElements({a, "b"_zs}), false), "(ZSStack a b)");
    EXPECT_EQ(printed(ZSRange::rangeWithStart(2, -1), false), "(2, -1)");
    // Prints start and length, not the end: 4 - (-3) = 7.
    EXPECT_EQ(printed(ZSRange::rangeWithStartEnd(-3, 4), true), "(-3, 7)");
}

// ---------------------------------------------------------------------------
// Stores into a collection that is already black during a marking phase
// must mark the stored object (which is white and held by nothing else).

ZSObject* chain(int n) {
    // Builds the list from its tail. The cars are null, so the conses are the only marking work it
    // brings.
    ZSObject* l = nullptr;
    for (int i = 0; i < n; i++)
        l = ZSCons::cons(nullptr, l);
    return l;
}

// Makes the container (which holds a long chain, so marking is still under
// way once it is scanned) black, runs the store, then finishes the cycle;
// answers whether the stored object survived.
bool survives_store_into_black(ZSObject* container, std::function<void(ZSObject*)> store) {
    container->gcLock();
    ZSObject* loose;
    {
        // Rooted only inside this block. Afterwards loose is a bare pointer that does not keep the
        // object alive, and nothing may collect between the end of the block and the start of the
        // stepped marking.
        ZSLocal<ZSObject> keep(VecItem::make(100));
        loose = keep;
        ZSObject::gc();
        ZSObject::gc();
    }
    // Were the object marked already, it would survive without the barrier and the test would
    // prove nothing.
    EXPECT_EQ(loose->_zsobject_colour, ZS_WHITE);
    // Small budgeted steps until the container has been scanned.
    for (int i = 0; i < 100 && container->_zsobject_colour != ZS_BLACK; i++) {
        // The low rate keeps each step small, so the loop can stop after the container is scanned
        // but before its chain is done. The limit of 100 steps ends the loop if the container
        // never turns black.
        zsgc_hooks.mark_rate = 10;
        ZSObject::gc(1000000);
    }
    zsgc_hooks.mark_rate = 100000;
    // Both conditions are needed. After marking has ended, or with a container still to be
    // scanned, the object's fate would not depend on the barrier.
    EXPECT_EQ(zsgc_state, ZSGC_MARKING);
    EXPECT_EQ(container->_zsobject_colour, ZS_BLACK);
    store(loose);
    // A black container is not scanned again in this cycle, so an object the store failed to mark
    // is still white here and gets freed.
    ZSObject::gc();
    // Asked while the container is still locked, so that the container's own release cannot be the
    // cause.
    bool survived = !is_freed(loose);
    container->gcUnlock();
    return survived;
}

TEST_F(Vector, StoresIntoBlackCollectionsKeepTheirObjects) {
    ZSObject::gc();
    ZSObject::gc();
    struct Row {
        const char* what;
        std::function<ZSObject*()> make;
        std::function<void(ZSObject*, ZSObject*)> store;
    } rows[] = {
        {"setCar", [] { return ZSCons::cons(nullptr, chain(5000)); },
         [](ZSObject* c, ZSObject* o) { static_cast<ZSCons*>(c)->setCar(o); }},
        {"rplaca", [] { return ZSCons::cons(nullptr, chain(5000)); },
         [](ZSObject* c, ZSObject* o) { static_cast<ZSCons*>(c)->rplaca(o); }},
        {"setCdr", [] { return ZSCons::cons(chain(5000), nullptr); },
         [](ZSObject* c, ZSObject* o) { static_cast<ZSCons*>(c)->setCdr(o); }},
        {"rplacd", [] { return ZSCons::cons(chain(5000), nullptr); },
         [](ZSObject* c, ZSObject* o) { static_cast<ZSCons*>(c)->rplacd(o); }},
        {"nconc", [] { return ZSCons::cons(chain(5000), nullptr); },
         [](ZSObject* c, ZSObject* o) { static_cast<ZSCons*>(c)->nconc(o); }},
        {"addElement", [] { return ZSVector::vectorWithElements({chain(5000)}); },
         [](ZSObject* c, ZSObject* o) { static_cast<ZSVector*>(c)->addElement(o); }},
        {"_insertElement", [] { return ZSVector::vectorWithElements({chain(5000)}); },
         [](ZSObject* c, ZSObject* o) { static_cast<ZSVector*>(c)->_insertElement(o, 0); }},
        {"_replaceElementAtIndex",
         [] {
             // The null in slot 1 is there to be replaced; the chain stays in slot 0.
             return ZSVector::vectorWithElements({chain(5000), nullptr});
         },
         [](ZSObject* c, ZSObject* o) { static_cast<ZSVector*>(c)->_replaceElementAtIndex(1, o); }},
        {"dictionary key",
         [] {
             ZSDictionary* d = ZSDictionary::dictionary();
             // The value comes first and the key second. The chain is the value here, and the
             // loose object later comes in as a key of its own with a null value.
             d->setObject(chain(5000), VecItem::make(1));
             return d;
         },
         [](ZSObject* c, ZSObject* o) { static_cast<ZSDictionary*>(c)->setObject(nullptr, o); }},
        {"dictionary value",
         [] {
             ZSDictionary* d = ZSDictionary::dictionary();
             d->setObject(chain(5000), VecItem::make(1));
             return d;
         },
         [](ZSObject* c, ZSObject* o) {
             static_cast<ZSDictionary*>(c)->setObject(o, VecItem::make(2));
         }},
        {"dictionary value replaced",
         [] {
             ZSDictionary* d = ZSDictionary::dictionary();
             d->setObject(chain(5000), VecItem::make(1));
             // Key 2 exists beforehand, so the store below, with an equal but different key
             // object, replaces a value instead of adding an entry.
             d->setObject(nullptr, VecItem::make(2));
             return d;
         },
         [](ZSObject* c, ZSObject* o) {
             static_cast<ZSDictionary*>(c)->setObject(o, VecItem::make(2));
         }},
        {"set element",
         [] {
             ZSSet* s = ZSSet::set();
             s->addElement(chain(5000));
             return s;
         },
         [](ZSObject* c, ZSObject* o) { static_cast<ZSSet*>(c)->addElement(o); }},
        {"set element replaced",
         [] {
             ZSSet* s = ZSSet::set();
             s->addElement(chain(5000));
             // Equal to the loose object, which is also made with 100. The store must put the new
             // object in place of this one, or the loose object would not survive.
             s->addElement(VecItem::make(100));
             return s;
         },
         [](ZSObject* c, ZSObject* o) { static_cast<ZSSet*>(c)->addElement(o); }},
        {"trie value",
         [] {
             ZSTrie* t = ZSTrie::trie();
             // The chain sits under "a", and the store uses the empty key, whose value belongs to
             // the root, the very node that was made black.
             t->setObject(chain(5000), "a", "a" + 1, 0);
             return t;
         },
         [](ZSObject* c, ZSObject* o) { static_cast<ZSTrie*>(c)->setObject(o, "", "", 0); }},
    };
    for (auto& r : rows) {
        ZSObject* container = r.make();
        // The lambda binds the container, so the helper needs to know only the object to be
        // stored.
        EXPECT_TRUE(survives_store_into_black(container, [&](ZSObject* o) {
            r.store(container, o);
        })) << r.what;
    }
}

} // namespace
