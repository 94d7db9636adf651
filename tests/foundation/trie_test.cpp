// The byte trie: exact, prefix, reversed and case-ignoring lookups, the
// shape of the nodes, and the freeing of what a trie owns.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ZSString.h"
#include "foundation/ZSTrie.h"
#include "tests/foundation/heap_support.h"

namespace {

// Stores TrieValue objects in byte tries and checks by object identity that each lookup answers
// the right one or null. Keys go in through set and are read through get, which hand the trie a
// begin and end pointer and a set of option bits. A table of cases covers exact, prefix, reversed
// and case-ignoring lookups; the other tests read the node fields directly, expect aborts, store
// over old values, or run collections and measure the heap. A key stored reversed or with folded
// case has to be looked up with the same option, while Prefix is given at lookup only.
class TrieValue : public ZSObject {
    ZS_CLASS(TrieValue, ZSObject)
public:
    // Position of the value's key in the key list of its case, 0 for the first.
    std::string::size_type tag = 0;
};
ZS_DEFINE_CLASS(TrieValue);

class Trie : public Heap {};

// The end pointer is exclusive, so an empty key is a range whose two ends meet. Answers what the
// key held before, or null.
ZSObject* set(ZSTrie* t, const std::string& key, ZSObject* v, int options) {
    return t->setObject(v, key.data(), key.data() + key.size(), options);
}
ZSObject* get(ZSTrie* t, const std::string& key, int options) {
    return t->objectForChars(key.data(), key.data() + key.size(), options);
}

// Keys stored with one set of options, then lookups with their expected key
// (null: nothing found).
struct Lookup {
    std::string key;
    int options;
    // Names the stored key whose value must come back, which under Prefix is not the key looked
    // up: "abz" expects "ab". An empty string means the stored empty key, while null means no hit.
    const char* expected;
};
struct Case {
    const char* what;
    int storeOptions;
    // Stored in this order. Two cases hold the same keys shortest first and longest first, since
    // the second order has to split nodes that the first only extends.
    std::vector<std::string> keys;
    std::vector<Lookup> lookups;
};

// The enum is unscoped, so R | P gives the plain int that set and get take.
enum { R = ZSTrie::Reversed, P = ZSTrie::Prefix, F = ZSTrie::FoldCase };

// The table is built on the first call and shared after that. With P the longest stored key that
// begins the sought one wins: among "", "a", "ab" and "abcd", "abc" finds "ab" and "x" falls back
// to the empty key. With R as well the match runs from the end, so "w.u" finds ".u".
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"two keys branching",
         0,
         {"ab", "ac"},
         {{"ab", 0, "ab"},
          {"ac", 0, "ac"},
          {"a", 0, nullptr},
          {"", 0, nullptr},
          {"abc", 0, nullptr},
          {"b", 0, nullptr},
          {"abz", P, "ab"},
          {"acab", P, "ac"},
          {"a", P, nullptr},
          {"ad", P, nullptr}}},
        {"one key only",
         0,
         {"abc"},
         {{"abc", 0, "abc"},
          {"ab", 0, nullptr},
          {"abd", 0, nullptr},
          {"abcd", 0, nullptr},
          {"", 0, nullptr},
          {"abcd", P, "abc"},
          {"ab", P, nullptr},
          {"abd", P, nullptr}}},
        {"keys that are prefixes of each other, and the empty key",
         0,
         {"", "a", "ab", "abcd"},
         {{"", 0, ""},
          {"a", 0, "a"},
          {"ab", 0, "ab"},
          {"abc", 0, nullptr},
          {"abcd", 0, "abcd"},
          {"abcde", 0, nullptr},
          {"abcde", P, "abcd"},
          {"abc", P, "ab"},
          {"ax", P, "a"},
          {"x", P, ""},
          {"", P, ""}}},
        {"the same keys stored longest first",
         0,
         {"abcd", "ab", "a", ""},
         {{"", 0, ""},
          {"a", 0, "a"},
          {"ab", 0, "ab"},
          {"abc", 0, nullptr},
          {"abcd", 0, "abcd"},
          {"abc", P, "ab"},
          {"x", P, ""}}},
        {"folded case",
         F,
         {"ABC", "ABd", "x"},
         {{"abc", F, "ABC"},
          {"AbC", F, "ABC"},
          {"abD", F, "ABd"},
          {"X", F, "x"},
          {"ab", F, nullptr},
          {"ABCX", F | P, "ABC"}}},
        {"folded case in a compressed leaf",
         F,
         {"HeLLo"},
         {{"hello", F, "HeLLo"}, {"HELLO", F, "HeLLo"}, {"help", F, nullptr}}},
        {"reversed keys share their endings",
         R,
         {"x.u", "y.u", ".u", "z.v"},
         {{"x.u", R, "x.u"},
          {"y.u", R, "y.u"},
          {".u", R, ".u"},
          {"u", R, nullptr},
          {"w.u", R, nullptr},
          {"w.u", R | P, ".u"},
          {"ax.u", R | P, "x.u"},
          {"a.v", R | P, nullptr},
          {"zz.v", R | P, "z.v"}}},
        {"children below the current range",
         0,
         {"m", "z", "a", "\x01", "\xff"},
         {{"m", 0, "m"},
          {"z", 0, "z"},
          {"a", 0, "a"},
          {"\x01", 0, "\x01"},
          {"\xff", 0, "\xff"},
          {"b", 0, nullptr},
          {"\xfe", 0, nullptr}}},
    };
    return all;
}

