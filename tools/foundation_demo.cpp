// A small demonstration of the foundation library: objects are made, some are
// kept reachable, and the collector reclaims the rest.
#include <cstdio>

#include "foundation/ZSObject.h"
#include "foundation/ZSVector.h"

int main() {
    ZSObject::initialize();
    ZSObject::init();
    ZSVector* kept = ZSVector::vector();
    kept->gcLock();
    for (int i = 0; i < 100000; i++) {
        ZSVector* v = ZSVector::vectorWithCapacity(2);
        if (i % 10 == 0) kept->addElement(v);
    }
    unsigned long before = zsgc_num_alloc;
    ZSObject::gc();
    ZSObject::gc();
    printf("objects before collection: %lu, after: %lu, kept: %d\n", before, zsgc_num_alloc,
           kept->length());
    return 0;
}
