// The containers under incremental collection: nested dictionaries, vectors,
// lists, sets, a trie and a stack are rearranged through their public
// operations while budgeted steps stop the collector in its marking and
// sweeping phases. Every store that moves an existing object into a
// container that may already be black must go through the write barrier, or
// the moved object is freed at the end of the cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSStream.h"
#include "foundation/ZSString.h"
#include "foundation/ZSTrie.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "foundation/startup.h"
#include "tests/foundation/heap_support.h"

namespace {

// A deterministic sequence of choices.
class Choices {
public:
    // The state moves on even when n is 0, so a draw counts as one step of the sequence whatever
    // its bound. The answer lies in 0 to n - 1, or is 0 for n = 0, so callers must rule out an
    // empty container before they use it as an index.
    unsigned next(unsigned n) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the upper 31 bits, because the low bits of such a sequence repeat after short
        // periods; the lowest one just alternates between 0 and 1.
        return n ? unsigned(state_ >> 33) % n : 0;
    }

private:
    // A fixed start, so that a second instance replays the choices of the first as long as it is
    // asked with the same bounds.
    unsigned long long state_ = 42;
};

// One step that stops early: the rates are set so that the step's budget
// allows a handful of marks and a few hundred sweep visits.
struct StepCounts {
    // A step that ends in neither phase is counted nowhere, so the two sums can be less than the
    // number of steps.
    int marking = 0;
    int sweeping = 0;
};

void tiny_step(StepCounts& counts) {
    // Both hooks are global and stay changed after the call; the fixture's TearDown sets them
    // again.
    zsgc_hooks.mark_rate = 20000;
    zsgc_hooks.sweep_rate = 400000;
    ZSObject::gc(1000);
    // The state is read after the step has returned, so it tells in which phase the next
    // rearrangement will run.
    if (zsgc_state == ZSGC_MARKING) counts.marking++;
    if (zsgc_state == ZSGC_SWEEPING) counts.sweeping++;
}

ZSString* S(const std::string& s) { return ZSString::stringWithCString(s.c_str()); }

// Shared by build, swapTrieValues and dumpObject, which must agree on the keys: t0, t1x, t2, t3x
// and so on up to t7x.
const int kTrieKeys = 8;

// The world: a dictionary holding vectors of lists of leaves, a nested
// dictionary of more such vectors, two sets, a trie and a stack.
class World {
public:
    // The dictionary is kept as a plain pointer, so the caller must hold it in a ZSLocal for as
    // long as the world is used.
    explicit World(ZSDictionary* root) : root_(root) {}

    void build() {
        // The first letter of a key marks its value as a vector of lists: vectors, moveEntry and
        // swapValues pick entries by v or w. The other keys (aux, s0, s1, trie, stack) must not
        // begin with either letter, or their values would be cast to ZSVector.
        for (int v = 0; v < 4; v++)
            root_->setObject(vectorOfLists(3, 4), S("v" + std::to_string(v)));
        // Held by a local while it is filled, since root_ does not refer to it until the setObject
        // below. The sets, the trie and the stack are built in the same way.
        ZSLocal<ZSDictionary> aux(ZSDictionary::dictionary());
        for (int w = 0; w < 2; w++)
            aux->setObject(vectorOfLists(2, 3), S("w" + std::to_string(w)));
        root_->setObject(aux, S("aux"));
        for (int s = 0; s < 2; s++) {
            ZSLocal<ZSSet> set(ZSSet::set());
            for (int i = 0; i < 6; i++)
                set->addElement(leaf());
            root_->setObject(set, S("s" + std::to_string(s)));
        }
        ZSLocal<ZSTrie> trie(ZSTrie::trie());
        for (int i = 0; i < kTrieKeys; i++)
            trie->setObject(leaf(), S("t" + std::to_string(i) + (i % 2 ? "x" : "")));
        root_->setObject(trie, S("trie"));
        ZSLocal<ZSStack> stack(ZSStack::stack());
        for (int i = 0; i < 5; i++)
            stack->push(leaf());
        root_->setObject(stack, S("stack"));
    }