TEST_F(Trie, LookupTable) {
    for (const Case& c : cases()) {
        // Each case gets its own trie, rooted for the length of the case, so no key leaks into the
        // next one.
        ZSLocal<ZSTrie> t(ZSTrie::trie());
        std::vector<TrieValue*> values;
        for (const std::string& k : c.keys) {
            TrieValue* v = ZSObject::gcAlloc<TrieValue>();
            v->tag = values.size();
            values.push_back(v);
            EXPECT_EQ(set(t, k, v, c.storeOptions), nullptr) << c.what << ": " << k;
        }
        for (const Lookup& l : c.lookups) {
            ZSObject* expected = nullptr;
            if (l.expected) {
                // The text must equal a stored key exactly; otherwise expected stays null and the
                // row tests for no hit instead.
                for (size_t i = 0; i < c.keys.size(); i++)
                    if (c.keys[i] == l.expected) expected = values[i];
            }
            EXPECT_EQ(get(t, l.key, l.options), expected)
                << c.what << ": lookup of \"" << l.key << "\" with options " << l.options;
        }
    }
}

// A node's children cover the half-open byte range from start to end, and the child for byte c
// sits at children[c - start]. A branching node therefore has a slot for each byte in its range,
// used or not.
TEST_F(Trie, NodeShapes) {
    ZSTrie* t = ZSTrie::trie();
    ZSObject* ab = ZSObject::gcAlloc<TrieValue>();
    ZSObject* ac = ZSObject::gcAlloc<TrieValue>();
    // ab alone: the root is a compressed leaf holding the whole key.
    set(t, "ab", ab, 0);
    ASSERT_TRUE(t->compressedLeaf());
    EXPECT_EQ(std::string(t->rest, t->restLength), "ab");
    EXPECT_EQ(t->object, ab);
    // ac: the root branches to a, which branches to two terminal children.
    set(t, "ac", ac, 0);
    EXPECT_FALSE(t->compressedLeaf());
    EXPECT_EQ(t->object, nullptr);
    ASSERT_EQ(t->start, 'a');
    ASSERT_EQ(t->end, 'a' + 1);
    // The range of the root is only 'a', so its one child is at slot 0. Below it 'b' and 'c' take
    // slots 0 and 1.
    ZSTrie* a = t->children[0];
    ASSERT_EQ(a->start, 'b');
    ASSERT_EQ(a->end, 'c' + 1);
    EXPECT_EQ(a->object, nullptr);
    for (auto [child, value] : {std::pair{a->children[0], ab}, std::pair{a->children[1], ac}}) {
        EXPECT_FALSE(child->compressedLeaf());
        // An empty range marks a node without children. The whole key was used up on the way here,
        // so nothing is left to compress.
        EXPECT_EQ(child->start, child->end);
        EXPECT_EQ(child->object, value);
    }

    // Reversed: x.u and y.u share the nodes of .u.
    ZSTrie* r = ZSTrie::trie();
    set(r, "x.u", ab, R);
    set(r, "y.u", ac, R);
    // Reversed keys are entered from their last byte, so the path from the root reads 'u', then
    // '.', and forks only at 'x' and 'y'.
    ASSERT_EQ(r->end - r->start, 1);
    EXPECT_EQ(r->start, 'u');
    ZSTrie* dot = r->children[0];
    ASSERT_EQ(dot->end - dot->start, 1);
    EXPECT_EQ(dot->start, '.');
    ZSTrie* fork = dot->children[0];
    EXPECT_EQ(fork->start, 'x');
    EXPECT_EQ(fork->end, 'y' + 1);

    // A byte below the range moves the children up without losing any.
    ZSTrie* w = ZSTrie::trie();
    set(w, "", ab, 0);
    set(w, "m", ab, 0);
    set(w, "p", ac, 0);
    set(w, "c", ac, 0);
    // The range was 'm' to 'p', with m at slot 0 and p at slot 3. Storing "c" lowers start by 10,
    // so they have to move to slots 10 and 13, and the slots in between, such as that of 'd', must
    // be null.
    EXPECT_EQ(w->start, 'c');
    EXPECT_EQ(w->end, 'p' + 1);
    EXPECT_EQ(w->children['m' - 'c']->object, ab);
    EXPECT_EQ(w->children['p' - 'c']->object, ac);
    EXPECT_EQ(w->children['c' - 'c']->object, ac);
    EXPECT_EQ(w->children['d' - 'c'], nullptr);
}

