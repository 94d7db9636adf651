// Dictionaries: storing and lookup, the growth rule and the enumeration order,
// the enumerators, printing, collection and determinism across runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ZSDictionary.h"
#include "foundation/ZSSet.h"
#include "foundation/ZSString.h"
#include "foundation/formac.h"
#include "tests/foundation/heap_support.h"

namespace {

// A key with the identity hash (its serial number) and identity equality.
class IdentityKey : public ZSObject {
    ZS_CLASS(IdentityKey, ZSObject)
public:
    int id = 0;
    static IdentityKey* make(int id) {
        IdentityKey* k = gcAlloc<IdentityKey>();
        k->id = id;
        return k;
    }
    ZSObject* equal(ZSObject* other) override { return other == this ? this : nullptr; }
};
ZS_DEFINE_CLASS(IdentityKey);

int id_of(ZSObject* o) {
    if (HashedKey* k = zs_cast<HashedKey>(o)) return k->id;
    if (IdentityKey* k = zs_cast<IdentityKey>(o)) return k->id;
    return -1;
}

class Dictionary : public Heap {
protected:
    // The key ids in enumeration order.
    static std::vector<int> keyOrder(ZSDictionary* d) {
        std::vector<int> out;
        ZSEnumerator* e = d->keyEnumerator();
        ZSObject* k;
        while (zs_next(e, k))
            out.push_back(id_of(k));
        return out;
    }
};

TEST_F(Dictionary, StoreAndLookup) {
    ZSDictionary* d = ZSDictionary::dictionary();
    EXPECT_EQ(d->nbucket, 0u);
    EXPECT_EQ(d->buckets, nullptr);
    HashedKey* k1 = HashedKey::make(1);
    HashedKey* v1 = HashedKey::make(11);
    HashedKey* v2 = HashedKey::make(12);
    EXPECT_EQ(d->objectForKey(k1), nullptr); // no bucket array yet
    EXPECT_EQ(d->member(k1), nullptr);
    EXPECT_EQ(d->removeKey(k1), nullptr);
    EXPECT_EQ(d->objectForKey(nullptr), nullptr);

    EXPECT_EQ(d->setObject(v1, k1), nullptr);
    EXPECT_EQ(d->length(), 1);
    // An equal but distinct key: the first key object stays, the value changes.
    HashedKey* k1b = HashedKey::make(1);
    EXPECT_EQ(d->setObject(v2, k1b), v1);
    EXPECT_EQ(d->length(), 1);
    EXPECT_EQ(d->buckets[0]->key, k1);
    EXPECT_EQ(d->objectForKey(k1b), v2);

    // A stored null value: member answers t, objectForKey null.
    HashedKey* k2 = HashedKey::make(2);
    d->setObject(nullptr, k2);
    EXPECT_EQ(d->member(k2), zs_t ? zs_t : d); // t, or the receiver before start-up
    EXPECT_EQ(d->objectForKey(k2), nullptr);
    EXPECT_EQ(d->member(k1), v2);
    EXPECT_EQ(d->member(HashedKey::make(3)), nullptr);
    EXPECT_EQ(d->member(nullptr), nullptr);

    EXPECT_EQ(d->removeKey(HashedKey::make(1)), v2);
    EXPECT_EQ(d->length(), 1);
    EXPECT_EQ(d->objectForKey(k1), nullptr);
    EXPECT_EQ(d->removeKey(k1), nullptr);
    EXPECT_EQ(d->removeKey(k2), nullptr); // its value, which is null
    EXPECT_EQ(d->length(), 0);
    EXPECT_EQ(d->member(k2), nullptr);
}

TEST_F(Dictionary, NullKeyIsAnError) {
    ZSDictionary* d = ZSDictionary::dictionary();
    EXPECT_EXIT(d->setObject(nullptr, nullptr), ::testing::ExitedWithCode(1),
                "\\(-setObject:forKey:\\): NIL key for object nil");
}

TEST_F(Dictionary, Printing) {
    auto printed = [](ZSObject* o, bool quoted) {
        return std::string(zs_string_cstring(formac(nullptr, quoted ? "%#" : "%@", o)));
    };
    ZSDictionary* d = ZSDictionary::dictionary();
    EXPECT_EQ(printed(d, false), "(ZSDictionary)");
    d->setObject("v"_zs, "k"_zs);
    EXPECT_EQ(printed(d, false), "(ZSDictionary (k . v))\n");
    EXPECT_EQ(printed(d, true), "(ZSDictionary (\"k\" . \"v\"))\n");
    d->setObject(nullptr, "k"_zs);
    EXPECT_EQ(printed(d, false), "(ZSDictionary (k . nil))\n");
    d->removeKey("k"_zs);
    EXPECT_EQ(printed(d, false), "(ZSDictionary)\n"); // the bucket array stays
}

TEST_F(Dictionary, GrowthRule) {
    // Buckets after each store of a distinct key: the stores that find 2, 6
    // and 14 entries grow the array to 3, 7 and 15 buckets first.
    ZSDictionary* d = ZSDictionary::dictionary();
    ZSSet* s = ZSSet::set();
    std::vector<unsigned> buckets, setBuckets;
    for (int i = 0; i < 31; i++) {
        d->setObject(nullptr, HashedKey::make(i, 5 * unsigned(i)));
        s->addElement(HashedKey::make(i, 5 * unsigned(i)));
        buckets.push_back(d->nbucket);
        setBuckets.push_back(s->nbucket);
    }
    std::vector<unsigned> expected;
    for (int i = 1; i <= 31; i++)
        expected.push_back(i <= 2 ? 1 : i <= 6 ? 3 : i <= 14 ? 7 : i <= 30 ? 15 : 31);
    EXPECT_EQ(buckets, expected);
    EXPECT_EQ(setBuckets, expected);
    for (int i = 0; i < 31; i++)
        EXPECT_EQ(id_of(s->member(HashedKey::make(i, 5 * unsigned(i)))), i);
}

TEST_F(Dictionary, BucketOrderAndRehashReversal) {
    ZSDictionary* d = ZSDictionary::dictionary();
    // Hashes 0 and 3 share the only bucket, in that order; the third store
    // rehashes into 3 buckets, pushing each at the head of bucket 0.
    d->setObject(nullptr, HashedKey::make(0, 0));
    d->setObject(nullptr, HashedKey::make(3, 3));
    EXPECT_EQ(keyOrder(d), (std::vector<int>{0, 3}));
    d->setObject(nullptr, HashedKey::make(6, 6));
    EXPECT_EQ(d->nbucket, 3u);
    EXPECT_EQ(keyOrder(d), (std::vector<int>{3, 0, 6}));
    d->setObject(nullptr, HashedKey::make(2, 2));
    d->setObject(nullptr, HashedKey::make(1, 1));
    EXPECT_EQ(keyOrder(d), (std::vector<int>{3, 0, 6, 1, 2}));
    // Hashes are unsigned: the top bit does not make a negative bucket.
    d->setObject(nullptr, HashedKey::make(7, 0x80000000u)); // 2147483648 % 3 == 2
    EXPECT_EQ(keyOrder(d), (std::vector<int>{3, 0, 6, 1, 2, 7}));
}

// A copy keeps each entry where it was, so it enumerates as the original,
// and grows apart from it.
TEST_F(Dictionary, CopyKeepsTheOrderAndGoesItsOwnWay) {
    EXPECT_EQ(ZSDictionary::dictionary()->copy()->length(), 0);
    ZSDictionary* d = ZSDictionary::dictionary();
    for (int id : {0, 3, 6, 2, 1})
        d->setObject(HashedKey::make(10 + id), HashedKey::make(id, unsigned(id)));
    ZSDictionary* c = d->copy();
    EXPECT_EQ(c->nbucket, d->nbucket);
    EXPECT_EQ(keyOrder(c), (std::vector<int>{3, 0, 6, 1, 2}));
    EXPECT_EQ(id_of(c->objectForKey(HashedKey::make(6))), 16);
    c->setObject(nullptr, HashedKey::make(9, 9));
    c->removeKey(HashedKey::make(3));
    EXPECT_EQ(keyOrder(d), (std::vector<int>{3, 0, 6, 1, 2}));
    EXPECT_EQ(c->length(), 5);
    EXPECT_EQ(d->length(), 5);
}

// The (nextObject id, notEndP) pairs, "-" for null.
template <class E> std::string walk(E* e, int steps) {
    std::string out;
    for (int i = 0; i < steps; i++) {
        ZSObject* o = e->nextObject();
        out += o ? std::to_string(id_of(o)) : std::string("-");
        out += e->notEndP() ? "t " : "n ";
    }
    return out;
}

TEST_F(Dictionary, Enumerators) {
    ZSDictionary* empty = ZSDictionary::dictionary();
    EXPECT_FALSE(empty->keyEnumerator()->notEndP());
    EXPECT_EQ(walk(empty->keyEnumerator(), 1), "-n ");
    EXPECT_EQ(walk(empty->enumerator(), 1), "-n ");

    // One bucket holding k1 -> null, k2 -> v.
    ZSDictionary* d = ZSDictionary::dictionary();
    d->setObject(nullptr, HashedKey::make(1, 0));
    d->setObject(HashedKey::make(20), HashedKey::make(2, 0));
    EXPECT_EQ(walk(d->keyEnumerator(), 3), "1t 2n -n ");
    // A null value before the last entry is followed by notEndP t ...
    EXPECT_EQ(walk(d->valueEnumerator(), 3), "-t 20n -n ");
    // ... but from the last entry of the last bucket it looks like the end.
    ZSDictionary* d2 = ZSDictionary::dictionary();
    d2->setObject(HashedKey::make(10), HashedKey::make(1, 0));
    d2->setObject(nullptr, HashedKey::make(2, 0));
    EXPECT_EQ(walk(d2->valueEnumerator(), 2), "10t -n ");

    // The position alone decides: entries only in bucket 0 of 3 leave the
    // key enumerator short of the end after the last one.
    ZSDictionary* d3 = ZSDictionary::dictionary();
    for (int i = 0; i < 3; i++)
        d3->setObject(nullptr, HashedKey::make(i, 3 * unsigned(i)));
    ASSERT_EQ(d3->nbucket, 3u);
    EXPECT_EQ(walk(d3->keyEnumerator(), 4), "1t 0t 2t -n ");

    // The dict enumerator remembers the entry for key and value.
    auto* de = static_cast<ZSDictionaryDictEnumerator*>(d->enumerator());
    EXPECT_FALSE(de->notEndP());
    EXPECT_EQ(de->key(), nullptr);
    EXPECT_EQ(id_of(de->nextObject()), 1);
    EXPECT_TRUE(de->notEndP());
    EXPECT_EQ(de->value(), nullptr);
    EXPECT_EQ(id_of(de->nextObject()), 2);
    EXPECT_TRUE(de->notEndP());
    EXPECT_EQ(id_of(de->key()), 2);
    EXPECT_EQ(id_of(de->value()), 20);
    EXPECT_EQ(de->nextObject(), nullptr);
    EXPECT_FALSE(de->notEndP());
    EXPECT_EQ(de->key(), nullptr);
    EXPECT_EQ(de->value(), nullptr);

    // The current key removed (its entry freed) or given a new value: value
    // answers what the dictionary holds now, never the freed entry.
    ZSDictionary* d4 = ZSDictionary::dictionary();
    ZSObject* k = HashedKey::make(7, 7);
    d4->setObject(HashedKey::make(70, 0), k);
    de = static_cast<ZSDictionaryDictEnumerator*>(d4->enumerator());
    EXPECT_EQ(de->nextObject(), k);
    d4->setObject(HashedKey::make(71, 0), k);
    EXPECT_EQ(id_of(de->value()), 71);
    d4->removeKey(k);
    EXPECT_EQ(de->key(), k);
    EXPECT_EQ(de->value(), nullptr);

    // _elementAtIndex:: moves on to the next non-empty bucket.
    unsigned bucket = 1;
    int depth = 0;
    EXPECT_EQ(d3->_elementAtIndex(bucket, depth), nullptr);
    EXPECT_EQ(bucket, 3u);
    bucket = 0;
    depth = 5;
    EXPECT_EQ(d3->_keyAtIndex(bucket, depth), nullptr);
    EXPECT_TRUE(d3->_bucketBeyondEnd(bucket));
}

TEST_F(Dictionary, LockedDictionarySurvivesCollection) {
    ZSObject::gc();
    ZSObject::gc();
    ZSDictionary* kept = ZSDictionary::dictionary();
    kept->gcLock();
    ZSDictionary* dropped = ZSDictionary::dictionary();
    std::vector<ZSObject*> keys, values, droppedKeys;
    for (int i = 0; i < 100; i++) {
        keys.push_back(HashedKey::make(i));
        values.push_back(i % 7 ? HashedKey::make(1000 + i) : nullptr);
        kept->setObject(values.back(), keys.back());
        droppedKeys.push_back(HashedKey::make(i));
        dropped->setObject(HashedKey::make(i), droppedKeys.back());
    }
    for (int i = 0; i < 3; i++)
        ZSObject::gc();
    EXPECT_TRUE(is_freed(dropped));
    EXPECT_TRUE(is_freed(droppedKeys[0]));
    ASSERT_FALSE(is_freed(kept));
    EXPECT_EQ(kept->length(), 100);
    for (int i = 0; i < 100; i++) {
        ASSERT_FALSE(is_freed(keys[i])) << i;
        if (values[i]) {
            ASSERT_FALSE(is_freed(values[i])) << i;
        }
        EXPECT_EQ(kept->objectForKey(HashedKey::make(i)), values[i]) << i;
    }
    kept->gcUnlock();
}

// ---------------------------------------------------------------------------
// Enumeration order of identity-keyed tables is the same from run to run:
// two fresh processes, with different heap layouts, print the same order.

void print_identity_orders() {
    // Shift the heap so objects land at other addresses than in a run without.
    const char* skew = getenv("KAL_TEST_HEAP_SKEW");
    static volatile char* pad = nullptr;
    if (skew) {
        size_t n = size_t(atoi(skew)) * 40000 + 24;
        pad = static_cast<char*>(malloc(n));
        pad[0] = 1;
    }
    ZSObject::initialize();
    ZSObject::init();
    ZSDictionary* d = ZSDictionary::dictionary();
    ZSSet* s = ZSSet::set();
    for (int i = 0; i < 200; i++) {
        if (skew && i % 50 == 0) // more skew between chunks
            pad = static_cast<char*>(malloc(size_t(atoi(skew)) * 4096 + 8));
        IdentityKey* k = IdentityKey::make(i);
        d->setObject(k, k);
        s->addElement(k);
    }
    std::string order = "ORDER";
    ZSEnumerator* e = d->keyEnumerator();
    ZSObject* k;
    while (zs_next(e, k))
        order += " " + std::to_string(id_of(k));
    order += " |";
    e = s->enumerator();
    while (zs_next(e, k))
        order += " " + std::to_string(id_of(k));
    printf("%s\n", order.c_str());
}

TEST(DictionaryOrder, DISABLED_PrintIdentityOrders) { print_identity_orders(); }

std::string child_order(const char* skew) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    self[n] = 0;
    std::string cmd = std::string("KAL_TEST_HEAP_SKEW=") + skew + " '" + self +
                      "' --gtest_also_run_disabled_tests"
                      " --gtest_filter=DictionaryOrder.DISABLED_PrintIdentityOrders 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "";
    std::string out;
    char buf[4096];
    while (fgets(buf, sizeof buf, p))
        if (strncmp(buf, "ORDER", 5) == 0) out = buf;
    pclose(p);
    return out;
}

TEST(DictionaryOrder, IdentityOrderIsTheSameFromRunToRun) {
    std::string a = child_order("1");
    std::string b = child_order("7");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // Every key once in each table, and the order is not merely creation order.
    std::vector<int> seen(200, 0);
    int count = 0;
    size_t bar = a.find('|');
    std::string first = a.substr(6, bar - 6);
    for (size_t pos = 0; pos < first.size();) {
        size_t next = first.find(' ', pos);
        std::string tok = first.substr(pos, next - pos);
        if (!tok.empty()) {
            seen[std::stoi(tok)]++;
            count++;
        }
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    EXPECT_EQ(count, 200);
    for (int i = 0; i < 200; i++)
        EXPECT_EQ(seen[i], 1) << i;
    EXPECT_EQ(first.find("0 1 2 3 4 5 6 7 8 9 "), std::string::npos);
}

} // namespace