    // One rearrangement chosen by the sequence. Nothing moved is left only
    // in a local across a step: each operation is complete when it returns.
    void mutate(Choices& c) {
        // The bound must match the number of branches: 0 to 9 have a case each and 10 falls to
        // freshLeaf. The operations draw further choices, and how many they draw depends on the
        // contents, so two worlds stay in step just as long as their contents agree.
        switch (c.next(11)) {
        case 0:
            swapCars(c);
            break;
        case 1:
            moveTail(c);
            break;
        case 2:
            moveList(c);
            break;
        case 3:
            swapVectorElements(c);
            break;
        case 4:
            moveEntry(c);
            break;
        case 5:
            swapValues(c);
            break;
        case 6:
            moveSetElement(c);
            break;
        case 7:
            setToList(c);
            break;
        case 8:
            swapTrieValues(c);
            break;
        case 9:
            stackToList(c);
            break;
        default:
            freshLeaf(c);
            break;
        }
    }

    std::string dump() { return dumpObject(root_); }

private:
    ZSDictionary* root_;
    // Starts at 0 in each world, so two worlds that go through the same operations number their
    // leaves alike. build uses 0 to 84: 48 for the v vectors, 12 for the w vectors, 12 for the
    // sets, 8 for the trie and 5 for the stack.
    int leaves_ = 0;

    // Strings, mutable strings and numbers of several letters, each unique.
    ZSObject* leaf() {
        int n = leaves_++;
        // Leaf 0 is the string x0, 1 the integer 1001, 2 the mutable string m2 and 3 the double
        // 3.5, and then the kinds repeat. The printed forms must differ, because elements sorts by
        // them and would order equal ones by address, which can change from run to run.
        switch (n % 4) {
        case 0:
            return S("x" + std::to_string(n));
        case 1:
            return ZSNumber::numberWithInt(1000 + n);
        case 2:
            return ZSMutableString::stringWithCString(("m" + std::to_string(n)).c_str());
        default:
            return ZSNumber::numberWithDouble(n + 0.5);
        }
    }

    ZSVector* vectorOfLists(int lists, int length) {
        ZSLocal<ZSVector> v(ZSVector::vector());
        for (int i = 0; i < lists; i++) {
            // Begins as null for each list, which gives the list its proper end. Cells are added
            // at the front, so the leaves come out reversed: the first list of v0 takes leaves 0
            // to 3 and reads 3.5, m2, 1001, x0.
            ZSLocal<ZSCons> list;
            for (int j = 0; j < length; j++)
                list = ZSCons::cons(leaf(), list);
            v->addElement(list);
        }
        return v;
    }

    // The parts are looked up through root_ at each use and never cached, so the world itself
    // refers to nothing but root_, and the rest has to survive through the containers.
    ZSDictionary* aux() { return static_cast<ZSDictionary*>(root_->objectForKey(S("aux"))); }
    ZSSet* set(int i) {
        return static_cast<ZSSet*>(root_->objectForKey(S("s" + std::to_string(i))));
    }
    ZSTrie* trie() { return static_cast<ZSTrie*>(root_->objectForKey(S("trie"))); }
    ZSStack* stack() { return static_cast<ZSStack*>(root_->objectForKey(S("stack"))); }

    // The vectors of lists in both dictionaries, ordered by key.
    std::vector<ZSVector*> vectors() {
        // The pairs sort by key first. An entry moves between the dictionaries and is not copied,
        // so no key occurs twice and the addresses of the vectors have no say in the order.
        std::vector<std::pair<std::string, ZSVector*>> found;
        for (ZSDictionary* d : {root_, aux()}) {
            unsigned bucket = 0;
            int depth = 0;
            // The call itself moves bucket and depth on and answers null after the last entry.
            // Both must start at 0 and be left alone by the loop body, which must not change the
            // table either.
            while (ZSDictionaryEntry* e = d->_elementAtIndex(bucket, depth)) {
                std::string key = static_cast<ZSString*>(e->key)->cString();
                if (key[0] == 'v' || key[0] == 'w')
                    found.emplace_back(key, static_cast<ZSVector*>(e->value));
            }
        }
        std::sort(found.begin(), found.end());
        std::vector<ZSVector*> out;
        for (auto& f : found)
            out.push_back(f.second);
        return out;
    }

