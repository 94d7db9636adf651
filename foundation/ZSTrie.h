// A byte trie: maps byte strings to objects with one node per distinct
// prefix. A branch that holds a single key stays compressed as the rest of
// that key until a second key branches off it.
#pragma once

#include "foundation/ZSObject.h"

class ZSTrie : public ZSObject {
    ZS_CLASS(ZSTrie, ZSObject)
public:
    // Options of every operation.
    enum : int {
        Reversed = 1, // key bytes are taken from the last to the first
        Prefix = 2,   // the longest stored prefix (suffix when reversed) wins
        FoldCase = 4, // upper-case ASCII key bytes count as lower case
    };

    // The value of the key that ends here; in a compressed leaf, the value
    // of the whole key.
    ZSRef<ZSObject> object;
    // Child slots for the bytes start..end-1 (none when start == end).
    int start = 0;
    int end = 0;
    ZSTrie** children = nullptr;
    // A compressed leaf's rest of the key, in memory order (children null).
    char* rest = nullptr;
    int restLength = 0;

    static ZSTrie* trie() { return gcAlloc<ZSTrie>(); }

    // Stores value under the bytes first..limit-1; answers the previous value.
    ZSObject* setObject(ZSObject* value, const char* first, const char* limit, int options);
    ZSObject* objectForChars(const char* first, const char* limit, int options);
    // The same over a string's bytes; a null string stores nothing and
    // answers null.
    ZSObject* setObject(ZSObject* value, ZSObject* key, int options);
    ZSObject* setObject(ZSObject* value, ZSObject* key) { return setObject(value, key, 0); }
    ZSObject* setObjectForReversedKey(ZSObject* value, ZSObject* key) {
        return setObject(value, key, Reversed);
    }
    ZSObject* objectForKey(ZSObject* key, int options);
    ZSObject* objectForKey(ZSObject* key) { return objectForKey(key, 0); }
    ZSObject* objectForReversedKey(ZSObject* key) { return objectForKey(key, Reversed); }
    ZSObject* objectForPrefix(ZSObject* key) { return objectForKey(key, Prefix); }
    ZSObject* objectForReversedPrefix(ZSObject* key) {
        return objectForKey(key, Reversed | Prefix);
    }
    // Turns a compressed leaf into a branching node with one child.
    void pushSuffixWithOptions(int options);

    bool compressedLeaf() const { return rest; }

    void gcReference() override;
    void dealloc() override;

private:
    void widen(int b);
    ZSTrie* childFor(int b);
};
