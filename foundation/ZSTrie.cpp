/*
 * Stores and finds objects by walking one node per key byte, with Key supplying the bytes in
 * either direction and folding case on request. A store that reaches an empty node parks the rest
 * of its key there, and one that reaches a compressed leaf first splits it through
 * pushSuffixWithOptions. Lookups follow the same path, so a trie has to be read with the same
 * Reversed and FoldCase options it was filled with.
 */
#include "foundation/ZSTrie.h"

#include <cstdlib>
#include <cstring>

#include "foundation/ZSString.h"

ZS_DEFINE_CLASS(ZSTrie);

namespace {

// The bytes of a key still to be taken, from the front or with the Reversed
// option from the back.
struct Key {
    const unsigned char* first;
    const unsigned char* limit;
    int options;

    bool empty() const { return first == limit; }
    int size() const { return int(limit - first); }
    // Needs a key that is not empty. With Reversed, "abc" gives c, b, a, and what is left is still
    // the run first..limit-1.
    int take() {
        int b = options & ZSTrie::Reversed ? *--limit : *first++;
        if (options & ZSTrie::FoldCase && b >= 'A' && b <= 'Z') b += 'a' - 'A';
        return b;
    }
};

Key key_of(const char* first, const char* limit, int options) {
    return {reinterpret_cast<const unsigned char*>(first),
            reinterpret_cast<const unsigned char*>(limit), options};
}

int fold(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Both sides are folded because a leaf keeps its bytes as they were given, not in lower case.
bool same_bytes(const char* a, const unsigned char* b, int n, bool foldCase) {
    for (int i = 0; i < n; i++) {
        int x = static_cast<unsigned char>(a[i]), y = b[i];
        if (foldCase ? fold(x) != fold(y) : x != y) return false;
    }
    return true;
}

} // namespace

// Makes a slot for byte b, moving the existing slots up when b lies below them.
void ZSTrie::widen(int b) {
    // Afterwards b lies in start..end-1. With slots for 97 alone, byte 100 grows the array to 4
    // slots and clears the 3 new ones, while byte 95 makes 3 slots and moves the old one to index
    // 2.
    if (start == end) {
        children = static_cast<ZSTrie**>(xcalloc(1, sizeof(ZSTrie*)));
        start = b;
        end = b + 1;
    } else if (b >= end) {
        children = static_cast<ZSTrie**>(xrealloc(children, (b + 1 - start) * sizeof(ZSTrie*)));
        memset(children + (end - start), 0, (b + 1 - end) * sizeof(ZSTrie*));
        end = b + 1;
    } else if (b < start) {
        auto* c = static_cast<ZSTrie**>(xcalloc(end - b, sizeof(ZSTrie*)));
        memcpy(c + (start - b), children, (end - start) * sizeof(ZSTrie*));
        xfree(children);
        children = c;
        start = b;
    }
}

// The child for byte b, made when missing.
ZSTrie* ZSTrie::childFor(int b) {
    widen(b);
    ZSTrie*& slot = children[b - start];
    if (!slot) {
        ZSTrie* child = trie();
        zs_barrier(this, child);
        slot = child;
    }
    return slot;
}

ZSObject* ZSTrie::setObject(ZSObject* value, const char* first, const char* limit, int options) {
    Key k = key_of(first, limit, options);
    ZSTrie* node = this;
    for (;;) {
        // Splitting comes before the test for an empty key. The leaf's object belongs to a longer
        // key, and storing "ab" on a leaf reached with "abc" would overwrite it. Storing the same
        // key again also splits the leaf, down to the node where the key ends.
        if (node->compressedLeaf()) node->pushSuffixWithOptions(options);
        if (k.empty()) {
            ZSObject* old = node->object;
            node->object.set(node, value);
            return old;
        }
        // A node with a value but no children is the end of another key, so the new key must
        // branch off below it.
        if (node->start < node->end || node->object) {
            node = node->childFor(k.take());
            continue;
        }
        // An empty node keeps the whole rest.
        node->restLength = k.size();
        node->rest = static_cast<char*>(xmalloc(node->restLength));
        memcpy(node->rest, k.first, node->restLength);
        node->object.set(node, value);
        return nullptr;
    }
}

void ZSTrie::pushSuffixWithOptions(int options) {
    if (!compressedLeaf()) abort();
    char* s = rest;
    // k points into s, so the buffer can be freed only after the child has copied its part. A
    // leaf's rest has at least one byte, so the take is valid.
    Key k = key_of(s, s + restLength, options);
    rest = nullptr;
    restLength = 0;
    ZSTrie* child = childFor(k.take());
    child->setObject(object, reinterpret_cast<const char*>(k.first),
                     reinterpret_cast<const char*>(k.limit), options);
    object.set(this, nullptr);
    xfree(s);
}

ZSObject* ZSTrie::objectForChars(const char* first, const char* limit, int options) {
    Key k = key_of(first, limit, options);
    bool prefix = options & Prefix;
    // With Prefix: the value of the deepest node passed that holds one.
    ZSObject* best = nullptr;
    ZSTrie* node = this;
    for (;;) {
        if (node->compressedLeaf()) {
            int n = node->restLength;
            int r = k.size();
            ZSObject* found = nullptr;
            // An exact lookup needs equal lengths, while Prefix lets the key run on: rest "bc"
            // matches the remaining "bcd". When reversed, the bytes to compare are the last n of
            // what remains.
            if (r > 0 && (prefix ? r >= n : r == n)) {
                const unsigned char* adjacent = options & Reversed ? k.limit - n : k.first;
                if (same_bytes(node->rest, adjacent, n, options & FoldCase)) found = node->object;
            }
            return found ? found : best;
        }
        // Keeps the longest match so far. With "a" and "abc" stored, a Prefix lookup of "abx"
        // notes the value at a, fails on the leaf "c" and answers that value.
        if (prefix && node->object) best = node->object;
        if (k.empty()) return prefix ? best : node->object.get();
        int b = k.take();
        if (b < node->start || b >= node->end || !node->children[b - node->start]) return best;
        node = node->children[b - node->start];
    }
}

ZSObject* ZSTrie::setObject(ZSObject* value, ZSObject* key, int options) {
    const char* s = zs_string_cstring(key);
    // A string of length zero is a valid key, and its value is held by this node itself.
    return s ? setObject(value, s, s + zs_string_length(key), options) : nullptr;
}

ZSObject* ZSTrie::objectForKey(ZSObject* key, int options) {
    const char* s = zs_string_cstring(key);
    return s ? objectForChars(s, s + zs_string_length(key), options) : nullptr;
}

void ZSTrie::gcReference() {
    object.mark();
    // When start equals end the loop does not run, so a null children array is not touched.
    for (int i = 0; i < end - start; i++)
        if (children[i]) children[i]->gcMark();
    Super::gcReference();
}

void ZSTrie::dealloc() {
    // Frees the slot array but not the child nodes, which belong to the collector.
    xfree(children);
    xfree(rest);
}