    // Every cell of every list, in a fixed order.
    std::vector<ZSCons*> cells() {
        // There are 60 cells: 4 x 3 x 4 from the v vectors and 2 x 2 x 3 from the w vectors. The
        // operations relink cells but neither make nor drop one, so this number holds throughout.
        std::vector<ZSCons*> out;
        for (ZSVector* v : vectors())
            for (int i = 0; i < v->length(); i++)
                for (ZSCons* l = zs_cast<ZSCons>(v->_elementAtIndex(i)); l;
                     l = zs_cast<ZSCons>(l->cdr.get()))
                    out.push_back(l);
        return out;
    }

    ZSCons* anyCell(Choices& c) {
        std::vector<ZSCons*> all = cells();
        return all.empty() ? nullptr : all[c.next(unsigned(all.size()))];
    }

    void swapCars(Choices& c) {
        ZSCons* a = anyCell(c);
        ZSCons* b = anyCell(c);
        if (!a || !b) return;
        // Saved before setCar overwrites it. If both draws give the same cell, the car is stored
        // back where it was and nothing changes.
        ZSObject* x = a->car;
        a->setCar(b->car);
        b->setCar(x);
    }

    // Cuts a list after a cell and appends the cut part to another list.
    void moveTail(Choices& c) {
        ZSCons* cut = anyCell(c);
        // The last cell of a list has nothing behind it to cut. Since the cut comes after a cell,
        // the front part keeps at least that cell, and no list becomes empty.
        if (!cut || !cut->cdr) return;
        ZSObject* tail = cut->cdr;
        // The cut must come before the append, because the target may be the same list. With (1 2
        // 3 4) cut after 2, the list is (1 2) when (3 4) is appended, which restores it; appended
        // while still attached, the tail would be linked to its own end and form a cycle.
        cut->setCdr(nullptr);
        std::vector<ZSVector*> vs = vectors();
        ZSVector* v = vs[c.next(unsigned(vs.size()))];
        // moveList can empty a vector, which then has no list to append to, so the tail becomes
        // its first element.
        if (v->length() == 0) {
            v->addElement(tail);
            return;
        }
        int i = int(c.next(unsigned(v->length())));
        if (ZSCons* head = zs_cast<ZSCons>(v->_elementAtIndex(i)))
            head->nconc(tail);
        else
            v->_replaceElementAtIndex(i, tail);
    }

    void moveList(Choices& c) {
        std::vector<ZSVector*> vs = vectors();
        ZSVector* from = vs[c.next(unsigned(vs.size()))];
        ZSVector* to = vs[c.next(unsigned(vs.size()))];
        if (from->length() == 0) return;
        int i = int(c.next(unsigned(from->length())));
        ZSObject* list = from->_elementAtIndex(i);
        // Removed before the target position is drawn, since both vectors may be the same one.
        // With three lists, two are left after the removal, and the bound of length + 1 gives
        // positions 0 to 2, the last of which is the end.
        from->_removeElementAtIndex(i);
        if (c.next(2))
            to->_insertElement(list, int(c.next(unsigned(to->length() + 1))));
        else
            to->addElement(list);
    }

    void swapVectorElements(Choices& c) {
        std::vector<ZSVector*> vs = vectors();
        ZSVector* a = vs[c.next(unsigned(vs.size()))];
        ZSVector* b = vs[c.next(unsigned(vs.size()))];
        if (a->length() == 0 || b->length() == 0) return;
        int i = int(c.next(unsigned(a->length())));
        int j = int(c.next(unsigned(b->length())));
        ZSObject* x = a->_elementAtIndex(i);
        // The answer is the element that was replaced, which makes the exchange work within one
        // vector too: for [p q] with i = 0 and j = 1, p is stored at 1, q comes back and goes to
        // 0. With i equal to j the element replaces itself.
        ZSObject* y = b->_replaceElementAtIndex(j, x);
        a->_replaceElementAtIndex(i, y);
    }

