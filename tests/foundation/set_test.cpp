// Sets: adding and lookup by equality and identity, removal, equality of
// sets, union and intersection, enumeration and printing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZSCons.h"
#include "foundation/ZSDictionary.h"
#include "foundation/ZSNumber.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "foundation/ZSVector.h"
#include "foundation/formac.h"
#include "tests/foundation/heap_support.h"

namespace {

// A subclass of the set adds nothing but its class.
class SubSet : public ZSSet {
    ZS_CLASS(SubSet, ZSSet)
};
ZS_DEFINE_CLASS(SubSet);

// Two keys made with the same id are equal but distinct objects. That lets the tests tell member
// and removeElement, which go by equality, from memq and removeElementIdenticalTo, which go by
// identity.
class Set : public Heap {
protected:
    // Each call makes new keys, so two sets from this helper share no objects and can match just
    // by equality.
    static ZSSet* of(std::vector<int> ids) {
        ZSSet* s = ZSSet::set();
        for (int i : ids)
            s->addElement(HashedKey::make(i));
        return s;
    }
    // The ids in enumeration order.
    static std::vector<int> ids(ZSSet* s) {
        std::vector<int> out;
        ZSEnumerator* e = s->enumerator();
        ZSObject* o;
        // A null element is recorded as -1, so that it shows in the result and is not dereferenced
        // for its id.
        while (zs_next(e, o))
            out.push_back(o ? static_cast<HashedKey*>(o)->id : -1);
        return out;
    }
};

TEST_F(Set, AddMemberRemove) {
    ZSSet* s = ZSSet::set();
    // A new set has no buckets. The four calls below must notice this before they pick a bucket,
    // since a hash taken modulo 0 divides by zero.
    EXPECT_EQ(s->nbucket, 0u);
    HashedKey* a = HashedKey::make(1);
    HashedKey* a2 = HashedKey::make(1);
    EXPECT_EQ(s->member(a), nullptr); // no bucket array yet
    EXPECT_EQ(s->memq(a), nullptr);
    EXPECT_EQ(s->removeElement(a), nullptr);
    EXPECT_EQ(s->removeElementIdenticalTo(a), nullptr);

    // Null means that no equal element was there before.
    EXPECT_EQ(s->addElement(a), nullptr);
    EXPECT_EQ(s->length(), 1);
    EXPECT_EQ(s->objectLength()->intValue(), 1);
    EXPECT_EQ(s->member(a2), a);
    EXPECT_EQ(s->memq(a2), nullptr);
    EXPECT_EQ(s->memq(a), a);
    // An equal element replaces the stored one, which is answered.
    EXPECT_EQ(s->addElement(a2), a);
    EXPECT_EQ(s->length(), 1);
    // After the replacement a2 is the stored object: a lookup by equality with a finds a2, and one
    // by identity with a finds nothing.
    EXPECT_EQ(s->member(a), a2);
    EXPECT_EQ(s->memq(a), nullptr);

    // An equal but different object does not count here, so the set keeps its one element.
    EXPECT_EQ(s->removeElementIdenticalTo(a), nullptr);
    EXPECT_EQ(s->length(), 1);
    EXPECT_EQ(s->removeElement(a), a2); // the stored element
    EXPECT_EQ(s->length(), 0);
    EXPECT_EQ(s->member(a), nullptr);

    s->addElement(a);
    s->addElement(HashedKey::make(2));
    EXPECT_EQ(s->removeElementIdenticalTo(a), a);
    EXPECT_EQ(ids(s), std::vector<int>{2});
    EXPECT_EQ(s->member(nullptr), nullptr);
    EXPECT_EQ(ZSSet::setWithElement(a)->memq(a), a);
}

TEST_F(Set, Equality) {
    // The same members in different bucket counts.
    ZSSet* small = of({1, 2});
    // Seven elements make the bucket array grow, and removing five of them leaves it large.
    // Equality therefore cannot go bucket by bucket, since the same key may lie at another index
    // in each set.
    ZSSet* grown = of({1, 2, 3, 4, 5, 6, 7});
    for (int i = 3; i <= 7; i++)
        grown->removeElement(HashedKey::make(i));
    // If both had the same bucket count, the two checks below would pass without testing anything
    // special.
    ASSERT_NE(small->nbucket, grown->nbucket);
    EXPECT_NE(small->equal(grown), nullptr);
    EXPECT_NE(grown->equal(small), nullptr);
    // Three ways to differ: the same size with another member, a subset, and a superset. A walk
    // over one side without comparing sizes would accept either the subset or the superset.
    EXPECT_EQ(small->equal(of({1, 3})), nullptr);
    EXPECT_EQ(small->equal(of({1})), nullptr);
    EXPECT_EQ(small->equal(of({1, 2, 3})), nullptr);
    EXPECT_EQ(small->equal(nullptr), nullptr);
    // Its keys equal the set's members, so the refusal must come from the class.
    ZSDictionary* d = ZSDictionary::dictionary();
    d->setObject(nullptr, HashedKey::make(1));
    d->setObject(nullptr, HashedKey::make(2));
    EXPECT_EQ(small->equal(d), nullptr);
    // A set of a subclass is of the kind; the other way round it is not.
    SubSet* sub = static_cast<SubSet*>(ZSObject::gcAlloc<SubSet>());
    sub->addElement(HashedKey::make(1));
    sub->addElement(HashedKey::make(2));
    EXPECT_NE(small->equal(sub), nullptr);
    EXPECT_EQ(sub->equal(small), nullptr);
}

TEST_F(Set, UnionAndIntersection) {
    ZSSet* s = of({1, 2, 3});
    // Key 3 is in both, but as two objects, so the checks below can tell whose object ends up in
    // the result.
    ZSVector* v = ZSVector::vectorWithElements({HashedKey::make(3), HashedKey::make(4)});
    ZSSet* u = s->setByUnionWithSequence(v);
    EXPECT_NE(u, s);
    // The setBy methods build a new set and leave the receiver as it was; unionWithSequence and
    // unionWithEnumerator further down change it.
    EXPECT_EQ(s->length(), 3);
    EXPECT_NE(u->equal(of({1, 2, 3, 4})), nullptr);
    EXPECT_EQ(u->member(HashedKey::make(3)), v->_elementAtIndex(0)); // the newer element
    EXPECT_NE(s->setByUnionWithEnumerator(v->enumerator())->equal(u), nullptr);

    ZSSet* i = s->setByIntersectionWithSequence(v);
    EXPECT_EQ(i->length(), 1);
    // The intersection holds the object from the sequence, not the equal one from the receiver.
    EXPECT_EQ(i->memq(v->_elementAtIndex(0)), v->_elementAtIndex(0)); // the yielded object
    EXPECT_EQ(s->setByIntersectionWithEnumerator(v->enumerator())->length(), 1);
    EXPECT_EQ(s->setByIntersectionWithSequence(nullptr)->length(), 0);

    // Now s itself grows, first to 1, 2, 3, 9. The next line adds 4 and replaces 3, and both calls
    // answer s.
    EXPECT_EQ(s->unionWithSequence(ZSCons::cons(HashedKey::make(9), nullptr)), s);
    EXPECT_EQ(s->unionWithEnumerator(v->enumerator()), s);
    EXPECT_NE(s->equal(of({1, 2, 3, 4, 9})), nullptr);

    EXPECT_NE(ZSSet::setWithSequence(v)->equal(of({3, 4})), nullptr);
    EXPECT_NE(ZSSet::setWithEnumerator(v->reverseEnumerator())->equal(of({3, 4})), nullptr);
    EXPECT_EQ(ZSSet::setWithSequence(nullptr)->length(), 0);
}

TEST_F(Set, EnumerationOrderAndEnumerator) {
    ZSSet* s = ZSSet::set();
    // As for dictionaries: 0 and 3 share the one bucket, then the rehash
    // into 3 buckets pushes each at the head of bucket 0.
    s->addElement(HashedKey::make(0, 0));
    s->addElement(HashedKey::make(3, 3));
    s->addElement(HashedKey::make(6, 6));
    s->addElement(HashedKey::make(1, 1));
    EXPECT_EQ(ids(s), (std::vector<int>{3, 0, 6, 1}));

    ZSSetEnumerator* e = static_cast<ZSSetEnumerator*>(s->enumerator());
    EXPECT_FALSE(e->notEndP()); // nothing remembered before the first
    std::string walk;
    // Five steps over four elements: notEndP tells whether the step just made delivered an
    // element, so it is true after the fourth and turns false with the fifth.
    for (int i = 0; i < 5; i++) {
        ZSObject* o = e->nextObject();
        walk += o ? std::to_string(static_cast<HashedKey*>(o)->id) : "-";
        walk += e->notEndP() ? "t " : "n ";
    }
    EXPECT_EQ(walk, "3t 0t 6t 1t -n ");
    EXPECT_FALSE(ZSSet::set()->enumerator()->notEndP());
    EXPECT_EQ(ZSSet::set()->enumerator()->nextObject(), nullptr);
}

TEST_F(Set, Printing) {
    // "%#" prints strings in quotes, "%@" prints them bare; a set passes this choice on to its
    // elements.
    auto printed = [](ZSObject* o, bool quoted) {
        return std::string(zs_string_cstring(formac(nullptr, quoted ? "%#" : "%@", o)));
    };
    ZSSet* s = ZSSet::set();
    EXPECT_EQ(printed(s, false), "(ZSSet)");
    s->addElement("a"_zs);
    EXPECT_EQ(printed(s, false), "(ZSSet a)");
    EXPECT_EQ(printed(s, true), "(ZSSet \"a\")");
    s->removeElement("a"_zs);
    EXPECT_EQ(printed(s, false), "(ZSSet)");
}

TEST_F(Set, LockedSetKeepsItsElements) {
    ZSObject::gc();
    ZSObject::gc();
    ZSSet* kept = ZSSet::set();
    // The lock is on the set alone. Its elements survive just because the set leads the collector
    // to them, including after the bucket array has grown; the items vector merely remembers the
    // pointers for the check.
    kept->gcLock();
    ZSSet* dropped = ZSSet::set();
    std::vector<ZSObject*> items;
    for (int i = 0; i < 50; i++) {
        items.push_back(HashedKey::make(i));
        kept->addElement(items.back());
        dropped->addElement(HashedKey::make(i));
    }
    for (int i = 0; i < 3; i++)
        ZSObject::gc();
    // The freed object is looked at through its class alone; its set members must not be touched
    // any more.
    ZSObject* gone = dropped; // a freed slot is no longer a set
    EXPECT_EQ(gone->zsClass(), &ZSNonObject::classInfo);
    for (ZSObject* o : items)
        ASSERT_EQ(o->zsClass(), &HashedKey::classInfo);
    EXPECT_EQ(kept->length(), 50);
    // Balances the lock, so the set can be collected later.
    kept->gcUnlock();
}

} // namespace