// Covers the two kinds of node that are no compressed leaf: a fresh root and a root that branches.
// The death tests run in a child process, so t stays usable here after the first one. The trie
// serves as its own value because any object will do.
TEST_F(Trie, PushingASuffixOfANodeThatIsNoLeafAborts) {
    ZSTrie* t = ZSTrie::trie();
    EXPECT_DEATH(t->pushSuffixWithOptions(0), "");
    set(t, "ab", t, 0);
    set(t, "ac", t, 0);
    EXPECT_DEATH(t->pushSuffixWithOptions(0), "");
}

TEST_F(Trie, StoringAgainAnswersThePreviousValue) {
    ZSTrie* t = ZSTrie::trie();
    ZSObject* v1 = ZSObject::gcAlloc<TrieValue>();
    ZSObject* v2 = ZSObject::gcAlloc<TrieValue>();
    // The order matters: "ke" ends on the path already laid for "key", and "kez" then adds a
    // branch beside it.
    for (const char* k : {"", "key", "ke", "kez"}) {
        EXPECT_EQ(set(t, k, v1, 0), nullptr) << k;
        EXPECT_EQ(set(t, k, v2, 0), v1) << k;
        EXPECT_EQ(get(t, k, 0), v2) << k;
    }
    // Storing null empties the key's node for lookups. A prefix search for "kex" passes that node
    // and falls back to the empty key, which still holds v2.
    EXPECT_EQ(set(t, "ke", nullptr, 0), v2);
    EXPECT_EQ(get(t, "ke", 0), nullptr);
    EXPECT_EQ(get(t, "kex", P), v2); // the shorter stored key
}

TEST_F(Trie, StringKeys) {
    ZSTrie* t = ZSTrie::trie();
    ZSObject* v = ZSObject::gcAlloc<TrieValue>();
    ZSObject* w = ZSObject::gcAlloc<TrieValue>();
    EXPECT_EQ(t->setObject(v, "file.c"_zs), nullptr);
    EXPECT_EQ(t->objectForKey(ZSString::stringWithCString("file.c")), v);
    EXPECT_EQ(t->objectForKey("file"_zs), nullptr);
    EXPECT_EQ(t->objectForPrefix("file.c.orig"_zs), v);
    EXPECT_EQ(t->setObject(v, nullptr), nullptr); // a null key stores nothing
    EXPECT_EQ(t->objectForKey(nullptr), nullptr);

    ZSTrie* r = ZSTrie::trie();
    EXPECT_EQ(r->setObjectForReversedKey(w, ".c"_zs), nullptr);
    EXPECT_EQ(r->objectForReversedKey(".c"_zs), w);
    EXPECT_EQ(r->objectForReversedPrefix("file.c"_zs), w);
    EXPECT_EQ(r->objectForReversedPrefix("file.h"_zs), nullptr);
    // Folding is given on both sides so that 'H' meets 'h'. Read backwards, "x.h" matches 'h' and
    // '.', and Prefix allows the 'x' to be left over.
    EXPECT_EQ(r->setObject(v, ".H"_zs, R | F), nullptr);
    EXPECT_EQ(r->objectForKey("x.h"_zs, R | P | F), v);
}

TEST_F(Trie, CollectedTrieKeepsOrFreesItsNodes) {
    auto build = [](ZSTrie* t, int n) {
        for (int i = 0; i < n; i++) {
            // The trailing index keeps the keys distinct, and the shared "key" makes them branch
            // deep: i = 2 gives "key15838/2".
            std::string k = "key" + std::to_string(i * 7919) + "/" + std::to_string(i);
            set(t, k, ZSObject::gcAlloc<TrieValue>(), 0);
        }
    };
    ZSObject::gc();
    ZSObject::gc();
    // A locked trie keeps its nodes and values across collections.
    ZSTrie* kept = ZSTrie::trie();
    // The lock is what keeps the trie alive over the collections below; it is given back once the
    // values are checked.
    kept->gcLock();
    build(kept, 300);
    for (int i = 0; i < 3; i++)
        ZSObject::gc();
    for (int i = 0; i < 300; i++) {
        std::string k = "key" + std::to_string(i * 7919) + "/" + std::to_string(i);
        ZSObject* v = get(kept, k, 0);
        ASSERT_NE(v, nullptr) << k;
        // Looks into the value itself, as a pointer that is not null could still lead to an object
        // that was freed and its memory used again.
        ASSERT_EQ(v->zsClass(), &TrieValue::classInfo) << k;
    }
    kept->gcUnlock();

    // An unreachable trie gives back its child arrays and key rests: after a
    // first round has grown the heap, a second leaves the malloc figures flat.
    auto round = [&] {
        // The trie is only a temporary argument, so nothing refers to it once build returns.
        build(ZSTrie::trie(), 2000);
        ZSObject::gc();
        ZSObject::gc();
    };
    round();
    // uordblks is the number of bytes malloc has handed out and not got back.
    size_t before = mallinfo2().uordblks;
    round();
    size_t after = mallinfo2().uordblks;
    // The slack is small against 2000 keys: losing just 3 bytes for each would add 6000. The
    // unsigned difference cannot wrap when printed, because the message appears only if after is
    // the larger.
    EXPECT_LT(after, before + 4096) << "grew by " << after - before;
}

} // namespace