    // Moves a vector entry, key object and value, between the dictionaries.
    void moveEntry(Choices& c) {
        ZSDictionary* from = c.next(2) ? root_ : aux();
        ZSDictionary* to = from == root_ ? aux() : root_;
        std::vector<ZSDictionaryEntry*> entries;
        unsigned bucket = 0;
        int depth = 0;
        while (ZSDictionaryEntry* e = from->_elementAtIndex(bucket, depth)) {
            char k = static_cast<ZSString*>(e->key)->cString()[0];
            if (k == 'v' || k == 'w') entries.push_back(e);
        }
        // Leaves at least one vector in the dictionary it takes from. The total stays at six, so
        // the draws from the lists of vectors and keys elsewhere never meet an empty one.
        if (entries.size() < 2) return;
        std::sort(entries.begin(), entries.end(), [](ZSDictionaryEntry* a, ZSDictionaryEntry* b) {
            return a->key->compare(b->key) < 0;
        });
        ZSDictionaryEntry* e = entries[c.next(unsigned(entries.size()))];
        // Read before removeKey takes the entry out of the table, after which e must not be used.
        // The same key object then enters the other dictionary, so two existing objects are stored
        // by one call.
        ZSObject* key = e->key;
        ZSObject* value = from->removeKey(key);
        to->setObject(value, key);
    }

    // Exchanges the values of two vector entries in place.
    void swapValues(Choices& c) {
        std::vector<std::pair<ZSDictionary*, ZSObject*>> keys;
        for (ZSDictionary* d : {root_, aux()}) {
            unsigned bucket = 0;
            int depth = 0;
            while (ZSDictionaryEntry* e = d->_elementAtIndex(bucket, depth)) {
                char k = static_cast<ZSString*>(e->key)->cString()[0];
                if (k == 'v' || k == 'w') keys.emplace_back(d, e->key);
            }
        }
        std::sort(keys.begin(), keys.end(),
                  [](auto& a, auto& b) { return a.second->compare(b.second) < 0; });
        auto [d1, k1] = keys[c.next(unsigned(keys.size()))];
        auto [d2, k2] = keys[c.next(unsigned(keys.size()))];
        ZSObject* v1 = d1->objectForKey(k1);
        // Relies on setObject answering the value it replaced. When both draws give the same key,
        // v1 is stored over itself, comes back as v2 and is stored once more, so the dictionary is
        // unchanged.
        ZSObject* v2 = d2->setObject(v1, k2);
        d1->setObject(v2, k1);
    }

    // The elements of a set in a fixed order.
    static std::vector<ZSObject*> elements(ZSSet* s) {
        // Sorted by printed form, so an index picks the same element whatever the bucket order.
        // The sets hold leaves alone, whose printed forms are distinct.
        std::vector<std::pair<std::string, ZSObject*>> found;
        unsigned bucket = 0;
        int depth = 0;
        while (ZSSetEntry* e = s->_elementAtIndex(bucket, depth))
            found.emplace_back(dumpObject(e->element), e->element);
        std::sort(found.begin(), found.end());
        std::vector<ZSObject*> out;
        for (auto& f : found)
            out.push_back(f.second);
        return out;
    }

    void moveSetElement(Choices& c) {
        ZSSet* from = set(int(c.next(2)));
        ZSSet* to = set(int(c.next(2)));
        std::vector<ZSObject*> es = elements(from);
        if (es.empty()) return;
        ZSObject* e = es[c.next(unsigned(es.size()))];
        // Removes this very object, which then enters the other set. Both draws may give the same
        // set; the element then leaves it and comes back.
        from->removeElementIdenticalTo(e);
        to->addElement(e);
    }

    void setToList(Choices& c) {
        ZSSet* s = set(int(c.next(2)));
        std::vector<ZSObject*> es = elements(s);
        ZSCons* cell = anyCell(c);
        if (es.empty() || !cell) return;
        ZSObject* e = es[c.next(unsigned(es.size()))];
        // An exchange that keeps the size of the set: the element leaves for the cell, and the old
        // car of the cell takes its place. The old car has to be read before setCar drops it.
        s->removeElementIdenticalTo(e);
        ZSObject* old = cell->car;
        cell->setCar(e);
        s->addElement(old);
    }

    // Must spell the keys as build does: 2 gives t2 and 3 gives t3x. Each call makes a new string,
    // so the trie has to find its entries by their characters and not by identity.
    static ZSString* trieKey(int i) { return S("t" + std::to_string(i) + (i % 2 ? "x" : "")); }

    void swapTrieValues(Choices& c) {
        ZSTrie* t = trie();
        ZSString* a = trieKey(int(c.next(kTrieKeys)));
        ZSString* b = trieKey(int(c.next(kTrieKeys)));
        ZSObject* x = t->objectForKey(a);
        // The answer is taken as the former value of b. If a and b spell the same key, the value
        // is stored over itself twice.
        ZSObject* y = t->setObject(x, b);
        t->setObject(y, a);
    }

    void stackToList(Choices& c) {
        ZSStack* s = stack();
        ZSCons* cell = anyCell(c);
        if (s->emptyp() || !cell) return;
        // One pop is matched by one push, so the stack keeps the five leaves it was built with.
        ZSObject* e = s->pop();
        ZSObject* old = cell->car;
        cell->setCar(e);
        s->push(old);
    }

    // A new leaf replaces an old one, which becomes garbage.
    void freshLeaf(Choices& c) {
        // The one operation that makes a leaf after build. The first gets number 85, which is the
        // integer 1085.
        if (ZSCons* cell = anyCell(c)) cell->setCar(leaf());
    }

    // The contents, with dictionaries and sets in sorted order; a freed
    // object prints as such instead of being sent anything.
    static std::string dumpObject(ZSObject* o) {
        if (!o) return "nil";
        // Must follow the null test, since is_freed reads the object's class, and precede the
        // casts, so that a freed slot is reported and not walked.
        if (is_freed(o)) return "<freed>";
        if (ZSDictionary* d = zs_cast<ZSDictionary>(o)) {
            std::vector<std::string> parts;
            unsigned bucket = 0;
            int depth = 0;
            while (ZSDictionaryEntry* e = d->_elementAtIndex(bucket, depth))
                parts.push_back(dumpObject(e->key) + ": " + dumpObject(e->value));
            std::sort(parts.begin(), parts.end());
            std::string out = "{";
            for (auto& p : parts)
                out += p + "; ";
            return out + "}";
        }
        if (ZSSet* s = zs_cast<ZSSet>(o)) {
            std::vector<std::string> parts;
            unsigned bucket = 0;
            int depth = 0;
            while (ZSSetEntry* e = s->_elementAtIndex(bucket, depth))
                parts.push_back(dumpObject(e->element));
            std::sort(parts.begin(), parts.end());
            std::string out = "#{";
            for (auto& p : parts)
                out += p + " ";
            return out + "}";
        }
        if (ZSVector* v = zs_cast<ZSVector>(o)) {
            std::string out = "[";
            for (int i = 0; i < v->length(); i++)
                out += dumpObject(v->_elementAtIndex(i)) + " ";
            return out + "]";
        }
        if (ZSCons* l = zs_cast<ZSCons>(o)) {
            std::string out = "(";
            for (; l; l = zs_cast<ZSCons>(l->cdr.get())) {
                if (is_freed(l)) return out + "<freed cell>)";
                out += dumpObject(l->car) + " ";
            }
            return out + ")";
        }
        if (ZSTrie* t = zs_cast<ZSTrie>(o)) {
            // Asks for the known keys in a fixed order instead of walking the trie; a null answer
            // shows as nil in the text.
            std::string out = "<trie";
            for (int i = 0; i < kTrieKeys; i++)
                out += " " + dumpObject(t->objectForKey(trieKey(i)));
            return out + ">";
        }
        // The class name is printed as well, so a string and a mutable string with the same
        // characters still give different texts.
        ZSString* printed = static_cast<ZSString*>(formac(nullptr, "%# %s", o, o->zsClass()->name));
        return printed->cString();
    }
};

class GcSafety : public ::testing::Test {
protected:
    void SetUp() override {
        zs_init();
        ZSObject::gc();
        ZSObject::gc();
    }
    void TearDown() override {
        // Undoes the small budgets of tiny_step before the last collection, so that they do not
        // carry over into the next test.
        zsgc_hooks.mark_rate = 100000;
        zsgc_hooks.sweep_rate = 100000;
        ZSObject::gc();
    }
};

// The same rearrangements with and without collection steps between them
// leave the same contents.
TEST_F(GcSafety, ContainersSurviveStepsBetweenRearrangements) {
    StepCounts counts;
    // The counter runs on across tests, so the cycles of this test are the difference from here.
    int cycles = zsgc_num_run_complete;
    int ops = 0;
    std::string collected;
    {
        ZSLocal<ZSDictionary> root(ZSDictionary::dictionary());
        World world(root);
        world.build();
        Choices choices;
        // At least three whole cycles with rearrangements during each phase.
        while (ops < 3000 || zsgc_num_run_complete - cycles < 3) {
            ASSERT_LT(ops, 200000) << "the steps do not complete cycles";
            world.mutate(choices);
            ops++;
            tiny_step(counts);
        }
        // The last small step may have left a cycle half done. It has to be finished, and another
        // run from the start, before the dump can show whether an object was lost.
        ZSObject::gc();
        ZSObject::gc();
        collected = world.dump();
    }
    // Without these the test could pass while the steps never stopped inside a phase, and then the
    // barrier would not have been put to use.
    EXPECT_GT(counts.marking, 100);
    EXPECT_GT(counts.sweeping, 10);

    std::string plain;
    {
        ZSLocal<ZSDictionary> root(ZSDictionary::dictionary());
        World world(root);
        world.build();
        // A new sequence and a new world repeat the first run exactly, with the same number of
        // operations but no steps, so the contents can be compared as text.
        Choices choices;
        for (int i = 0; i < ops; i++)
            world.mutate(choices);
        plain = world.dump();
    }
    // Looks for the common start of both freed marks. It is checked apart from the comparison, so
    // that a lost object can be told from one that is merely in the wrong place.
    EXPECT_EQ(collected.find("<freed"), std::string::npos);
    EXPECT_EQ(collected, plain);
}

// What an enumerator, a stream or a container answers after collections
// when the objects it works on are reachable through it alone.
std::string strings_of(ZSEnumerator* e) {
    std::string out;
    ZSObject* o;
    // Takes the end from the answer of zs_next and not from a null object, so a null element is
    // printed as nil and the walk goes on.
    while (zs_next(e, o))
        out += (out.empty() ? "" : " ") + std::string(o ? zs_string_cstring(o) : "nil");
    return out;
}

ZSVector* abc() {
    return ZSVector::vectorWithElements({S("a"), ZSMutableString::stringWithCString("b"), S("c")});
}

ZSCons* abc_list() {
    // Built from the back, with the part made so far held by the local while the next string is
    // allocated.
    ZSLocal<ZSCons> l(ZSCons::cons(S("c"), nullptr));
    l = ZSCons::cons(S("b"), l);
    return ZSCons::cons(S("a"), l);
}

TEST_F(GcSafety, HoldersKeepWhatTheyWorkOn) {
    struct Case {
        const char* what;
        // Plain function pointers, so the lambdas in the table must not capture anything.
        ZSObject* (*make)();
        std::string (*use)(ZSObject*);
        const char* expected;
    };
    auto enumerated = [](ZSObject* e) { return strings_of(static_cast<ZSEnumerator*>(e)); };
    const Case cases[] = {
        {"vector enumerator", [] { return (ZSObject*)abc()->enumerator(); }, enumerated, "a b c"},
        {"reverse enumerator", [] { return (ZSObject*)abc()->reverseEnumerator(); }, enumerated,
         "c b a"},
        {"stack enumerator",
         [] {
             return (ZSObject*)ZSStack::stackWithElements({S("a"), S("b"), S("c")})->enumerator();
         },
         enumerated, "c b a"},
        {"list enumerator", [] { return (ZSObject*)abc_list()->enumerator(); }, enumerated,
         "a b c"},
        {"dictionary keys",
         [] {
             // The local ends with the lambda, so after the return the dictionary is reachable
             // through the enumerator alone. The other cases with a local rely on the same.
             ZSLocal<ZSDictionary> d(ZSDictionary::dictionary());
             d->setObject(S("value"), S("key"));
             return (ZSObject*)d->keyEnumerator();
         },
         enumerated, "key"},
        {"dictionary values",
         [] {
             ZSLocal<ZSDictionary> d(ZSDictionary::dictionary());
             d->setObject(S("value"), S("key"));
             return (ZSObject*)d->valueEnumerator();
         },
         enumerated, "value"},
        {"dictionary entries",
         [] {
             ZSLocal<ZSDictionary> d(ZSDictionary::dictionary());
             d->setObject(S("value"), S("key"));
             return (ZSObject*)d->enumerator();
         },
         [](ZSObject* o) {
             auto* e = static_cast<ZSDictionaryDictEnumerator*>(o);
             // Moves to the first entry; key and value are asked for after it.
             e->nextObject();
             return std::string(zs_string_cstring(e->key())) + "=" + zs_string_cstring(e->value());
         },
         "key=value"},
        {"set enumerator", [] { return (ZSObject*)ZSSet::setWithElement(S("only"))->enumerator(); },
         enumerated, "only"},
        {"string stream",
         [] {
             return (ZSObject*)ZSStringStream::streamWithString(
                 ZSMutableString::stringWithCString("read me"));
         },
         [](ZSObject* o) {
             char buf[16] = {};
             // Asks for up to 15 bytes and gets the 7 there are; the result is cut to that count.
             int n = static_cast<ZSConstantStringStream*>(o)->readBytes(15, buf);
             return std::string(buf, size_t(n));
         },
         "read me"},
        {"mutable string stream",
         [] {
             auto* s = ZSStringStream::mutableStreamWithString(ZSMutableString::mutableString());
             s->writeBytes(5, "first");
             return (ZSObject*)s;
         },
         [](ZSObject* o) {
             auto* s = static_cast<ZSMutableStringStream*>(o);
             // Writes after the collections to the string that already holds the first five bytes,
             // so both the string and the position in it must have survived.
             s->writeBytes(7, " second");
             return std::string(s->string->cString());
         },
         "first second"},
        {"buffered stream",
         [] {
             ZSLocal<ZSObject> in(ZSStringStream::streamWithString(S("one\ntwo\n")));
             return (ZSObject*)ZSBufferedStream::streamWithStream(in);
         },
         [](ZSObject* o) {
             auto* b = static_cast<ZSBufferedStream*>(o);
             // Held while the second readLine runs. Lines keep their newline, as the expected text
             // shows.
             ZSLocal<ZSString> first(b->readLine());
             return std::string(first->cString()) + b->readLine()->cString();
         },
         "one\ntwo\n"},
        {"trie",
         [] {
             ZSTrie* t = ZSTrie::trie();
             ZSLocal<ZSTrie> pt(t);
             // The key al is itself a prefix of alpha and alps, while beta shares nothing with
             // them, so shared and separate paths are both covered.
             for (const char* k : {"alpha", "alps", "al", "beta"})
                 t->setObject(S(std::string("v-") + k), S(k));
             return (ZSObject*)t;
         },
         [](ZSObject* o) {
             auto* t = static_cast<ZSTrie*>(o);
             std::string out;
             for (const char* k : {"alpha", "alps", "al", "beta"})
                 out += std::string(zs_string_cstring(t->objectForKey(S(k)))) + " ";
             return out;
         },
         "v-alpha v-alps v-al v-beta "},
        {"dotted list", [] { return (ZSObject*)ZSCons::cons(S("head"), S("tail")); },
         [](ZSObject* o) {
             auto* c = static_cast<ZSCons*>(o);
             return std::string(zs_string_cstring(c->car)) + "." + zs_string_cstring(c->cdr);
         },
         "head.tail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // From here on the holder is the one reference the test keeps to what make built.
        ZSLocal<ZSObject> holder(c.make());
        StepCounts counts;
        // The small steps let the collector meet the holder bit by bit; the two full collections
        // then free whatever it failed to reach.
        for (int i = 0; i < 50; i++)
            tiny_step(counts);
        ZSObject::gc();
        ZSObject::gc();
        EXPECT_EQ(c.use(holder), c.expected);
    }
}

} // namespace
